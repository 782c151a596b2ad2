// What the span drawer's files share: the state of the span being drawn, the plain texel
// and light forms every loop kind builds on, and the entry points of the vector loops,
// each defined in the file of its instruction set (where the build has none, stubs that
// are never chosen).
#pragma once

#include <cstdint>

#include "images/texture.h"
#include "render/span.h"
#include "render/span_draw.h"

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

// How a loop lights its texels: three lights; one; one over an offset-mapped texel.
enum Span_Shade { SHADE_RGB, SHADE_MONO, SHADE_OFFSET };

// Per filter index, the four weights of FilterTable each in both 16-bit halves of its
// lane, for the wide offset loops; copied from FilterTable once it is built.
alignas(16) extern uint16_t OffsetWeights[256][8];

// The plain divide driver (the reference), which the wide driver hands a span over to
// where its 32-bit steps would not be exact; for the RGB and offset shades.
void Span_Drive_Plain(bool bilinear, Span_Shade shade, float iz, float diz, const float* az,
                      const float* daz, int count, uint32_t* p);

// The SSE2 divide driver, four pixels at a time, taking the AVX2 blocks of the RGB loops
// where avx2 is set; for the RGB and offset shades. The RGB one reads the span's values
// straight from the record.
void Span_Sse2_Drive(const Span_State& s, bool bilinear, Span_Shade shade, bool avx2, float iz,
                     float diz, const float* az, const float* daz, int count, uint32_t* p);
void Span_Sse2_Drive_RGB(const Span_State& s, bool bilinear, bool avx2, const Span* span, float x,
                         int count, uint32_t* p);
// groups groups of four pixels of a loop called directly, its lights unsaturated.
void Span_Sse2_Groups(const Span_State& s, bool bilinear, Span_Shade shade, const uint32_t* a,
                      const uint32_t* d, uint32_t* p, int groups);
// 1 where the build has the SSE2 loops; the AVX2 blocks (the processor is asked apart).
int Span_Sse2_Built();
int Span_Avx2_Built();
// The filter weights the AVX2 blocks work out, in the layout of FilterTable.
void Span_Avx2_Weights(int8_t out[4][256]);

// What follows is internal to each file that includes it: the vector files are built
// for other instruction sets, and a shared copy could be taken for another's callers.
namespace {

// The last branch of a chain over the shades names the shades it is for, so that a shade
// no branch names does not compile: else static_assert(Shade_Is<Shade, ...>, ...).
template <Span_Shade Shade, Span_Shade... Of> constexpr bool Shade_Is = ((Shade == Of) || ...);

// The values a loop steps, in the order of its driver: RGB u, v, r, g, b; offset u, v,
// s, t, light; mono u, v, light. LIGHT0 and LIGHTS say which of them are lights. A shade
// without its own row here does not compile.
template <int Count, int Light0, int Lights> struct Span_Values_Of {
    static constexpr int N = Count;
    static constexpr int LIGHT0 = Light0;
    static constexpr int LIGHTS = Lights;
    static constexpr bool Is_Light(int i) { return i >= LIGHT0 && i < LIGHT0 + LIGHTS; }
};
template <Span_Shade Shade> struct Span_Values;
template <> struct Span_Values<SHADE_RGB> : Span_Values_Of<5, 2, 3> {};
template <> struct Span_Values<SHADE_MONO> : Span_Values_Of<3, 2, 1> {};
template <> struct Span_Values<SHADE_OFFSET> : Span_Values_Of<5, 4, 1> {};

// Runs f.template operator()<Bilinear, Shade>() for the loop that bilinear and shade name,
// so that an entry point takes the loop as values and draws with it as constants. The
// switch has no default: a shade it does not name is an error (-Wswitch).
template <class F> inline void With_Loop(bool bilinear, Span_Shade shade, F&& f) {
    switch (shade) {
    case SHADE_RGB:
        bilinear ? f.template operator()<true, SHADE_RGB>()
                 : f.template operator()<false, SHADE_RGB>();
        return;
    case SHADE_MONO:
        bilinear ? f.template operator()<true, SHADE_MONO>()
                 : f.template operator()<false, SHADE_MONO>();
        return;
    case SHADE_OFFSET:
        bilinear ? f.template operator()<true, SHADE_OFFSET>()
                 : f.template operator()<false, SHADE_OFFSET>();
        return;
    }
}

// The filtered colour from the palette indices of a texel (t0), its right neighbour (t1),
// the texel below (t2) and below right (t3), weights at f = fu + 16 x fv.
inline uint32_t Bilinear_Of(const Shade_Ramp* pal, uint32_t t0, uint32_t t1, uint32_t t2,
                            uint32_t t3, uint32_t f) {
    return pal[t0].entry[(uint8_t)FilterTable[0][f]] + pal[t1].entry[(uint8_t)FilterTable[1][f]] +
           pal[t2].entry[(uint8_t)FilterTable[2][f]] + pal[t3].entry[(uint8_t)FilterTable[3][f]];
}

// The filtered colour of the texel at index, its neighbours wrapped into the level.
// Unsigned indices: the addresses need no widening.
inline uint32_t Bilinear_At(const Span_State& s, uint32_t index, uint32_t f) {
    const uint16_t* tex = s.pTexels;
    const uint32_t m = (uint32_t)s.nMaskSize, step = (uint32_t)s.nRowStep;
    return Bilinear_Of(s.pPalette, tex[index], tex[(index + 1) & m], tex[(index + step) & m],
                       tex[(index + step + 1) & m], f);
}

// The colour of a point-sampled texel: entry 15 of its ramp.
inline uint32_t Point_At(const Span_State& s, uint32_t index) {
    return s.pPalette[s.pTexels[index]].entry[15];
}

} // namespace
