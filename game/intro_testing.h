// The intro's pieces, for tests, the fuzz target and the benchmarks.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct Ripple_Field;

// A segment in field cells, its ends truncated.
struct Intro_Segment {
    int nX1, nY1, nX2, nY2;
    int nLength; // Chebyshev length
};

// Side of the ripple field and of a frame.
constexpr int INTRO_SIZE = 256;
// How long the intro runs.
constexpr int INTRO_LENGTH_MS = 23000;
// Longest segment kept: beyond it the float distances along a segment are not exact.
constexpr int INTRO_MAX_SEGMENT = 1 << 24;

// The segments of "Intro.ini" in stamping order: 1, or 0 when "Line_Count" or a line
// is missing.
int Intro_Read_Segments(std::vector<Intro_Segment>* segments);
// The cells the segments stamp, in order: the first segment from its start, every later
// one from its first step on, each point at least 3 cells inside the field.
std::vector<std::pair<int, int>> Intro_Stamp_Points(const std::vector<Intro_Segment>& segments);
// Frame f of the intro from the field's map after its step: the map itself for f = 0,
// its 3 x 3 box average (borders copied) otherwise.
void Intro_Build_Frame(const Ripple_Field* field, int f, uint8_t* out);
// The camera's track frame and the ripple frame shown at a time since the start.
float Intro_Camera_Time(int64_t elapsed);
int Intro_Frame_Index(int64_t elapsed);
// The 256 x 256 offsets derived from one frame's bytes.
void Intro_Fill_Offsets(const uint8_t* bytes, int* offsets);

// How many ripple frames the next Intro_Init builds (200 unless a test asks for fewer),
// and whether their allocation fails.
void Intro_Testing_Set_Frames(int count);
void Intro_Testing_Fail_Frames(int fail);
