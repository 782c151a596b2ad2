// Vector loads and stores of the runs of neighbouring float fields that the records
// declare beside their layout checks (render/span.h, render/scan.h, models/model.h):
// what scan conversion, mesh drawing and the span loops read and write a run at a time.
#pragma once

#include "models/model.h"
#include "render/scan.h"
#include "render/span.h"

#if defined(__SSE2__)
#include <xmmintrin.h>

// Internal to each file that includes them, the AVX2 loops' among them.
namespace {

// A span's u, v, r, g over z at x = 0 in the lanes of one vector and b in lane 0 of
// another, and their changes likewise.
inline void Span_Load_UVRGB(const Span& s, __m128* at0, __m128* at1, __m128* dx0, __m128* dx1) {
    *at0 = _mm_loadu_ps(&s.fUZ0), *at1 = _mm_load_ss(&s.fBZ0);
    *dx0 = _mm_loadu_ps(&s.fUZDx), *dx1 = _mm_load_ss(&s.fBZDx);
}

// A scanned span's values at x = 0 and gradients: 1/z, u, v, r in v1 and g1, g, b in the
// low lanes of v2 and g2. The gradients' fields run u, v, r, g, b: g1 goes in whole one
// field early, its 1/z lane into the blue value's field until the g and b values come.
inline void Span_Store_Row(Span& span, __m128 v1, __m128 g1, __m128 v2, __m128 g2) {
    _mm_storeu_ps(&span.fBZ0, g1);
    _mm_storeu_ps(&span.fInvZ0, v1);
    _mm_storel_pi(reinterpret_cast<__m64*>(&span.fGZ0), v2);
    _mm_storel_pi(reinterpret_cast<__m64*>(&span.fGZDx), g2);
    _mm_store_ss(&span.fInvZDx, g1);
}

// An edge's values and steps: r, g, b, 1/z in value and step, u, v in the low lanes of
// uv and uv_step.
inline void Edge_Store(Scan_Edge* edge, __m128 value, __m128 step, __m128 uv, __m128 uv_step) {
    _mm_storeu_ps(&edge->fRZ, _mm_unpacklo_ps(value, step));
    _mm_storeu_ps(&edge->fBZ, _mm_unpackhi_ps(value, step));
    _mm_storeu_ps(&edge->fUZ, _mm_unpacklo_ps(uv, uv_step));
}

// x, y, z from the low three lanes; the fourth lands on fU, to be set after.
inline void Vertex_Store_XYZ(Vertex& c, __m128 p) {
    _mm_storeu_ps(&c.fX, p);
}

// u, v, r, g in one move.
inline void Vertex_Copy_UVRG(Vertex& c, const Vertex& v) {
    _mm_storeu_ps(&c.fU, _mm_loadu_ps(&v.fU));
}

} // namespace
#endif
