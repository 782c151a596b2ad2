// Test seam of the blends: which loop they run.
#pragma once

// The one a pixel at a time, four pixels in SSE2, eight in AVX2.
enum Blend_Loop { BLEND_PLAIN, BLEND_SSE2, BLEND_AVX2 };

// The blends run this loop from now on: 1, or 0 (nothing changes) when the build or the
// processor lacks it. By default they run the widest there is.
int Image_Blend_Use(int loop);
