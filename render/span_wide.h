// What the SSE2 and AVX2 span loops share: the steps between the wide driver's divide
// points, worked out in SSE2 (the AVX2 blocks run under the SSE2 driver), and the entry
// of the AVX2 blocks. Only the two vector files include it.
#pragma once

#include <emmintrin.h>

#include "render/span_loops.h"

// Draws the blocks of an RGB span between the wide driver's divide points at[0] to
// at[blocks], 16 pixels each, and when last is not 0 a block of last pixels from
// at[blocks] to at[blocks + 1]; a divide point is u, v, r, g in the lanes of its first
// vector and b in lane 0 of its second.
void Span_Avx2_Run(const Span_State& s, bool bilinear, const __m128i (*at)[2], int blocks, int last,
                   uint32_t* p);

// Internal to each vector file, which is built for its own instruction set.
namespace {

inline __m128i Splat(int x) {
    return _mm_set1_epi32(x);
}

inline __m128i Add(__m128i a, __m128i b) {
    return _mm_add_epi32(a, b);
}

// The lanes of x, for the table reads that have no vector form.
struct Lanes {
    alignas(16) uint32_t v[4];
    explicit Lanes(__m128i x) { _mm_store_si128(reinterpret_cast<__m128i*>(v), x); }
    uint32_t operator[](int k) const { return v[k]; }
};

// Whether every light has the same level (bits 16 to 23) at both ends of a block, the
// values of a divide point in lanes 0 to 3 of s and lane 0 of s1: the pixels in between
// step from one end toward the other without passing it, so then they all have that level.
template <Span_Shade Shade>
inline bool Same_Levels(__m128i s0, __m128i s1, __m128i e0, __m128i e1) {
    const auto level = [](int i) { return Span_Values<Shade>::Is_Light(i) ? (int)0xFFFF0000u : 0; };
    const __m128i m0 = _mm_setr_epi32(level(0), level(1), level(2), level(3));
    const __m128i m1 = _mm_setr_epi32(level(4), 0, 0, 0);
    const __m128i x = _mm_or_si128(_mm_and_si128(_mm_xor_si128(s0, e0), m0),
                                   _mm_and_si128(_mm_xor_si128(s1, e1), m1));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(x, _mm_setzero_si128())) == 0xFFFF;
}

// Exact steps of a block: (end - start) / 16 rounded toward zero.
inline __m128i Step16(__m128i e, __m128i s) {
    const __m128i x = _mm_sub_epi32(e, s);
    return _mm_srai_epi32(Add(x, _mm_srli_epi32(_mm_srai_epi32(x, 31), 28)), 4);
}

// (end - start) / n for n = 1 to 15, rounded toward zero: in double precision the
// quotient of a 32-bit value by n is close enough to the exact one never to cross an
// integer.
inline __m128i Step_N(__m128i e, __m128i s, __m128d n) {
    const __m128i x = _mm_sub_epi32(e, s);
    const __m128i lo = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(x), n));
    const __m128i hi = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(x, x)), n));
    return _mm_unpacklo_epi64(lo, hi);
}

} // namespace
