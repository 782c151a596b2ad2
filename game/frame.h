// The in-game frame.
#pragma once

#include <cstdint>

void Game_Draw_Frame(uint32_t* frame);
// Escape in play: only the state changes.
void Game_Pause();
