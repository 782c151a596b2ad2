#include "game/frame.h"

// Placeholders until the in-game frame lands.
void Game_Draw_Frame(uint32_t*) {}
void Game_Pause() {}
