// The blocks of the RGB spans eight pixels at a time, in AVX2 with gathers, under the
// SSE2 driver. The file is built for AVX2 as a whole and entered only where the
// processor has it; all it defines but its entry points is internal, so that no AVX2
// copy of a shared inline function can stand in for another file's.
#include "render/span_loops.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include "render/span_wide.h"

namespace {

inline __m256i Splat8(int x) {
    return _mm256_set1_epi32(x);
}

// Lane L of x in all eight lanes.
template <int L> inline __m256i Lane8(__m128i x) {
    return _mm256_broadcastd_epi32(_mm_shuffle_epi32(x, L * 0x55));
}

// Eight pixels' values of one quantity from its value and step at every lane: a + k d,
// wrapping like the plain loops' steps.
inline __m256i Ramp8(__m256i a, __m256i d) {
    return _mm256_add_epi32(a, _mm256_mullo_epi32(d, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}

// Each channel of eight colours times its light, >> 8, as the SSE2 loops light four.
inline __m256i Light_RGB8(__m256i c, __m256i lr, __m256i lg, __m256i lb) {
    const __m256i rb =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(c, Splat8(0x00FF00FF)),
                                             _mm256_or_si256(lb, _mm256_slli_epi32(lr, 16))),
                          8);
    const __m256i g =
        _mm256_and_si256(_mm256_mullo_epi16(_mm256_srli_epi16(c, 8), lg), Splat8(0xFF00));
    return _mm256_or_si256(rb, g);
}

// The mask of a gather that reads every lane, hidden from the compiler.
inline __m256i All_Lanes8() {
    __m256i all = _mm256_set1_epi32(-1);
    asm("" : "+x"(all));
    return all;
}

// A gather of eight 32-bit words into a cleared register. Told nothing of the mask, the
// compiler clears the target first; with the plain form it may take any register as the
// target, and the gather then waits for that register's last value as well.
template <int Scale> inline __m256i Gather8(const int* base, __m256i index) {
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, index, All_Lanes8(), Scale);
}

// What the blocks read of the span, taken once for a run of blocks.
struct Wide8_Span {
    const Span_State& s;
    const int* row;   // the texels, read as 32-bit words
    const int* below; // the same one row down
    const int* palette;
    const int* colours; // the colours of the texels' ramps; null where there is no table
    __m128i shift;
    __m256i mu, mv, inside, size, step;
    bool even; // the level has an even number of texels, so every texel's pair is inside
    explicit Wide8_Span(const Span_State& st)
        : s(st), row(reinterpret_cast<const int*>(st.pTexels)),
          below(reinterpret_cast<const int*>(st.pTexels + st.nRowStep)),
          palette(reinterpret_cast<const int*>(st.pPalette)),
          colours(reinterpret_cast<const int*>(st.pColours)), shift(_mm_cvtsi32_si128(st.nShiftV)),
          mu(Splat8(st.nMaskU)), mv(Splat8(st.nMaskV)),
          inside(Splat8(st.nMaskSize - st.nRowStep - 1)), size(Splat8(st.nMaskSize)),
          step(Splat8(st.nRowStep)), even(st.nMaskSize & 1) {}
};

// The texel index of eight pixels at (u, v), 16.16, wrapped into the level.
inline __m256i Index8(const Wide8_Span& c, __m256i u, __m256i v) {
    return _mm256_add_epi32(_mm256_and_si256(_mm256_sra_epi32(v, c.shift), c.mv),
                            _mm256_and_si256(_mm256_srai_epi32(u, 16), c.mu));
}

// The texels at eight indices, each read from the 32-bit word that holds texels 2k and
// 2k + 1.
inline __m256i Texels8(const Wide8_Span& c, __m256i index) {
    const __m256i pair = Gather8<4>(c.row, _mm256_srli_epi32(index, 1));
    const __m256i shift = _mm256_slli_epi32(_mm256_and_si256(index, Splat8(1)), 4);
    return _mm256_and_si256(_mm256_srlv_epi32(pair, shift), Splat8(0xFFFF));
}

// The texels at a and b as a gather of pairs at a would give them: a's in the low half.
inline __m256i Pair8(const Wide8_Span& c, __m256i a, __m256i b) {
    return _mm256_or_si256(Texels8(c, a), _mm256_slli_epi32(Texels8(c, b), 16));
}

// Bilinear8 on a level of one texel, a pixel at a time; out of line, as it is rare.
__attribute__((noinline, cold)) __m256i Bilinear8_One(const Span_State& s, __m256i index,
                                                      __m256i f) {
    alignas(32) uint32_t i[8], w[8], out[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(i), index);
    _mm256_store_si256(reinterpret_cast<__m256i*>(w), f);
    for (int k = 0; k < 8; k++) out[k] = Bilinear_At(s, i[k], w[k]);
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(out));
}

// Entry w of the ramps of eight colours, w << 12 in both halves of each lane of m:
// w/16 of each channel, truncated (the high half of a product of 16 bits by w << 12).
inline __m256i Ramp_Entry8(__m256i c, __m256i m) {
    const __m256i rb = _mm256_mulhi_epu16(_mm256_and_si256(c, Splat8(0x00FF00FF)), m);
    const __m256i g = _mm256_mulhi_epu16(_mm256_and_si256(c, Splat8(0xFF00)), m);
    return _mm256_or_si256(rb, _mm256_and_si256(g, Splat8(0xFF00)));
}

// A weight w as Ramp_Entry8 takes it.
inline __m256i Ramp_Weight8(__m256i w) {
    return _mm256_or_si256(_mm256_slli_epi32(w, 12), _mm256_slli_epi32(w, 28));
}

// The words at eight indices and the words after them, read as four pairs twice.
inline void Colour_Pairs8(const int* base, __m256i index, __m256i* at, __m256i* next) {
    const __m256i all = All_Lanes8();
    const auto* q = reinterpret_cast<const long long*>(base);
    const __m256 lo = _mm256_castsi256_ps(_mm256_mask_i32gather_epi64(
        _mm256_setzero_si256(), q, _mm256_castsi256_si128(index), all, 4));
    const __m256 hi = _mm256_castsi256_ps(_mm256_mask_i32gather_epi64(
        _mm256_setzero_si256(), q, _mm256_extracti128_si256(index, 1), all, 4));
    *at = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(lo, hi, 0x88)), 0xD8);
    *next = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(lo, hi, 0xDD)), 0xD8);
}

// Bilinear8 from the colours of the texels' ramps: the four texels' colours read on their
// own, each weighted as its ramp's entry would be.
inline __m256i Bilinear8_Colours(const Wide8_Span& c, __m256i index, __m256i w0, __m256i w1,
                                 __m256i w2, __m256i w3) {
    if (!_mm256_movemask_epi8(_mm256_cmpgt_epi32(index, c.inside))) {
        // No texel wraps: each of its pairs with its right neighbour in one 64-bit read.
        __m256i top, right, bottom, below;
        Colour_Pairs8(c.colours, index, &top, &right);
        Colour_Pairs8(c.colours + c.s.nRowStep, index, &bottom, &below);
        return _mm256_add_epi32(_mm256_add_epi32(Ramp_Entry8(top, Ramp_Weight8(w0)),
                                                 Ramp_Entry8(right, Ramp_Weight8(w1))),
                                _mm256_add_epi32(Ramp_Entry8(bottom, Ramp_Weight8(w2)),
                                                 Ramp_Entry8(below, Ramp_Weight8(w3))));
    }
    const __m256i down = _mm256_add_epi32(index, c.step), one = Splat8(1);
    const __m256i i1 = _mm256_and_si256(_mm256_add_epi32(index, one), c.size);
    const __m256i i2 = _mm256_and_si256(down, c.size);
    const __m256i i3 = _mm256_and_si256(_mm256_add_epi32(down, one), c.size);
    const __m256i c0 = Ramp_Entry8(Gather8<4>(c.colours, index), Ramp_Weight8(w0));
    const __m256i c1 = Ramp_Entry8(Gather8<4>(c.colours, i1), Ramp_Weight8(w1));
    const __m256i c2 = Ramp_Entry8(Gather8<4>(c.colours, i2), Ramp_Weight8(w2));
    const __m256i c3 = Ramp_Entry8(Gather8<4>(c.colours, i3), Ramp_Weight8(w3));
    return _mm256_add_epi32(_mm256_add_epi32(c0, c1), _mm256_add_epi32(c2, c3));
}

// The four filter weights of eight pixels at the fractions fu and fv (0 to 15), worked out
// as FilterTable holds them (W0 takes the rest of 15): a read of the table would cost a
// gather more in the loop. Span_Avx2_Filter_Weights hands them to the tests, which hold
// them to the table.
struct Weights8 {
    __m256i w0, w1, w2, w3;
};

__attribute__((always_inline)) inline Weights8 Filter_Weights8(__m256i fu, __m256i fv) {
    Weights8 w;
    w.w1 = _mm256_srli_epi32(_mm256_mullo_epi16(fu, _mm256_sub_epi32(Splat8(15), fv)), 4);
    w.w2 = _mm256_srli_epi32(_mm256_mullo_epi16(fv, _mm256_sub_epi32(Splat8(15), fu)), 4);
    w.w3 = _mm256_srli_epi32(_mm256_mullo_epi16(fu, fv), 4);
    w.w0 = _mm256_sub_epi32(_mm256_sub_epi32(_mm256_sub_epi32(Splat8(15), w.w1), w.w2), w.w3);
    return w;
}

// The filtered colours of eight pixels. Away from the level's last row one gather of
// 32 bits fetches a texel with its right neighbour; in the last row each of the four
// texels is read on its own. A level of one texel goes through Bilinear8_One. With the
// colours of the texels' ramps, Bilinear8_Colours.
__attribute__((always_inline)) inline __m256i Bilinear8(const Wide8_Span& c, __m256i u, __m256i v) {
    const __m256i index = Index8(c, u, v);
    const __m256i fu = _mm256_and_si256(_mm256_srli_epi32(u, 12), Splat8(15));
    const __m256i fv = _mm256_and_si256(_mm256_srli_epi32(v, 12), Splat8(15));
    const auto [w0, w1, w2, w3] = Filter_Weights8(fu, fv);
    if (c.colours) return Bilinear8_Colours(c, index, w0, w1, w2, w3);
    __m256i top, bottom;
    if (!_mm256_movemask_epi8(_mm256_cmpgt_epi32(index, c.inside))) {
        top = Gather8<2>(c.row, index);
        bottom = Gather8<2>(c.below, index);
    } else if (c.even) {
        const __m256i down = _mm256_add_epi32(index, c.step), one = Splat8(1);
        top = Pair8(c, index, _mm256_and_si256(_mm256_add_epi32(index, one), c.size));
        bottom = Pair8(c, _mm256_and_si256(down, c.size),
                       _mm256_and_si256(_mm256_add_epi32(down, one), c.size));
    } else {
        return Bilinear8_One(c.s, index, _mm256_add_epi32(fu, _mm256_slli_epi32(fv, 4)));
    }
    // Entry w of ramp t is 32-bit word 16 t + w of the palette.
    const __m256i low = Splat8(0xFFFF), high = Splat8(0xFFFF0);
    const int* pal = c.palette;
    const __m256i c0 =
        Gather8<4>(pal, _mm256_add_epi32(_mm256_slli_epi32(_mm256_and_si256(top, low), 4), w0));
    const __m256i c1 =
        Gather8<4>(pal, _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(top, 12), high), w1));
    const __m256i c2 =
        Gather8<4>(pal, _mm256_add_epi32(_mm256_slli_epi32(_mm256_and_si256(bottom, low), 4), w2));
    const __m256i c3 = Gather8<4>(
        pal, _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(bottom, 12), high), w3));
    return _mm256_add_epi32(_mm256_add_epi32(c0, c1), _mm256_add_epi32(c2, c3));
}

// Entry 15 of the ramps of the texels at eight indices: one gather of 32 bits at each
// texel's own address (its right neighbour comes along in the high half), unless a lane
// is on the level's last texel, whose neighbour is past the level; then the texels are
// read in pairs within it. A level of one texel goes a pixel at a time.
__attribute__((always_inline)) inline __m256i Point8(const Wide8_Span& c, __m256i index) {
    __m256i ramp; // 16 x the texel: the ramp's first word in the palette
    if (!_mm256_movemask_epi8(_mm256_cmpeq_epi32(index, c.size))) {
        ramp = _mm256_and_si256(_mm256_slli_epi32(Gather8<2>(c.row, index), 4), Splat8(0xFFFF0));
    } else if (c.even) {
        ramp = _mm256_slli_epi32(Texels8(c, index), 4);
    } else {
        const Lanes lo(_mm256_castsi256_si128(index)), hi(_mm256_extracti128_si256(index, 1));
        return _mm256_setr_epi32((int)Point_At(c.s, lo[0]), (int)Point_At(c.s, lo[1]),
                                 (int)Point_At(c.s, lo[2]), (int)Point_At(c.s, lo[3]),
                                 (int)Point_At(c.s, hi[0]), (int)Point_At(c.s, hi[1]),
                                 (int)Point_At(c.s, hi[2]), (int)Point_At(c.s, hi[3]));
    }
    return Gather8<4>(c.palette + 15, ramp);
}

// The colours of eight pixels at (u, v): bilinear, or entry 15 of each texel's ramp, from
// the colour table where the level has one.
template <bool Bilinear>
__attribute__((always_inline)) inline __m256i Colour8(const Wide8_Span& c, __m256i u, __m256i v) {
    if constexpr (Bilinear) return Bilinear8(c, u, v);
    const __m256i index = Index8(c, u, v);
    if (c.colours) return Ramp_Entry8(Gather8<4>(c.colours, index), Ramp_Weight8(Splat8(15)));
    return Point8(c, index);
}

// One block (1 to 16 pixels) from the values s and the steps d of the wide driver, eight
// pixels at a time; the last pixels of a count that is not a multiple of eight are stored
// through a mask. Flat: the light levels are the same at every pixel, as in the SSE2
// blocks.
template <bool Flat, bool Bilinear>
__attribute__((always_inline)) inline void RGB_Block8(const Wide8_Span& c, __m128i s0, __m128i s1,
                                                      __m128i d0, __m128i d1, int count,
                                                      uint32_t* p) {
    __m256i u = Ramp8(Lane8<0>(s0), Lane8<0>(d0)), v = Ramp8(Lane8<1>(s0), Lane8<1>(d0));
    const __m256i du = _mm256_slli_epi32(Lane8<0>(d0), 3), dv = _mm256_slli_epi32(Lane8<1>(d0), 3);
    __m256i r = Lane8<2>(s0), g = Lane8<3>(s0), b = Lane8<0>(s1);
    __m256i dr = _mm256_setzero_si256(), dg = dr, db = dr;
    if (!Flat) {
        r = Ramp8(r, Lane8<2>(d0)), g = Ramp8(g, Lane8<3>(d0)), b = Ramp8(b, Lane8<0>(d1));
        dr = _mm256_slli_epi32(Lane8<2>(d0), 3), dg = _mm256_slli_epi32(Lane8<3>(d0), 3);
        db = _mm256_slli_epi32(Lane8<0>(d1), 3);
    }
    for (;;) {
        const __m256i px = Light_RGB8(Colour8<Bilinear>(c, u, v), _mm256_srli_epi32(r, 16),
                                      _mm256_srli_epi32(g, 16), _mm256_srli_epi32(b, 16));
        if (count < 8) {
            const __m256i mask =
                _mm256_cmpgt_epi32(Splat8(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            _mm256_maskstore_epi32(reinterpret_cast<int*>(p), mask, px);
            return;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), px);
        if (!(count -= 8)) return;
        p += 8;
        u = _mm256_add_epi32(u, du), v = _mm256_add_epi32(v, dv);
        if (!Flat) {
            r = _mm256_add_epi32(r, dr), g = _mm256_add_epi32(g, dg);
            b = _mm256_add_epi32(b, db);
        }
    }
}

template <bool Bilinear>
__attribute__((always_inline)) inline void Block8(const Wide8_Span& c, __m128i s0, __m128i s1,
                                                  __m128i e0, __m128i e1, __m128i d0, __m128i d1,
                                                  int count, uint32_t* p) {
    if (Same_Levels<SHADE_RGB>(s0, s1, e0, e1))
        RGB_Block8<true, Bilinear>(c, s0, s1, d0, d1, count, p);
    else
        RGB_Block8<false, Bilinear>(c, s0, s1, d0, d1, count, p);
}

template <bool Bilinear>
void Run8(const Span_State& s, const __m128i (*at)[2], int blocks, int last, uint32_t* p) {
    const Wide8_Span c(s);
    for (int k = 0; k < blocks; k++, p += 16)
        Block8<Bilinear>(c, at[k][0], at[k][1], at[k + 1][0], at[k + 1][1],
                         Step16(at[k + 1][0], at[k][0]), Step16(at[k + 1][1], at[k][1]), 16, p);
    if (!last) return;
    const __m128i *s0 = at[blocks], *e = at[blocks + 1];
    const __m128d dn = _mm_set1_pd((double)last);
    Block8<Bilinear>(c, s0[0], s0[1], e[0], e[1], Step_N(e[0], s0[0], dn), Step_N(e[1], s0[1], dn),
                     last, p);
}

} // namespace

void Span_Avx2_Run(const Span_State& s, bool bilinear, const __m128i (*at)[2], int blocks, int last,
                   uint32_t* p) {
    if (bilinear)
        Run8<true>(s, at, blocks, last, p);
    else
        Run8<false>(s, at, blocks, last, p);
}

void Span_Avx2_Weights(int8_t out[4][256]) {
    alignas(32) int32_t w[4][8];
    for (int i = 0; i < 256; i += 8) {
        const __m256i f = _mm256_add_epi32(Splat8(i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const Weights8 w8 =
            Filter_Weights8(_mm256_and_si256(f, Splat8(15)), _mm256_srli_epi32(f, 4));
        const __m256i all[4] = {w8.w0, w8.w1, w8.w2, w8.w3};
        for (int k = 0; k < 4; k++) {
            _mm256_store_si256(reinterpret_cast<__m256i*>(w[k]), all[k]);
            for (int j = 0; j < 8; j++) out[k][i + j] = (int8_t)w[k][j];
        }
    }
}

int Span_Avx2_Built() {
    return 1;
}

#else
// No AVX2 blocks in this build; the SSE2 driver is never asked for them.
#if defined(__SSE2__)
#include "render/span_wide.h"
void Span_Avx2_Run(const Span_State&, bool, const __m128i (*)[2], int, int, uint32_t*) {}
#endif
void Span_Avx2_Weights(int8_t (*)[256]) {}
int Span_Avx2_Built() {
    return 0;
}
#endif
