#include "render/span_draw.h"

#include <cmath>
#include <cstddef>

// x86-64 draws four pixels at a time with SSE2 (every such processor has it); other
// targets use the plain loops. QV_SPAN_PLAIN builds the plain loops on x86-64 too, so
// that the tests hold both to the same pixels.
#if defined(__SSE2__) && !defined(QV_SPAN_PLAIN)
#include <emmintrin.h>
#define QV_SPAN_SSE2 1
#else
#define QV_SPAN_SSE2 0
#endif

// Where the processor has AVX2 (checked at run time), the bilinear RGB blocks are drawn
// eight pixels at a time with gathers; the SSE2 loops stay for the others.
#include "common/cpu.h"
#if QV_SPAN_SSE2 && QV_HAVE_AVX2
#include <immintrin.h>
#define QV_SPAN_AVX2 1
#else
#define QV_SPAN_AVX2 0
#endif

#include "images/texture.h"
#include "models/model.h"
#include "render/span_testing.h"

int nSpanScreenWidth = 0;
int nSpanScreenHeight = 0;
int nFilterMode = 1;
int8_t FilterTable[4][256];

namespace {

// What the loops read of the span being drawn.
struct Span_State {
    const uint16_t* pTexels;
    const Shade_Ramp* pPalette;
    const uint32_t* pColours; // the colour of each texel's ramp, or null
    const int* pOffsetMap;
    int nMaskU;
    int nMaskV;
    int nMaskSize;
    int nShiftV;
    int nRowStep;
    float fDInvZ; // gradients of the span, for Span_Draw_Bilinear_RGB
    float fDA[5];
};

Span_State State;

#if QV_SPAN_AVX2
const bool bCpuAvx2 = Cpu_Has_Avx2();
bool bUseAvx2 = bCpuAvx2;
#endif

// A fixed-point value of the divide: truncated toward zero, kept in 64 bits so that the
// difference of two of them is exact; the loops then step in 32 bits, wrapping, which
// leaves the low bits (all the texel address uses) exact. Values no 64-bit integer
// holds, and NaN, read as 0.
inline int64_t Fix(float value) {
    if (!(std::fabs(value) < 4.0e18f)) return 0;
    return (int64_t)value;
}

// Lights saturate at the divide points, so the linear steps between two of them stay
// inside 0..255 (a wrap would paint bright specks into dark corners).
inline int64_t Fix_Light(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 16777215.0f) return 0x00FFFFFF;
    return (int64_t)value;
}

inline int Texel_Index(const Span_State& s, uint32_t u, uint32_t v) {
    return (((int32_t)v >> s.nShiftV) & s.nMaskV) + (((int32_t)u >> 16) & s.nMaskU);
}

// Light level of an 8.16 light: bits 16 to 23. The drivers saturate their lights to
// 0..0x00FFFFFF, so their loops skip the mask; the loops offered to other callers
// (Any = true) take any value.
template <bool Any> inline uint32_t Light_Level(uint32_t l) {
    return Any ? (l >> 16) & 255 : l >> 16;
}

// Each channel times its light, >> 8: 255 x 255 fits in 16 bits, so a channel can be
// multiplied in place and masked.
inline uint32_t Light_RGB(uint32_t c, uint32_t lr, uint32_t lg, uint32_t lb) {
    return ((((c & 0xFF0000) * lr) >> 8) & 0xFF0000) | ((((c & 0xFF00) * lg) >> 8) & 0xFF00) |
           (((c & 255) * lb) >> 8);
}

// One multiply lights red and blue together.
inline uint32_t Light_Mono(uint32_t c, uint32_t L) {
    return ((((c & 0xFF00FF) * L) >> 8) & 0xFF00FF) | ((((c & 0xFF00) * L) >> 8) & 0xFF00);
}

// The filtered colour of the texel at index, weights at f = fu + 16 x fv. Unsigned
// indices: the addresses need no widening.
inline uint32_t Bilinear_At(const Span_State& s, uint32_t index, uint32_t f) {
    const uint16_t* tex = s.pTexels;
    const Shade_Ramp* pal = s.pPalette;
    const uint32_t m = (uint32_t)s.nMaskSize, step = (uint32_t)s.nRowStep;
    return pal[tex[index]].entry[(uint8_t)FilterTable[0][f]] +
           pal[tex[(index + 1) & m]].entry[(uint8_t)FilterTable[1][f]] +
           pal[tex[(index + step) & m]].entry[(uint8_t)FilterTable[2][f]] +
           pal[tex[(index + step + 1) & m]].entry[(uint8_t)FilterTable[3][f]];
}

inline int Filter_Index(uint32_t u, uint32_t v) {
    return (int)(((u >> 12) & 15) + (((v >> 12) & 15) << 4));
}

inline uint32_t Bilinear(const Span_State& s, int index, uint32_t u, uint32_t v) {
    return Bilinear_At(s, index, Filter_Index(u, v));
}

// Offset of an offset-mapped texel, read from the map at (s, t).
inline uint32_t Offset_Point(const Span_State& st, uint32_t s, uint32_t t) {
    return (uint32_t)st.pOffsetMap[((t >> 8) & 0xFF00) | ((s >> 16) & 255)];
}

// The two 7-bit halves of a map entry (bits 0-6 and 7-13) moved 16 bits apart, so that
// one multiply weights both: each product stays below 2^11.
inline uint32_t Offset_Halves(int e) {
    return (((uint32_t)e & 0x3F80u) << 9) | ((uint32_t)e & 127u);
}

inline int Offset_Cell(uint32_t s, uint32_t t) {
    return (int)(((t >> 8) & 0xFF00) | ((s >> 16) & 255));
}

// Sum of (((hi x w) >> 4) & 127) x 128 + (((lo x w) >> 4) & 127) over the four cells
// from cell, weights at f.
inline uint32_t Offset_Bilinear_At(const Span_State& st, int cell, int f) {
    const int* map = st.pOffsetMap;
    const uint32_t sum =
        (((Offset_Halves(map[cell]) * (uint32_t)FilterTable[0][f]) >> 4) & 0x007F007Fu) +
        (((Offset_Halves(map[(cell + 1) & 65535]) * (uint32_t)FilterTable[1][f]) >> 4) &
         0x007F007Fu) +
        (((Offset_Halves(map[(cell + 256) & 65535]) * (uint32_t)FilterTable[2][f]) >> 4) &
         0x007F007Fu) +
        (((Offset_Halves(map[(cell + 257) & 65535]) * (uint32_t)FilterTable[3][f]) >> 4) &
         0x007F007Fu);
    return (sum >> 16) * 128 + (sum & 0xFFFFu);
}

inline uint32_t Offset_Bilinear(const Span_State& st, uint32_t s, uint32_t t) {
    return Offset_Bilinear_At(st, Offset_Cell(s, t), Filter_Index(s, t));
}

#if QV_SPAN_SSE2
// Four pixels' values of one quantity: a, a + d, a + 2d, a + 3d, wrapping like the
// plain loops' 32-bit steps.
inline __m128i Ramp4(uint32_t a, uint32_t d) {
    return _mm_setr_epi32((int)a, (int)(a + d), (int)(a + 2 * d), (int)(a + 3 * d));
}

inline __m128i Step4(uint32_t d) {
    return _mm_set1_epi32((int)(4 * d));
}

inline __m128i Splat(int x) {
    return _mm_set1_epi32(x);
}

// Texel_Index of four pixels.
struct Wide_Index {
    __m128i mu, mv, shift;
    explicit Wide_Index(const Span_State& s)
        : mu(Splat(s.nMaskU)), mv(Splat(s.nMaskV)), shift(_mm_cvtsi32_si128(s.nShiftV)) {}
    __m128i operator()(__m128i u, __m128i v) const {
        return _mm_add_epi32(_mm_and_si128(_mm_sra_epi32(v, shift), mv),
                             _mm_and_si128(_mm_srai_epi32(u, 16), mu));
    }
};

// What the wide loops read of the span, taken once per span: the loops' stores could
// reach the module state, so reading it there would read it again at every block.
struct Wide_Span {
    Span_State s;
    Wide_Index index;
    __m128i inside; // the last index whose four bilinear texels need no wrap
    explicit Wide_Span(const Span_State& st)
        : s(st), index(st), inside(Splat(st.nMaskSize - st.nRowStep - 1)) {}
};

// Filter_Index and Offset_Cell of four pixels.
inline __m128i Filter_Index4(__m128i u, __m128i v) {
    return _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(u, 12), Splat(15)),
                         _mm_and_si128(_mm_srli_epi32(v, 8), Splat(0xF0)));
}

inline __m128i Offset_Cell4(__m128i s, __m128i t) {
    return _mm_or_si128(_mm_and_si128(_mm_srli_epi32(t, 8), Splat(0xFF00)),
                        _mm_and_si128(_mm_srli_epi32(s, 16), Splat(255)));
}

template <bool Any> inline __m128i Light_Level4(__m128i l) {
    const __m128i x = _mm_srli_epi32(l, 16);
    return Any ? _mm_and_si128(x, Splat(255)) : x;
}

// Light_RGB of four pixels, the levels at most 255: red and blue are multiplied in the
// two 16-bit halves of each lane, green in the low half after a shift; every product
// fits 16 bits.
inline __m128i Light_RGB4(__m128i c, __m128i lr, __m128i lg, __m128i lb) {
    const __m128i rb = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(c, Splat(0x00FF00FF)),
                                                      _mm_or_si128(lb, _mm_slli_epi32(lr, 16))),
                                      8);
    const __m128i g = _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(c, 8), lg), Splat(0xFF00));
    return _mm_or_si128(rb, g);
}

// Per filter index, the four weights each in both 16-bit halves of its lane, for the
// offset map's two 7-bit halves; built beside FilterTable.
alignas(16) uint16_t OffsetWeights[256][8];

// The four weighted cells of Offset_Bilinear_At in the lanes of one vector: each lane's
// two halves are weighted in 16-bit halves, where nothing crosses from one into the
// other, which is what the masks of the plain form keep.
inline __m128i Offset_Weighted(const int* map, uint32_t cell, uint32_t f) {
    __m128i e;
    if ((cell & 255) != 255 && cell < 65536 - 256) {
        const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(map + cell));
        const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(map + cell + 256));
        e = _mm_unpacklo_epi64(top, bottom);
    } else {
        e = _mm_setr_epi32(map[cell], map[(cell + 1) & 65535], map[(cell + 256) & 65535],
                           map[(cell + 257) & 65535]);
    }
    const __m128i halves = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(e, Splat(0x3F80)), 9),
                                        _mm_and_si128(e, Splat(127)));
    const __m128i w = _mm_load_si128(reinterpret_cast<const __m128i*>(OffsetWeights[f]));
    return _mm_srli_epi16(_mm_mullo_epi16(halves, w), 4);
}

// Offset_Bilinear_At of four pixels from their weighted cells: the lanes of each are
// summed by transposing, then the halves are joined.
inline __m128i Offset_Bilinear4(__m128i w0, __m128i w1, __m128i w2, __m128i w3) {
    const __m128i s01 = _mm_add_epi32(_mm_unpacklo_epi32(w0, w1), _mm_unpackhi_epi32(w0, w1));
    const __m128i s23 = _mm_add_epi32(_mm_unpacklo_epi32(w2, w3), _mm_unpackhi_epi32(w2, w3));
    const __m128i sum = _mm_add_epi32(_mm_unpacklo_epi64(s01, s23), _mm_unpackhi_epi64(s01, s23));
    return _mm_add_epi32(_mm_slli_epi32(_mm_srli_epi32(sum, 16), 7),
                         _mm_and_si128(sum, Splat(0xFFFF)));
}

inline void Store4(uint32_t* p, __m128i x) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x);
}

// The lanes of x, for the table reads that have no vector form.
struct Lanes {
    alignas(16) uint32_t v[4];
    explicit Lanes(__m128i x) { _mm_store_si128(reinterpret_cast<__m128i*>(v), x); }
    uint32_t operator[](int k) const { return v[k]; }
};

inline __m128i Gather4(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3) {
    return _mm_setr_epi32((int)c0, (int)c1, (int)c2, (int)c3);
}

// Bilinear_At for a texel whose right and lower neighbours lie inside the level, so that
// none of them wraps: row and below are the texel's row and the next.
inline uint32_t Bilinear_Inside(const uint16_t* row, const uint16_t* below, const Shade_Ramp* pal,
                                size_t i, size_t f) {
    return pal[row[i]].entry[(uint8_t)FilterTable[0][f]] +
           pal[row[i + 1]].entry[(uint8_t)FilterTable[1][f]] +
           pal[below[i]].entry[(uint8_t)FilterTable[2][f]] +
           pal[below[i + 1]].entry[(uint8_t)FilterTable[3][f]];
}

// Bilinear_At of four pixels at the texels index, weights at filter. Only texels in the
// level's last row have neighbours that wrap; a group with none leaves the masks out.
inline __m128i Bilinear4(const Wide_Span& c, __m128i index, __m128i filter) {
    const Lanes i(index), f(filter);
    const Span_State& s = c.s;
    if (!_mm_movemask_epi8(_mm_cmpgt_epi32(index, c.inside))) {
        const uint16_t* row = s.pTexels;
        const uint16_t* below = row + s.nRowStep;
        const Shade_Ramp* pal = s.pPalette;
        return Gather4(Bilinear_Inside(row, below, pal, i[0], f[0]),
                       Bilinear_Inside(row, below, pal, i[1], f[1]),
                       Bilinear_Inside(row, below, pal, i[2], f[2]),
                       Bilinear_Inside(row, below, pal, i[3], f[3]));
    }
    return Gather4(Bilinear_At(s, i[0], f[0]), Bilinear_At(s, i[1], f[1]),
                   Bilinear_At(s, i[2], f[2]), Bilinear_At(s, i[3], f[3]));
}
#endif

#if QV_SPAN_SSE2
// Each value of a group of four pixels, and its change from one group to the next.
template <int N> struct Ramps {
    __m128i at[N];
    __m128i step[N];
};

template <int N> inline void Ramps_Of(const uint32_t* a, const uint32_t* d, Ramps<N>& r) {
    for (int i = 0; i < N; i++) r.at[i] = Ramp4(a[i], d[i]), r.step[i] = Step4(d[i]);
}

inline __m128i Add(__m128i a, __m128i b) {
    return _mm_add_epi32(a, b);
}
#endif

#if QV_SPAN_AVX2
QV_TARGET_AVX2 inline __m256i Splat8(int x) {
    return _mm256_set1_epi32(x);
}

// Lane L of x in all eight lanes.
template <int L> QV_TARGET_AVX2 inline __m256i Lane8(__m128i x) {
    return _mm256_broadcastd_epi32(_mm_shuffle_epi32(x, L * 0x55));
}

// Eight pixels' values of one quantity from its value and step at every lane: a + k d,
// wrapping like the plain loops' steps.
QV_TARGET_AVX2 inline __m256i Ramp8(__m256i a, __m256i d) {
    return _mm256_add_epi32(a, _mm256_mullo_epi32(d, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}

// Light_RGB4 of eight pixels.
QV_TARGET_AVX2 inline __m256i Light_RGB8(__m256i c, __m256i lr, __m256i lg, __m256i lb) {
    const __m256i rb =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(c, Splat8(0x00FF00FF)),
                                             _mm256_or_si256(lb, _mm256_slli_epi32(lr, 16))),
                          8);
    const __m256i g =
        _mm256_and_si256(_mm256_mullo_epi16(_mm256_srli_epi16(c, 8), lg), Splat8(0xFF00));
    return _mm256_or_si256(rb, g);
}

// The mask of a gather that reads every lane, hidden from the compiler.
QV_TARGET_AVX2 inline __m256i All_Lanes8() {
    __m256i all = _mm256_set1_epi32(-1);
    asm("" : "+x"(all));
    return all;
}

// A gather of eight 32-bit words into a cleared register. Told nothing of the mask, the
// compiler clears the target first; with the plain form it may take any register as the
// target, and the gather then waits for that register's last value as well.
template <int Scale> QV_TARGET_AVX2 inline __m256i Gather8(const int* base, __m256i index) {
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, index, All_Lanes8(), Scale);
}

// What Bilinear8 reads of the span, taken once for a run of blocks.
struct Wide8_Span {
    const Wide_Span& c;
    const int* row;   // the texels, read as 32-bit words
    const int* below; // the same one row down
    const int* palette;
    const int* colours; // the colours of the texels' ramps; null where there is no table
    __m128i shift;
    __m256i mu, mv, inside, size, step;
    bool even; // the level has an even number of texels, so every texel's pair is inside
    QV_TARGET_AVX2 explicit Wide8_Span(const Wide_Span& w)
        : c(w), row(reinterpret_cast<const int*>(w.s.pTexels)),
          below(reinterpret_cast<const int*>(w.s.pTexels + w.s.nRowStep)),
          palette(reinterpret_cast<const int*>(w.s.pPalette)),
          colours(reinterpret_cast<const int*>(w.s.pColours)), shift(w.index.shift),
          mu(Splat8(w.s.nMaskU)), mv(Splat8(w.s.nMaskV)),
          inside(Splat8(w.s.nMaskSize - w.s.nRowStep - 1)), size(Splat8(w.s.nMaskSize)),
          step(Splat8(w.s.nRowStep)), even(w.s.nMaskSize & 1) {}
};

// The texel index of eight pixels at (u, v), 16.16, wrapped into the level.
QV_TARGET_AVX2 inline __m256i Index8(const Wide8_Span& c, __m256i u, __m256i v) {
    return _mm256_add_epi32(_mm256_and_si256(_mm256_sra_epi32(v, c.shift), c.mv),
                            _mm256_and_si256(_mm256_srai_epi32(u, 16), c.mu));
}

// The texels at eight indices, each read from the 32-bit word that holds texels 2k and
// 2k + 1.
QV_TARGET_AVX2 inline __m256i Texels8(const Wide8_Span& c, __m256i index) {
    const __m256i pair = Gather8<4>(c.row, _mm256_srli_epi32(index, 1));
    const __m256i shift = _mm256_slli_epi32(_mm256_and_si256(index, Splat8(1)), 4);
    return _mm256_and_si256(_mm256_srlv_epi32(pair, shift), Splat8(0xFFFF));
}

// The texels at a and b as a gather of pairs at a would give them: a's in the low half.
QV_TARGET_AVX2 inline __m256i Pair8(const Wide8_Span& c, __m256i a, __m256i b) {
    return _mm256_or_si256(Texels8(c, a), _mm256_slli_epi32(Texels8(c, b), 16));
}

// Bilinear8 on a level of one texel, four pixels at a time; out of line, as it is rare.
__attribute__((noinline, cold)) QV_TARGET_AVX2 __m256i Bilinear8_One(const Wide_Span& c,
                                                                     __m256i index, __m256i f) {
    return _mm256_setr_m128i(
        Bilinear4(c, _mm256_castsi256_si128(index), _mm256_castsi256_si128(f)),
        Bilinear4(c, _mm256_extracti128_si256(index, 1), _mm256_extracti128_si256(f, 1)));
}

// Entry w of the ramps of eight colours, w << 12 in both halves of each lane of m:
// w/16 of each channel, truncated (the high half of a product of 16 bits by w << 12).
QV_TARGET_AVX2 inline __m256i Ramp_Entry8(__m256i c, __m256i m) {
    const __m256i rb = _mm256_mulhi_epu16(_mm256_and_si256(c, Splat8(0x00FF00FF)), m);
    const __m256i g = _mm256_mulhi_epu16(_mm256_and_si256(c, Splat8(0xFF00)), m);
    return _mm256_or_si256(rb, _mm256_and_si256(g, Splat8(0xFF00)));
}

// A weight w as Ramp_Entry8 takes it.
QV_TARGET_AVX2 inline __m256i Ramp_Weight8(__m256i w) {
    return _mm256_or_si256(_mm256_slli_epi32(w, 12), _mm256_slli_epi32(w, 28));
}

// The words at eight indices and the words after them, read as four pairs twice.
QV_TARGET_AVX2 inline void Colour_Pairs8(const int* base, __m256i index, __m256i* at,
                                         __m256i* next) {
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
QV_TARGET_AVX2 inline __m256i Bilinear8_Colours(const Wide8_Span& c, __m256i index, __m256i w0,
                                                __m256i w1, __m256i w2, __m256i w3) {
    if (!_mm256_movemask_epi8(_mm256_cmpgt_epi32(index, c.inside))) {
        // No texel wraps: each of its pairs with its right neighbour in one 64-bit read.
        __m256i top, right, bottom, below;
        Colour_Pairs8(c.colours, index, &top, &right);
        Colour_Pairs8(c.colours + c.c.s.nRowStep, index, &bottom, &below);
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

// The filtered colours of eight pixels. Away from the level's last row one gather of
// 32 bits fetches a texel with its right neighbour; in the last row each of the four
// texels is read on its own. The weights are worked out as FilterTable holds them (W0
// takes the rest of 15). A level of one texel goes four pixels at a time through
// Bilinear4. With the colours of the texels' ramps, Bilinear8_Colours.
__attribute__((always_inline)) QV_TARGET_AVX2 inline __m256i Bilinear8(const Wide8_Span& c,
                                                                       __m256i u, __m256i v) {
    const __m256i index = Index8(c, u, v);
    const __m256i fu = _mm256_and_si256(_mm256_srli_epi32(u, 12), Splat8(15));
    const __m256i fv = _mm256_and_si256(_mm256_srli_epi32(v, 12), Splat8(15));
    const __m256i w1 =
        _mm256_srli_epi32(_mm256_mullo_epi16(fu, _mm256_sub_epi32(Splat8(15), fv)), 4);
    const __m256i w2 =
        _mm256_srli_epi32(_mm256_mullo_epi16(fv, _mm256_sub_epi32(Splat8(15), fu)), 4);
    const __m256i w3 = _mm256_srli_epi32(_mm256_mullo_epi16(fu, fv), 4);
    const __m256i w0 = _mm256_sub_epi32(_mm256_sub_epi32(_mm256_sub_epi32(Splat8(15), w1), w2), w3);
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
        return Bilinear8_One(c.c, index, _mm256_add_epi32(fu, _mm256_slli_epi32(fv, 4)));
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

// The filtered colours of eight pixels.
struct Bilinear_Colour8 {
    __attribute__((always_inline)) QV_TARGET_AVX2 static __m256i At(const Wide8_Span& c, __m256i u,
                                                                    __m256i v) {
        return Bilinear8(c, u, v);
    }
};
#endif

#if QV_SPAN_AVX2
// Entry 15 of the ramps of the texels at eight indices: one gather of 32 bits at each
// texel's own address (its right neighbour comes along in the high half), unless a lane
// is on the level's last texel, whose neighbour is past the level; then the texels are
// read in pairs within it. A level of one texel goes four pixels at a time.
__attribute__((always_inline)) QV_TARGET_AVX2 inline __m256i Point8(const Wide8_Span& c,
                                                                    __m256i index) {
    __m256i ramp; // 16 x the texel: the ramp's first word in the palette
    if (!_mm256_movemask_epi8(_mm256_cmpeq_epi32(index, c.size))) {
        ramp = _mm256_and_si256(_mm256_slli_epi32(Gather8<2>(c.row, index), 4), Splat8(0xFFFF0));
    } else if (c.even) {
        ramp = _mm256_slli_epi32(Texels8(c, index), 4);
    } else {
        const Span_State& s = c.c.s;
        const Lanes lo(_mm256_castsi256_si128(index)), hi(_mm256_extracti128_si256(index, 1));
        const Shade_Ramp* pal = s.pPalette;
        const uint16_t* tex = s.pTexels;
        return _mm256_setr_epi32((int)pal[tex[lo[0]]].entry[15], (int)pal[tex[lo[1]]].entry[15],
                                 (int)pal[tex[lo[2]]].entry[15], (int)pal[tex[lo[3]]].entry[15],
                                 (int)pal[tex[hi[0]]].entry[15], (int)pal[tex[hi[1]]].entry[15],
                                 (int)pal[tex[hi[2]]].entry[15], (int)pal[tex[hi[3]]].entry[15]);
    }
    return Gather8<4>(c.palette + 15, ramp);
}

// The colours of eight point-sampled pixels: entry 15 of each texel's ramp, from the
// colour table where the level has one.
struct Point_Colour8 {
    __attribute__((always_inline)) QV_TARGET_AVX2 static __m256i At(const Wide8_Span& c, __m256i u,
                                                                    __m256i v) {
        const __m256i index = Index8(c, u, v);
        if (c.colours) return Ramp_Entry8(Gather8<4>(c.colours, index), Ramp_Weight8(Splat8(15)));
        return Point8(c, index);
    }
};

// One block of an RGB loop (1 to 16 pixels) from the values s and the steps d of the wide
// driver, eight pixels at a time, the texels' colours at (u, v) from Colour::At; the last
// pixels of a count that is not a multiple of eight are stored through a mask.
template <bool Flat, class Colour>
QV_TARGET_AVX2 inline void RGB_Block8(const Wide8_Span& c, __m128i s0, __m128i s1, __m128i d0,
                                      __m128i d1, int count, uint32_t* p) {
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
        const __m256i px = Light_RGB8(Colour::At(c, u, v), _mm256_srli_epi32(r, 16),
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
#endif

#if QV_SPAN_SSE2
// The groups of four pixels of an RGB loop, the texels' colours at (u, v) from a Colour
// made from the span once.
template <bool Any, bool Flat, class Colour>
inline void RGB_Wide(const Wide_Span& c, Ramps<5>& w, uint32_t* p, int groups) {
    const Colour colour(c);
    __m128i u = w.at[0], v = w.at[1], r = w.at[2], g = w.at[3], b = w.at[4];
    const __m128i du = w.step[0], dv = w.step[1], dr = w.step[2], dg = w.step[3], db = w.step[4];
    do {
        Store4(p, Light_RGB4(colour.At(u, v), Light_Level4<Any>(r), Light_Level4<Any>(g),
                             Light_Level4<Any>(b)));
        p += 4;
        u = Add(u, du), v = Add(v, dv);
        if (!Flat) r = Add(r, dr), g = Add(g, dg), b = Add(b, db);
    } while (--groups);
    w.at[0] = u, w.at[1] = v, w.at[2] = r, w.at[3] = g, w.at[4] = b;
}

struct Point_Colour4 {
    const Wide_Index& index;
    const Shade_Ramp* pal;
    const uint16_t* tex;
    explicit Point_Colour4(const Wide_Span& c)
        : index(c.index), pal(c.s.pPalette), tex(c.s.pTexels) {}
    __m128i At(__m128i u, __m128i v) const {
        const Lanes i(index(u, v));
        return Gather4(pal[tex[i[0]]].entry[15], pal[tex[i[1]]].entry[15], pal[tex[i[2]]].entry[15],
                       pal[tex[i[3]]].entry[15]);
    }
};

struct Bilinear_Colour4 {
    const Wide_Span& c;
    explicit Bilinear_Colour4(const Wide_Span& span) : c(span) {}
    __m128i At(__m128i u, __m128i v) const {
        return Bilinear4(c, c.index(u, v), Filter_Index4(u, v));
    }
};
#endif

// The loops. Values and steps come in the order of their driver: RGB u, v, r, g, b; bump
// u, v, s, t, light; mono u, v, light. Plain draws pixel by pixel from arrays; Wide
// (SSE2) draws groups of four pixels, the same values at every pixel, computing the
// addresses and the lighting of four pixels at once and reading the tables pixel by
// pixel; it leaves the ramps at the group after its last. Flat: the light level is the
// same at every pixel drawn, so the lights are not stepped.
struct Loop_Point_RGB {
    static constexpr int N = 5;
    static constexpr int LIGHT0 = 2;
    static constexpr int LIGHTS = 3;
    template <bool Any>
    static void Plain(const uint32_t* a, const uint32_t* d, uint32_t* p, uint32_t* end) {
        const Span_State s = State;
        uint32_t u = a[0], v = a[1], r = a[2], g = a[3], b = a[4];
        const uint32_t du = d[0], dv = d[1], dr = d[2], dg = d[3], db = d[4];
        do {
            const uint32_t c = s.pPalette[s.pTexels[Texel_Index(s, u, v)]].entry[15];
            *p++ = Light_RGB(c, Light_Level<Any>(r), Light_Level<Any>(g), Light_Level<Any>(b));
            u += du, v += dv, r += dr, g += dg, b += db;
        } while (p < end);
    }
#if QV_SPAN_SSE2
    template <bool Any, bool Flat>
    static void Wide(const Wide_Span& c, Ramps<N>& w, uint32_t* p, int groups) {
        RGB_Wide<Any, Flat, Point_Colour4>(c, w, p, groups);
    }
#endif
#if QV_SPAN_AVX2
    using Colour8 = Point_Colour8; // the colours of its AVX2 blocks
#endif
};

struct Loop_Bilinear_RGB {
    static constexpr int N = 5;
    static constexpr int LIGHT0 = 2;
    static constexpr int LIGHTS = 3;
    template <bool Any>
    static void Plain(const uint32_t* a, const uint32_t* d, uint32_t* p, uint32_t* end) {
        const Span_State s = State;
        uint32_t u = a[0], v = a[1], r = a[2], g = a[3], b = a[4];
        const uint32_t du = d[0], dv = d[1], dr = d[2], dg = d[3], db = d[4];
        do {
            *p++ = Light_RGB(Bilinear(s, Texel_Index(s, u, v), u, v), Light_Level<Any>(r),
                             Light_Level<Any>(g), Light_Level<Any>(b));
            u += du, v += dv, r += dr, g += dg, b += db;
        } while (p < end);
    }
#if QV_SPAN_SSE2
    template <bool Any, bool Flat>
    static void Wide(const Wide_Span& c, Ramps<N>& w, uint32_t* p, int groups) {
        RGB_Wide<Any, Flat, Bilinear_Colour4>(c, w, p, groups);
    }
#endif
#if QV_SPAN_AVX2
    using Colour8 = Bilinear_Colour8; // the colours of its AVX2 blocks
#endif
};

struct Loop_Point_Bump {
    static constexpr int N = 5;
    static constexpr int LIGHT0 = 4;
    static constexpr int LIGHTS = 1;
    template <bool Any>
    static void Plain(const uint32_t* a, const uint32_t* d, uint32_t* p, uint32_t* end) {
        const Span_State st = State;
        uint32_t u = a[0], v = a[1], s = a[2], t = a[3], l = a[4];
        const uint32_t du = d[0], dv = d[1], ds = d[2], dt = d[3], dl = d[4];
        do {
            const uint32_t i =
                (Offset_Point(st, s, t) + (uint32_t)Texel_Index(st, u, v)) & (uint32_t)st.nMaskSize;
            *p++ = Light_Mono(st.pPalette[st.pTexels[i]].entry[15], Light_Level<Any>(l));
            u += du, v += dv, s += ds, t += dt, l += dl;
        } while (p < end);
    }
#if QV_SPAN_SSE2
    template <bool Any, bool Flat>
    static void Wide(const Wide_Span& c, Ramps<N>& w, uint32_t* p, int groups) {
        const Span_State& st = c.s;
        const Wide_Index& index = c.index;
        __m128i u = w.at[0], v = w.at[1], s = w.at[2], t = w.at[3], l = w.at[4];
        const __m128i du = w.step[0], dv = w.step[1], ds = w.step[2], dt = w.step[3],
                      dl = w.step[4];
        const Shade_Ramp* pal = st.pPalette;
        const uint16_t* tex = st.pTexels;
        const int* map = st.pOffsetMap;
        const uint32_t m = (uint32_t)st.nMaskSize;
        do {
            const Lanes i(index(u, v)), cell(Offset_Cell4(s, t));
            const __m128i colour =
                Gather4(pal[tex[((uint32_t)map[cell[0]] + (uint32_t)i[0]) & m]].entry[15],
                        pal[tex[((uint32_t)map[cell[1]] + (uint32_t)i[1]) & m]].entry[15],
                        pal[tex[((uint32_t)map[cell[2]] + (uint32_t)i[2]) & m]].entry[15],
                        pal[tex[((uint32_t)map[cell[3]] + (uint32_t)i[3]) & m]].entry[15]);
            const __m128i level = Light_Level4<Any>(l);
            Store4(p, Light_RGB4(colour, level, level, level));
            p += 4;
            u = Add(u, du), v = Add(v, dv), s = Add(s, ds), t = Add(t, dt);
            if (!Flat) l = Add(l, dl);
        } while (--groups);
        w.at[0] = u, w.at[1] = v, w.at[2] = s, w.at[3] = t, w.at[4] = l;
    }
#endif
};

struct Loop_Bilinear_Bump {
    static constexpr int N = 5;
    static constexpr int LIGHT0 = 4;
    static constexpr int LIGHTS = 1;
    template <bool Any>
    static void Plain(const uint32_t* a, const uint32_t* d, uint32_t* p, uint32_t* end) {
        const Span_State st = State;
        uint32_t u = a[0], v = a[1], s = a[2], t = a[3], l = a[4];
        const uint32_t du = d[0], dv = d[1], ds = d[2], dt = d[3], dl = d[4];
        do {
            const int i = (int)((Offset_Bilinear(st, s, t) + (uint32_t)Texel_Index(st, u, v)) &
                                (uint32_t)st.nMaskSize);
            *p++ = Light_Mono(Bilinear(st, i, u, v), Light_Level<Any>(l));
            u += du, v += dv, s += ds, t += dt, l += dl;
        } while (p < end);
    }
#if QV_SPAN_SSE2
    template <bool Any, bool Flat>
    static void Wide(const Wide_Span& c, Ramps<N>& w, uint32_t* p, int groups) {
        const Span_State& st = c.s;
        const Wide_Index& index = c.index;
        __m128i u = w.at[0], v = w.at[1], s = w.at[2], t = w.at[3], l = w.at[4];
        const __m128i du = w.step[0], dv = w.step[1], ds = w.step[2], dt = w.step[3],
                      dl = w.step[4];
        const uint32_t m = (uint32_t)st.nMaskSize;
        do {
            const __m128i f = Filter_Index4(u, v);
            const Lanes cell(Offset_Cell4(s, t)), fst(Filter_Index4(s, t));
            const int* map = st.pOffsetMap;
            const __m128i offset = Offset_Bilinear4(
                Offset_Weighted(map, cell[0], fst[0]), Offset_Weighted(map, cell[1], fst[1]),
                Offset_Weighted(map, cell[2], fst[2]), Offset_Weighted(map, cell[3], fst[3]));
            const __m128i colour =
                Bilinear4(c, _mm_and_si128(_mm_add_epi32(offset, index(u, v)), Splat((int)m)), f);
            const __m128i level = Light_Level4<Any>(l);
            Store4(p, Light_RGB4(colour, level, level, level));
            p += 4;
            u = Add(u, du), v = Add(v, dv), s = Add(s, ds), t = Add(t, dt);
            if (!Flat) l = Add(l, dl);
        } while (--groups);
        w.at[0] = u, w.at[1] = v, w.at[2] = s, w.at[3] = t, w.at[4] = l;
    }
#endif
};

struct Loop_Point_Mono {
    // Read by the wide loops only.
    [[maybe_unused]] static constexpr int N = 3;
    template <bool Any>
    static void Plain(const uint32_t* a, const uint32_t* d, uint32_t* p, uint32_t* end) {
        const Span_State s = State;
        uint32_t u = a[0], v = a[1], l = a[2];
        const uint32_t du = d[0], dv = d[1], dl = d[2];
        do {
            *p++ = Light_Mono(s.pPalette[s.pTexels[Texel_Index(s, u, v)]].entry[15],
                              Light_Level<Any>(l));
            u += du, v += dv, l += dl;
        } while (p < end);
    }
#if QV_SPAN_SSE2
    template <bool Any, bool Flat>
    static void Wide(const Wide_Span& c, Ramps<N>& w, uint32_t* p, int groups) {
        const Span_State& s = c.s;
        const Wide_Index& index = c.index;
        __m128i u = w.at[0], v = w.at[1], l = w.at[2];
        const __m128i du = w.step[0], dv = w.step[1], dl = w.step[2];
        const Shade_Ramp* pal = s.pPalette;
        const uint16_t* tex = s.pTexels;
        do {
            const Lanes i(index(u, v));
            const __m128i colour = Gather4(pal[tex[i[0]]].entry[15], pal[tex[i[1]]].entry[15],
                                           pal[tex[i[2]]].entry[15], pal[tex[i[3]]].entry[15]);
            const __m128i level = Light_Level4<Any>(l);
            Store4(p, Light_RGB4(colour, level, level, level));
            p += 4;
            u = Add(u, du), v = Add(v, dv);
            if (!Flat) l = Add(l, dl);
        } while (--groups);
        w.at[0] = u, w.at[1] = v, w.at[2] = l;
    }
#endif
};

struct Loop_Bilinear_Mono {
    [[maybe_unused]] static constexpr int N = 3;
    template <bool Any>
    static void Plain(const uint32_t* a, const uint32_t* d, uint32_t* p, uint32_t* end) {
        const Span_State s = State;
        uint32_t u = a[0], v = a[1], l = a[2];
        const uint32_t du = d[0], dv = d[1], dl = d[2];
        do {
            *p++ = Light_Mono(Bilinear(s, Texel_Index(s, u, v), u, v), Light_Level<Any>(l));
            u += du, v += dv, l += dl;
        } while (p < end);
    }
#if QV_SPAN_SSE2
    template <bool Any, bool Flat>
    static void Wide(const Wide_Span& c, Ramps<N>& w, uint32_t* p, int groups) {
        const Wide_Index& index = c.index;
        __m128i u = w.at[0], v = w.at[1], l = w.at[2];
        const __m128i du = w.step[0], dv = w.step[1], dl = w.step[2];
        do {
            const __m128i colour = Bilinear4(c, index(u, v), Filter_Index4(u, v));
            const __m128i level = Light_Level4<Any>(l);
            Store4(p, Light_RGB4(colour, level, level, level));
            p += 4;
            u = Add(u, du), v = Add(v, dv);
            if (!Flat) l = Add(l, dl);
        } while (--groups);
        w.at[0] = u, w.at[1] = v, w.at[2] = l;
    }
#endif
};

// Draws [p, end), never empty: whole groups of four wide, the rest plain.
template <class Loop, bool Any>
inline void Run(const uint32_t* a, const uint32_t* d, uint32_t* p, uint32_t* end) {
#if QV_SPAN_SSE2
    const int groups = (int)((end - p) >> 2);
    if (groups > 0) {
        const Wide_Span c(State);
        Ramps<Loop::N> w;
        Ramps_Of(a, d, w);
        Loop::template Wide<Any, false>(c, w, p, groups);
        p += 4 * groups;
        if (p == end) return;
        uint32_t rest[Loop::N];
        for (int i = 0; i < Loop::N; i++) rest[i] = a[i] + 4u * (uint32_t)groups * d[i];
        Loop::template Plain<Any>(rest, d, p, end);
        return;
    }
#endif
    Loop::template Plain<Any>(a, d, p, end);
}

template <class Loop> inline void Divide(float k, const float* az, int64_t* out) {
    for (int i = 0; i < Loop::N; i++) {
        const float value = k * az[i];
        out[i] =
            i >= Loop::LIGHT0 && i < Loop::LIGHT0 + Loop::LIGHTS ? Fix_Light(value) : Fix(value);
    }
}

// The perspective driver: an exact divide at the first pixel and every 16 pixels after
// it, and at the span's end; linear integer steps in between. az are the values over z
// at the first pixel, daz their changes per pixel, count at least 1.
template <class Loop>
void Drive_Plain(float iz, float diz, const float* az0, const float* daz, int count, uint32_t* p) {
    constexpr int N = Loop::N;
    float az[N], daz16[N];
    for (int i = 0; i < N; i++) az[i] = az0[i], daz16[i] = daz[i] * 16.0f;
    const float diz16 = diz * 16.0f;
    int64_t start[N], end[N];
    uint32_t a[N], d[N];
    Divide<Loop>(65536.0f / iz, az, start);
    int n = count;
    while (n >= 16) {
        iz += diz16;
        for (int i = 0; i < N; i++) az[i] += daz16[i];
        Divide<Loop>(65536.0f / iz, az, end);
        for (int i = 0; i < N; i++) {
            a[i] = (uint32_t)start[i];
            d[i] = (uint32_t)((end[i] - start[i]) / 16);
        }
        Run<Loop, false>(a, d, p, p + 16);
        n -= 16;
        if (n == 0) return;
        for (int i = 0; i < N; i++) start[i] = end[i];
        p += 16;
    }
    const float fn = (float)n;
    float at[N];
    for (int i = 0; i < N; i++) at[i] = az[i] + fn * daz[i];
    Divide<Loop>(65536.0f / (iz + fn * diz), at, end);
    for (int i = 0; i < N; i++) {
        a[i] = (uint32_t)start[i];
        d[i] = (uint32_t)((end[i] - start[i]) / n);
    }
    Run<Loop, false>(a, d, p, p + n);
}

#if QV_SPAN_SSE2
// The same driver with the five values of a divide point side by side: lanes 0 to 3 of
// the first vector and lane 0 of the second. Where every value that is not a light lies
// within +-2^30, the 32-bit truncation is the 64-bit one and the difference of two
// values is exact in 32 bits; past that, the plain driver takes the span over from the
// block it has reached, and draws the same.
template <class Loop> struct Wide_Driver {
    static_assert(Loop::N == 5, "the wide driver steps five values");

    // Lanes of the first vector that hold lights.
    static __m128 Light_Lanes() {
        const auto on = [](int i) { return i >= Loop::LIGHT0 && i < Loop::LIGHT0 + Loop::LIGHTS; };
        return _mm_castsi128_ps(_mm_setr_epi32(-(int)on(0), -(int)on(1), -(int)on(2), -(int)on(3)));
    }

    static bool Fix(float k, __m128 a0, __m128 a1, __m128i* f0, __m128i* f1) {
        const __m128 kk = _mm_set1_ps(k);
        const __m128 v0 = _mm_mul_ps(kk, a0), v1 = _mm_mul_ps(kk, a1);
        const __m128 light = Light_Lanes();
        const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(16777215.0f);
        // A light that is NaN or not above 0 reads 0 (max returns its second operand then).
        const __m128 l0 = _mm_min_ps(_mm_max_ps(v0, zero), top);
        const __m128 abs = _mm_and_ps(v0, _mm_castsi128_ps(Splat(0x7FFFFFFF)));
        const __m128 inside = _mm_or_ps(_mm_cmplt_ps(abs, _mm_set1_ps(1073741824.0f)), light);
        if (_mm_movemask_ps(inside) != 15) return false;
        *f0 = _mm_cvttps_epi32(_mm_or_ps(_mm_and_ps(light, l0), _mm_andnot_ps(light, v0)));
        *f1 = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v1, zero), top));
        return true;
    }

    static void Fallback(float iz, float diz, __m128 a0, __m128 a1, __m128 d0, __m128 d1, int n,
                         uint32_t* p) {
        float az[8], daz[8];
        _mm_storeu_ps(az, a0);
        _mm_storeu_ps(az + 4, a1);
        _mm_storeu_ps(daz, d0);
        _mm_storeu_ps(daz + 4, d1);
        Drive_Plain<Loop>(iz, diz, az, daz, n, p);
    }

    // Draws count pixels (1 to 16) from the values s and the steps d: the ramps are the
    // four pixels' values, transposed. Flat: every light keeps the level it has at s, so
    // its ramp is that value at every pixel. The last pixels of a count that is not a
    // multiple of four are drawn as a whole group into a scratch row.
    template <bool Flat>
    static void Block(const Wide_Span& c, __m128i s0, __m128i s1, __m128i d0, __m128i d1, int count,
                      uint32_t* p) {
        Ramps<5> w;
        const __m128i p1 = Add(s0, d0), p2 = Add(p1, d0), p3 = Add(p2, d0);
        const __m128i t0 = _mm_unpacklo_epi32(s0, p1), t1 = _mm_unpacklo_epi32(p2, p3);
        const __m128i e0 = _mm_slli_epi32(d0, 2);
        w.at[0] = _mm_unpacklo_epi64(t0, t1), w.at[1] = _mm_unpackhi_epi64(t0, t1);
        w.step[0] = _mm_shuffle_epi32(e0, 0x00), w.step[1] = _mm_shuffle_epi32(e0, 0x55);
        if (Flat && Loop::LIGHT0 == 2) {
            w.at[2] = _mm_shuffle_epi32(s0, 0xAA), w.at[3] = _mm_shuffle_epi32(s0, 0xFF);
            w.step[2] = w.step[3] = _mm_setzero_si128();
        } else {
            const __m128i t2 = _mm_unpackhi_epi32(s0, p1), t3 = _mm_unpackhi_epi32(p2, p3);
            w.at[2] = _mm_unpacklo_epi64(t2, t3), w.at[3] = _mm_unpackhi_epi64(t2, t3);
            w.step[2] = _mm_shuffle_epi32(e0, 0xAA), w.step[3] = _mm_shuffle_epi32(e0, 0xFF);
        }
        if (Flat) {
            w.at[4] = _mm_shuffle_epi32(s1, 0x00);
            w.step[4] = _mm_setzero_si128();
        } else {
            const __m128i q1 = Add(s1, d1), q2 = Add(q1, d1), q3 = Add(q2, d1);
            w.at[4] = _mm_unpacklo_epi64(_mm_unpacklo_epi32(s1, q1), _mm_unpacklo_epi32(q2, q3));
            w.step[4] = _mm_shuffle_epi32(_mm_slli_epi32(d1, 2), 0x00);
        }
        const int groups = count >> 2;
        if (groups) Loop::template Wide<false, Flat>(c, w, p, groups);
        if (const int rest = count & 3) {
            alignas(16) uint32_t last[4];
            Loop::template Wide<false, Flat>(c, w, last, 1);
            p += 4 * groups;
            for (int i = 0; i < rest; i++) p[i] = last[i];
        }
    }

    static void Block(const Wide_Span& c, __m128i s0, __m128i s1, __m128i e0, __m128i e1,
                      __m128i d0, __m128i d1, int count, uint32_t* p) {
        if (Same_Levels(s0, s1, e0, e1))
            Block<true>(c, s0, s1, d0, d1, count, p);
        else
            Block<false>(c, s0, s1, d0, d1, count, p);
    }

    // Whether every light has the same level (bits 16 to 23) at both ends of a block: the
    // pixels in between step from one end toward the other without passing it, so then
    // they all have that level.
    static bool Same_Levels(__m128i s0, __m128i s1, __m128i e0, __m128i e1) {
        const auto level = [](int i) {
            return i >= Loop::LIGHT0 && i < Loop::LIGHT0 + Loop::LIGHTS ? (int)0xFFFF0000u : 0;
        };
        const __m128i m0 = _mm_setr_epi32(level(0), level(1), level(2), level(3));
        const __m128i m1 = _mm_setr_epi32(level(4), 0, 0, 0);
        const __m128i x = _mm_or_si128(_mm_and_si128(_mm_xor_si128(s0, e0), m0),
                                       _mm_and_si128(_mm_xor_si128(s1, e1), m1));
        return _mm_movemask_epi8(_mm_cmpeq_epi32(x, _mm_setzero_si128())) == 0xFFFF;
    }

    // Exact steps of the block: (end - start) / 16 rounded toward zero.
    static __m128i Step16(__m128i e, __m128i s) {
        const __m128i x = _mm_sub_epi32(e, s);
        return _mm_srai_epi32(Add(x, _mm_srli_epi32(_mm_srai_epi32(x, 31), 28)), 4);
    }

    // (end - start) / n for n = 1 to 15, rounded toward zero: in double precision the
    // quotient of a 32-bit value by n is close enough to the exact one never to cross an
    // integer.
    static __m128i Step_N(__m128i e, __m128i s, __m128d n) {
        const __m128i x = _mm_sub_epi32(e, s);
        const __m128i lo = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(x), n));
        const __m128i hi =
            _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(x, x)), n));
        return _mm_unpacklo_epi64(lo, hi);
    }

#if QV_SPAN_AVX2
    // With the loop's AVX2 blocks, draws the blocks between the divide points at[0] to
    // at[blocks], 16 pixels each, and when last is not 0 a block of last pixels from
    // at[blocks] to at[blocks + 1].
    QV_TARGET_AVX2 static void Draw_Run8(const Wide_Span& span, const __m128i (*at)[2], int blocks,
                                         int last, uint32_t* p) {
        const Wide8_Span c(span);
        for (int k = 0; k < blocks; k++, p += 16)
            Block(c, at[k][0], at[k][1], at[k + 1][0], at[k + 1][1], Step16(at[k + 1][0], at[k][0]),
                  Step16(at[k + 1][1], at[k][1]), 16, p);
        if (!last) return;
        const __m128i *s = at[blocks], *e = at[blocks + 1];
        const __m128d dn = _mm_set1_pd((double)last);
        Block(c, s[0], s[1], e[0], e[1], Step_N(e[0], s[0], dn), Step_N(e[1], s[1], dn), last, p);
    }

    QV_TARGET_AVX2 static void Block(const Wide8_Span& c, __m128i s0, __m128i s1, __m128i e0,
                                     __m128i e1, __m128i d0, __m128i d1, int count, uint32_t* p) {
        if (Same_Levels(s0, s1, e0, e1))
            RGB_Block8<true, typename Loop::Colour8>(c, s0, s1, d0, d1, count, p);
        else
            RGB_Block8<false, typename Loop::Colour8>(c, s0, s1, d0, d1, count, p);
    }
#endif

    // Divide points are worked out for a run of blocks before any of them is drawn, so
    // that the divides overlap one another and the drawing.
    static constexpr int kRun = 48;

    static void Draw(float iz, float diz, const float* az, const float* daz, int count,
                     uint32_t* p) {
        Draw(iz, diz, _mm_loadu_ps(az), _mm_set_ss(az[4]), _mm_loadu_ps(daz), _mm_set_ss(daz[4]),
             count, p);
    }

    // The same from the values at the first pixel and their changes per pixel, in the
    // lanes of the divide points.
    static void Draw(float iz, float diz, __m128 a0, __m128 a1, __m128 d0, __m128 d1, int count,
                     uint32_t* p) {
        const __m128 sixteen = _mm_set1_ps(16.0f);
        const __m128 d0_16 = _mm_mul_ps(d0, sixteen), d1_16 = _mm_mul_ps(d1, sixteen);
        const float diz16 = diz * 16.0f;
        // Lanes 0 to 3 and lane 0 of the values at each divide point of the run.
        __m128i at[kRun + 2][2];
        if (!Fix(65536.0f / iz, a0, a1, &at[0][0], &at[0][1])) {
            Fallback(iz, diz, a0, a1, d0, d1, count, p);
            return;
        }
        const Wide_Span c(State);
        int n = count;
        for (;;) {
            const int blocks = n >> 4 < kRun ? n >> 4 : kRun;
            int j = 0;
            for (; j < blocks; j++) {
                const float iz16 = iz + diz16;
                const __m128 b0 = _mm_add_ps(a0, d0_16), b1 = _mm_add_ps(a1, d1_16);
                if (!Fix(65536.0f / iz16, b0, b1, &at[j + 1][0], &at[j + 1][1])) break;
                iz = iz16, a0 = b0, a1 = b1;
            }
            const int rest = n - 16 * j;
            bool end = false; // the span's end is at[j + 1]
            if (j == blocks && rest > 0 && rest < 16) {
                const float fn = (float)rest;
                const __m128 vn = _mm_set1_ps(fn);
                end = Fix(65536.0f / (iz + fn * diz), _mm_add_ps(a0, _mm_mul_ps(vn, d0)),
                          _mm_add_ps(a1, _mm_mul_ps(vn, d1)), &at[j + 1][0], &at[j + 1][1]);
            }
            int k = 0;
#if QV_SPAN_AVX2
            if constexpr (requires { typename Loop::Colour8; }) {
                if (bUseAvx2) {
                    Draw_Run8(c, at, j, end ? rest : 0, p);
                    if (end) return;
                    k = j, p += 16 * j;
                }
            }
#endif
            for (; k < j; k++, p += 16) {
                const __m128i *s = at[k], *e = at[k + 1];
                Block(c, s[0], s[1], e[0], e[1], Step16(e[0], s[0]), Step16(e[1], s[1]), 16, p);
            }
            n = rest;
            if (n == 0) return;
            if (j < blocks || (n < 16 && !end)) {
                Fallback(iz, diz, a0, a1, d0, d1, n, p);
                return;
            }
            if (n < 16) {
                const __m128d dn = _mm_set1_pd((double)n);
                const __m128i *s = at[j], *e = at[j + 1];
                Block(c, s[0], s[1], e[0], e[1], Step_N(e[0], s[0], dn), Step_N(e[1], s[1], dn), n,
                      p);
                return;
            }
            at[0][0] = at[j][0], at[0][1] = at[j][1];
        }
    }
};
#endif

template <class Loop>
inline void Drive(float iz, float diz, const float* az, const float* daz, int count, uint32_t* p) {
#if QV_SPAN_SSE2
    Wide_Driver<Loop>::Draw(iz, diz, az, daz, count, p);
#else
    Drive_Plain<Loop>(iz, diz, az, daz, count, p);
#endif
}
} // namespace

void Span_Build_Filter_Table() {
    for (int fv = 0; fv < 16; fv++) {
        for (int fu = 0; fu < 16; fu++) {
            int w0 = (15 - fu) * (15 - fv) >> 4;
            const int w1 = fu * (15 - fv) >> 4;
            const int w2 = fv * (15 - fu) >> 4;
            const int w3 = fu * fv >> 4;
            const int sum = w0 + w1 + w2 + w3;
            if (sum < 15) w0 += 15 - sum;
            const int i = fu + 16 * fv;
            FilterTable[0][i] = (int8_t)w0;
            FilterTable[1][i] = (int8_t)w1;
            FilterTable[2][i] = (int8_t)w2;
            FilterTable[3][i] = (int8_t)w3;
#if QV_SPAN_SSE2
            const int w[4] = {w0, w1, w2, w3};
            for (int k = 0; k < 8; k++) OffsetWeights[i][k] = (uint16_t)w[k / 2];
#endif
        }
    }
}

void Span_Draw_Bilinear_RGB(float uz, float vz, float rz, float gz, float bz, float invz, int count,
                            uint32_t* first) {
    const float az[5] = {uz, vz, rz, gz, bz};
    Drive<Loop_Bilinear_RGB>(invz, State.fDInvZ, az, State.fDA, count, first);
}

int Span_Draw(const Span* span, uint32_t* row) {
    const Material* material = span->pMaterial;
    if (!material) return 0;
    const Texture* texture = material->pTexture;
    const int level = span->nMipLevel;
    if (!texture || !texture->pCurFrame || !texture->pCurFrame->pLevels || !texture->pPalette ||
        !texture->pMipMaskU || !texture->pMipMaskV || !texture->pMipMaskSize ||
        !texture->pMipShiftV || level < 0 || level >= texture->nLevels)
        return 0;
    const uint16_t* texels = texture->pCurFrame->pLevels[level];
    if (!texels) return 0;
    const int bump = material->nType == 3;
    if (bump && !material->pOffsetMap) return 0;

    int x0 = span->nXStart;
    if (x0 < 0) x0 = 0;
    int x1 = span->nXEnd;
    if (x1 > nSpanScreenWidth) x1 = nSpanScreenWidth;
    if (x1 - x0 < 1) return 1;
    const int n = x1 - x0;

    State.pTexels = texels;
    State.pPalette = texture->pPalette;
    State.pColours = texture->pCurFrame->pColours ? texture->pCurFrame->pColours[level] : nullptr;
    State.pOffsetMap = material->pOffsetMap;
    State.nMaskU = texture->pMipMaskU[level];
    State.nMaskV = texture->pMipMaskV[level];
    State.nMaskSize = texture->pMipMaskSize[level];
    State.nShiftV = texture->pMipShiftV[level];
    State.nRowStep = texture->nWidth >> level;

    const float fx = (float)x0;
    const float iz = span->fInvZ0 + fx * span->fInvZDx;
    uint32_t* first = row + x0;
    if (bump) {
        const float daz[5] = {span->fUZDx, span->fVZDx, span->fSZDx, span->fTZDx, span->fRZDx};
        const float az[5] = {span->fUZ0 + fx * daz[0], span->fVZ0 + fx * daz[1],
                             span->fSZ0 + fx * daz[2], span->fTZ0 + fx * daz[3],
                             span->fRZ0 + fx * daz[4]};
        if (nFilterMode)
            Drive<Loop_Bilinear_Bump>(iz, span->fInvZDx, az, daz, n, first);
        else
            Drive<Loop_Point_Bump>(iz, span->fInvZDx, az, daz, n, first);
        return 1;
    }
#if QV_SPAN_SSE2
    if (!nFilterMode) {
        // u, v, r, g, b lie side by side in the span, and so do their changes: they are read
        // straight into the driver's lanes.
        static_assert(offsetof(Span, fGZ0) - offsetof(Span, fUZ0) == 3 * sizeof(float));
        static_assert(offsetof(Span, fGZDx) - offsetof(Span, fUZDx) == 3 * sizeof(float));
        const __m128 d0 = _mm_loadu_ps(&span->fUZDx), d1 = _mm_load_ss(&span->fBZDx);
        const __m128 x = _mm_set1_ps(fx);
        Wide_Driver<Loop_Point_RGB>::Draw(
            iz, span->fInvZDx, _mm_add_ps(_mm_loadu_ps(&span->fUZ0), _mm_mul_ps(x, d0)),
            _mm_add_ss(_mm_load_ss(&span->fBZ0), _mm_mul_ss(x, d1)), d0, d1, n, first);
        return 1;
    }
#endif
    const float daz[5] = {span->fUZDx, span->fVZDx, span->fRZDx, span->fGZDx, span->fBZDx};
    const float az[5] = {span->fUZ0 + fx * daz[0], span->fVZ0 + fx * daz[1],
                         span->fRZ0 + fx * daz[2], span->fGZ0 + fx * daz[3],
                         span->fBZ0 + fx * daz[4]};
    if (nFilterMode) {
        State.fDInvZ = span->fInvZDx;
        for (int i = 0; i < 5; i++) State.fDA[i] = daz[i];
        Span_Draw_Bilinear_RGB(az[0], az[1], az[2], az[3], az[4], iz, n, first);
    } else {
        Drive<Loop_Point_RGB>(iz, span->fInvZDx, az, daz, n, first);
    }
    return 1;
}

void Span_Loop_Point_RGB(int u, int v, int r, int g, int b, int du, int dv, int dr, int dg, int db,
                         uint32_t* first, uint32_t* end) {
    const uint32_t a[5] = {(uint32_t)u, (uint32_t)v, (uint32_t)r, (uint32_t)g, (uint32_t)b};
    const uint32_t d[5] = {(uint32_t)du, (uint32_t)dv, (uint32_t)dr, (uint32_t)dg, (uint32_t)db};
    Run<Loop_Point_RGB, true>(a, d, first, end);
}

void Span_Loop_Bilinear_RGB(int u, int v, int r, int g, int b, int du, int dv, int dr, int dg,
                            int db, uint32_t* first, uint32_t* end) {
    const uint32_t a[5] = {(uint32_t)u, (uint32_t)v, (uint32_t)r, (uint32_t)g, (uint32_t)b};
    const uint32_t d[5] = {(uint32_t)du, (uint32_t)dv, (uint32_t)dr, (uint32_t)dg, (uint32_t)db};
    Run<Loop_Bilinear_RGB, true>(a, d, first, end);
}

void Span_Loop_Point_Bump(int u, int v, int s, int t, int light, int du, int dv, int ds, int dt,
                          int dlight, uint32_t* first, uint32_t* end) {
    const uint32_t a[5] = {(uint32_t)u, (uint32_t)v, (uint32_t)s, (uint32_t)t, (uint32_t)light};
    const uint32_t d[5] = {(uint32_t)du, (uint32_t)dv, (uint32_t)ds, (uint32_t)dt,
                           (uint32_t)dlight};
    Run<Loop_Point_Bump, true>(a, d, first, end);
}

void Span_Loop_Bilinear_Bump(int u, int v, int s, int t, int light, int du, int dv, int ds, int dt,
                             int dlight, uint32_t* first, uint32_t* end) {
    const uint32_t a[5] = {(uint32_t)u, (uint32_t)v, (uint32_t)s, (uint32_t)t, (uint32_t)light};
    const uint32_t d[5] = {(uint32_t)du, (uint32_t)dv, (uint32_t)ds, (uint32_t)dt,
                           (uint32_t)dlight};
    Run<Loop_Bilinear_Bump, true>(a, d, first, end);
}

void Span_Loop_Point_Mono(int u, int v, int light, int du, int dv, int dlight, uint32_t* first,
                          uint32_t* end) {
    const uint32_t a[3] = {(uint32_t)u, (uint32_t)v, (uint32_t)light};
    const uint32_t d[3] = {(uint32_t)du, (uint32_t)dv, (uint32_t)dlight};
    Run<Loop_Point_Mono, true>(a, d, first, end);
}

void Span_Loop_Bilinear_Mono(int u, int v, int light, int du, int dv, int dlight, uint32_t* first,
                             uint32_t* end) {
    const uint32_t a[3] = {(uint32_t)u, (uint32_t)v, (uint32_t)light};
    const uint32_t d[3] = {(uint32_t)du, (uint32_t)dv, (uint32_t)dlight};
    Run<Loop_Bilinear_Mono, true>(a, d, first, end);
}

bool Span_Allow_Avx2(bool allow) {
#if QV_SPAN_AVX2
    bUseAvx2 = allow && bCpuAvx2;
    return bUseAvx2;
#else
    (void)allow;
    return false;
#endif
}
