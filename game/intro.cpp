#include "game/intro.h"

// Placeholders until the intro lands.
void Intro_Frame(uint32_t*) {}
void Intro_Skip() {}
int Intro_Init() {
    return 1;
}
