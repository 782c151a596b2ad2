// The intro.
#pragma once

#include <cstdint>

void Intro_Frame(uint32_t* frame);
void Intro_Skip();
// 1 when the intro is ready (it may run without its frames), 0 on a missing file.
int Intro_Init();
