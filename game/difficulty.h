// The difficulty screen.
#pragma once

#include <cstdint>

void Difficulty_Draw(uint32_t* frame);
void Difficulty_Confirm();
void Difficulty_Cancel();
void Difficulty_Next();
void Difficulty_Prev();
// 1 when the screen is open (STATE_DIFFICULTY), 0 when the scene or a texture is missing.
int Difficulty_Init();
void Difficulty_Free();
