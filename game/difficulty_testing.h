// The difficulty screen's pieces, for tests.
#pragma once

#include <cstdint>

// The camera index and its track frame for a flight from prev to cur at progress p
// (0 to 100); -1 for a pair that draws nothing.
int Difficulty_Pick(int prev, int cur, float p, float* frame);
// The flight's progress at a time since the last change of choice.
float Difficulty_Progress(int64_t elapsed);
