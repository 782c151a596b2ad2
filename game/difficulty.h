// The difficulty screen.
#pragma once

#include <cstdint>

void Difficulty_Draw(uint32_t* frame);
void Difficulty_Confirm();
void Difficulty_Cancel();
void Difficulty_Next();
void Difficulty_Prev();
