// Test seam of the span drawer: which loops it runs, and what the AVX2 ones work out.
#pragma once

#include <cstdint>

// A pixel at a time; four pixels in SSE2; the RGB spans eight pixels at a time in AVX2.
enum Span_Loop { SPAN_LOOP_PLAIN, SPAN_LOOP_SSE2, SPAN_LOOP_AVX2 };

// The drawer runs this kind of loop from now on: 1, or 0 (nothing changes) when the build
// or the processor lacks it. By default it runs the widest there is.
int Span_Use_Loop(int loop);

// The filter weights the AVX2 loops work out for every filter index, in the layout of
// FilterTable: 1, or 0 (out unchanged) when the build or the processor lacks them.
int Span_Avx2_Filter_Weights(int8_t out[4][256]);
