// Which loops draw a span. The loop kind is chosen once, from the processor (the tests
// and benchmarks take each kind through Span_Use_Loop):
//   plain  this file, a pixel at a time: the reference the others draw the same pixels as.
//   SSE2   span_draw_sse2.cpp: the divide driver and the loops four pixels at a time, for
//          every span; the loops called directly draw their whole groups of four there
//          and the rest here.
//   AVX2   span_draw_avx2.cpp: the blocks of the RGB spans, eight pixels at a time,
//          under the SSE2 driver; offset-mapped spans and the direct loops as in SSE2.
// In both vector kinds a span whose values pass +-2^30 in 16.16 is handed, at the block
// it has reached, to the plain driver here.
#include "render/span_draw.h"

#include <cmath>
#include <initializer_list>

#include "common/cpu.h"
#include "images/texture.h"
#include "models/model.h"
#include "render/span_loops.h"
#include "render/span_testing.h"

int nSpanScreenWidth = 0;
int nSpanScreenHeight = 0;
int nFilterMode = 1;
int8_t FilterTable[4][256];
alignas(16) uint16_t OffsetWeights[256][8];

namespace {

Span_State State;

int Best_Loop() {
    if (Span_Avx2_Built() && Cpu_Has_Avx2()) return SPAN_LOOP_AVX2;
    if (Span_Sse2_Built()) return SPAN_LOOP_SSE2;
    return SPAN_LOOP_PLAIN;
}

int nLoop = Best_Loop(); // a Span_Loop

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

inline uint32_t Texel_Index(const Span_State& s, uint32_t u, uint32_t v) {
    return (uint32_t)((((int32_t)v >> s.nShiftV) & s.nMaskV) + (((int32_t)u >> 16) & s.nMaskU));
}

inline uint32_t Filter_Index(uint32_t u, uint32_t v) {
    return ((u >> 12) & 15) + (((v >> 12) & 15) << 4);
}

// Light level of an 8.16 light: bits 16 to 23. The drivers saturate their lights to
// 0..0x00FFFFFF, so their loops skip the mask; the loops called directly take any value
// (Unsaturated).
template <bool Unsaturated> inline uint32_t Level(uint32_t l) {
    return Unsaturated ? (l >> 16) & 255 : l >> 16;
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

inline uint32_t Offset_Cell(uint32_t s, uint32_t t) {
    return ((t >> 8) & 0xFF00) | ((s >> 16) & 255);
}

// The two 7-bit halves of a map entry (bits 0-6 and 7-13) moved 16 bits apart, so that
// one multiply weights both: each product stays below 2^11.
inline uint32_t Offset_Halves(int e) {
    return (((uint32_t)e & 0x3F80u) << 9) | ((uint32_t)e & 127u);
}

// Sum of (((hi x w) >> 4) & 127) x 128 + (((lo x w) >> 4) & 127) over the four cells
// from cell, weights at f.
inline uint32_t Offset_Bilinear_At(const Span_State& st, uint32_t cell, uint32_t f) {
    const int* map = st.pOffsetMap;
    uint32_t sum = 0;
    const uint32_t at[4] = {cell, (cell + 1) & 65535, (cell + 256) & 65535, (cell + 257) & 65535};
    for (int k = 0; k < 4; k++)
        sum += ((Offset_Halves(map[at[k]]) * (uint32_t)FilterTable[k][f]) >> 4) & 0x007F007Fu;
    return (sum >> 16) * 128 + (sum & 0xFFFFu);
}

// The plain loops over [p, end), never empty, from the values a and their steps d in the
// order of Span_Values.
template <bool Bilinear, Span_Shade Shade, bool Unsaturated>
void Plain(const uint32_t* a, const uint32_t* d, uint32_t* p, uint32_t* end) {
    constexpr int N = Span_Values<Shade>::N;
    const Span_State s = State;
    uint32_t x[N];
    for (int i = 0; i < N; i++) x[i] = a[i];
    do {
        const uint32_t u = x[0], v = x[1];
        uint32_t index = Texel_Index(s, u, v);
        if constexpr (Shade == SHADE_OFFSET) {
            const uint32_t cell = Offset_Cell(x[2], x[3]);
            const uint32_t offset = Bilinear ? Offset_Bilinear_At(s, cell, Filter_Index(x[2], x[3]))
                                             : (uint32_t)s.pOffsetMap[cell];
            index = (offset + index) & (uint32_t)s.nMaskSize;
        } else {
            static_assert(Shade_Is<Shade, SHADE_RGB, SHADE_MONO>, "a shade without offsets");
        }
        const uint32_t c =
            Bilinear ? Bilinear_At(s, index, Filter_Index(u, v)) : Point_At(s, index);
        if constexpr (Shade == SHADE_RGB)
            *p++ = Light_RGB(c, Level<Unsaturated>(x[2]), Level<Unsaturated>(x[3]),
                             Level<Unsaturated>(x[4]));
        else if constexpr (Shade_Is<Shade, SHADE_MONO, SHADE_OFFSET>) // one light, the last value
            *p++ = Light_Mono(c, Level<Unsaturated>(x[N - 1]));
        else
            static_assert(Shade_Is<Shade>, "a shade without its lighting");
        for (int i = 0; i < N; i++) x[i] += d[i];
    } while (p < end);
}

template <Span_Shade Shade> inline void Divide(float k, const float* az, int64_t* out) {
    for (int i = 0; i < Span_Values<Shade>::N; i++) {
        const float value = k * az[i];
        out[i] = Span_Values<Shade>::Is_Light(i) ? Fix_Light(value) : Fix(value);
    }
}

// The perspective driver: an exact divide at the first pixel and every 16 pixels after
// it, and at the span's end; linear integer steps in between. az are the values over z
// at the first pixel, daz their changes per pixel, count at least 1.
template <bool Bilinear, Span_Shade Shade>
void Drive_Plain(float iz, float diz, const float* az0, const float* daz, int count, uint32_t* p) {
    constexpr int N = Span_Values<Shade>::N;
    float az[N], daz16[N];
    for (int i = 0; i < N; i++) az[i] = az0[i], daz16[i] = daz[i] * 16.0f;
    const float diz16 = diz * 16.0f;
    int64_t start[N], end[N];
    uint32_t a[N], d[N];
    Divide<Shade>(65536.0f / iz, az, start);
    int n = count;
    while (n >= 16) {
        iz += diz16;
        for (int i = 0; i < N; i++) az[i] += daz16[i];
        Divide<Shade>(65536.0f / iz, az, end);
        for (int i = 0; i < N; i++) {
            a[i] = (uint32_t)start[i];
            d[i] = (uint32_t)((end[i] - start[i]) / 16);
        }
        Plain<Bilinear, Shade, false>(a, d, p, p + 16);
        n -= 16;
        if (n == 0) return;
        for (int i = 0; i < N; i++) start[i] = end[i];
        p += 16;
    }
    const float fn = (float)n;
    float at[N];
    for (int i = 0; i < N; i++) at[i] = az[i] + fn * daz[i];
    Divide<Shade>(65536.0f / (iz + fn * diz), at, end);
    for (int i = 0; i < N; i++) {
        a[i] = (uint32_t)start[i];
        d[i] = (uint32_t)((end[i] - start[i]) / n);
    }
    Plain<Bilinear, Shade, false>(a, d, p, p + n);
}

// A loop called directly, its values and then their steps in the order of Span_Values:
// whole groups of four in the vector kinds, the rest plain.
template <bool Bilinear, Span_Shade Shade>
void Direct(std::initializer_list<int> values, uint32_t* p, uint32_t* end) {
    constexpr int N = Span_Values<Shade>::N;
    uint32_t a[N], d[N];
    for (int i = 0; i < N; i++)
        a[i] = (uint32_t)values.begin()[i], d[i] = (uint32_t)values.begin()[N + i];
    const int groups = (int)((end - p) >> 2);
    if (nLoop != SPAN_LOOP_PLAIN && groups > 0) {
        Span_Sse2_Groups(State, Bilinear, Shade, a, d, p, groups);
        p += 4 * groups;
        if (p == end) return;
        for (int i = 0; i < N; i++) a[i] += 4u * (uint32_t)groups * d[i];
    }
    Plain<Bilinear, Shade, true>(a, d, p, end);
}

template <bool Bilinear, Span_Shade Shade>
inline void Drive(float iz, float diz, const float* az, const float* daz, int count, uint32_t* p) {
    if (nLoop == SPAN_LOOP_PLAIN)
        Drive_Plain<Bilinear, Shade>(iz, diz, az, daz, count, p);
    else
        Span_Sse2_Drive(State, Bilinear, Shade, nLoop == SPAN_LOOP_AVX2, iz, diz, az, daz, count,
                        p);
}

} // namespace

void Span_Drive_Plain(bool bilinear, Span_Shade shade, float iz, float diz, const float* az,
                      const float* daz, int count, uint32_t* p) {
    With_Loop(bilinear, shade, [&]<bool Bilinear, Span_Shade Shade>() {
        if constexpr (Shade_Is<Shade, SHADE_RGB, SHADE_OFFSET>)
            Drive_Plain<Bilinear, Shade>(iz, diz, az, daz, count, p);
        else // the wide driver hands over only the shades it draws
            static_assert(Shade_Is<Shade, SHADE_MONO>, "a shade the wide driver may hand over");
    });
}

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
        }
    }
    // The wide offset loops' form, from the table itself, so that they read its weights.
    for (int i = 0; i < 256; i++)
        for (int k = 0; k < 8; k++) OffsetWeights[i][k] = (uint16_t)FilterTable[k / 2][i];
}

void Span_Draw_Bilinear_RGB(float uz, float vz, float rz, float gz, float bz, float invz, int count,
                            uint32_t* first) {
    const float az[5] = {uz, vz, rz, gz, bz};
    Drive<true, SHADE_RGB>(invz, State.fDInvZ, az, State.fDA, count, first);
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
            Drive<true, SHADE_OFFSET>(iz, span->fInvZDx, az, daz, n, first);
        else
            Drive<false, SHADE_OFFSET>(iz, span->fInvZDx, az, daz, n, first);
        return 1;
    }
    if (nLoop != SPAN_LOOP_PLAIN) {
        if (nFilterMode) { // what Span_Draw_Bilinear_RGB reads of the last span
            State.fDInvZ = span->fInvZDx;
            State.fDA[0] = span->fUZDx, State.fDA[1] = span->fVZDx, State.fDA[2] = span->fRZDx;
            State.fDA[3] = span->fGZDx, State.fDA[4] = span->fBZDx;
        }
        Span_Sse2_Drive_RGB(State, nFilterMode != 0, nLoop == SPAN_LOOP_AVX2, span, fx, n, first);
        return 1;
    }
    const float daz[5] = {span->fUZDx, span->fVZDx, span->fRZDx, span->fGZDx, span->fBZDx};
    const float az[5] = {span->fUZ0 + fx * daz[0], span->fVZ0 + fx * daz[1],
                         span->fRZ0 + fx * daz[2], span->fGZ0 + fx * daz[3],
                         span->fBZ0 + fx * daz[4]};
    if (nFilterMode) {
        State.fDInvZ = span->fInvZDx;
        for (int i = 0; i < 5; i++) State.fDA[i] = daz[i];
        Span_Draw_Bilinear_RGB(az[0], az[1], az[2], az[3], az[4], iz, n, first);
    } else {
        Drive<false, SHADE_RGB>(iz, span->fInvZDx, az, daz, n, first);
    }
    return 1;
}

void Span_Loop_Point_RGB(int u, int v, int r, int g, int b, int du, int dv, int dr, int dg, int db,
                         uint32_t* first, uint32_t* end) {
    Direct<false, SHADE_RGB>({u, v, r, g, b, du, dv, dr, dg, db}, first, end);
}

void Span_Loop_Bilinear_RGB(int u, int v, int r, int g, int b, int du, int dv, int dr, int dg,
                            int db, uint32_t* first, uint32_t* end) {
    Direct<true, SHADE_RGB>({u, v, r, g, b, du, dv, dr, dg, db}, first, end);
}

void Span_Loop_Point_Bump(int u, int v, int s, int t, int light, int du, int dv, int ds, int dt,
                          int dlight, uint32_t* first, uint32_t* end) {
    Direct<false, SHADE_OFFSET>({u, v, s, t, light, du, dv, ds, dt, dlight}, first, end);
}

void Span_Loop_Bilinear_Bump(int u, int v, int s, int t, int light, int du, int dv, int ds, int dt,
                             int dlight, uint32_t* first, uint32_t* end) {
    Direct<true, SHADE_OFFSET>({u, v, s, t, light, du, dv, ds, dt, dlight}, first, end);
}

void Span_Loop_Point_Mono(int u, int v, int light, int du, int dv, int dlight, uint32_t* first,
                          uint32_t* end) {
    Direct<false, SHADE_MONO>({u, v, light, du, dv, dlight}, first, end);
}

void Span_Loop_Bilinear_Mono(int u, int v, int light, int du, int dv, int dlight, uint32_t* first,
                             uint32_t* end) {
    Direct<true, SHADE_MONO>({u, v, light, du, dv, dlight}, first, end);
}

int Span_Avx2_Filter_Weights(int8_t out[4][256]) {
    if (Best_Loop() != SPAN_LOOP_AVX2) return 0;
    Span_Avx2_Weights(out);
    return 1;
}

int Span_Use_Loop(int loop) {
    if (loop == SPAN_LOOP_AVX2 && Best_Loop() != SPAN_LOOP_AVX2) return 0;
    if (loop == SPAN_LOOP_SSE2 && !Span_Sse2_Built()) return 0;
    if (loop != SPAN_LOOP_PLAIN && loop != SPAN_LOOP_SSE2 && loop != SPAN_LOOP_AVX2) return 0;
    nLoop = loop;
    return 1;
}
