// Test seam of the premultiplied blend: which loop it runs.
#pragma once

// The one a pixel at a time, four pixels in SSE2, eight in AVX2.
enum Blend_Loop { BLEND_PLAIN, BLEND_SSE2, BLEND_AVX2 };

// The premultiplied blend runs this loop from now on: 1, or 0 (nothing changes) when the
// build or the processor lacks it. By default it runs the widest there is. The blend by a
// mask always goes a pixel at a time.
int Image_Blend_Use(int loop);
