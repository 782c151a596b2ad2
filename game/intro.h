// The intro.
#pragma once

#include <cstdint>

void Intro_Frame(uint32_t* frame);
void Intro_Skip();
