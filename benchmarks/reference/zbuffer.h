// The z-buffer reference pipeline: the same scan conversion and span drawer as the
// game, with a float 1/z per pixel in place of the S-buffer. It serves as the oracle of
// the scene tests and as the baseline of the scene benchmark.
#pragma once

#include "render/span.h"

#include <cstdint>
#include <vector>

struct ZBuffer_Frame {
    int nWidth = 0, nHeight = 0;
    std::vector<float> invz;    // per pixel, the nearest 1/z so far
    std::vector<int32_t> owner; // per pixel, the span drawn there, or -1
    std::vector<Span> spans;    // every span the scan converters produced
    std::vector<int> rows;      // the row of each span
};

// Clears the buffers and routes the scan converters' spans into the z-buffer.
void ZBuffer_Begin(ZBuffer_Frame* z, int width, int height);
// Routes spans back to the S-buffer and draws every run of pixels won by one span.
void ZBuffer_End(ZBuffer_Frame* z, uint32_t* frame);

// Routes the scan converters' spans into the S-buffer through a counter (spans
// inserted), or back to the S-buffer directly when counter is null.
void SBuffer_Count_Spans(long* counter);

// One live span of a finished S-buffer frame and its row: the flush-only floor draws
// these alone.
struct Final_Span {
    int y;
    Span span;
};
// The live spans of every row after an S-buffer frame.
std::vector<Final_Span> Final_Spans(int height);
