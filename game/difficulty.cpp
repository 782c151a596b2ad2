#include "game/difficulty.h"

// Placeholders until the difficulty screen lands.
void Difficulty_Draw(uint32_t*) {}
void Difficulty_Confirm() {}
void Difficulty_Cancel() {}
void Difficulty_Next() {}
void Difficulty_Prev() {}
int Difficulty_Init() {
    return 0;
}
void Difficulty_Free() {}
