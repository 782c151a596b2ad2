// The span loops four pixels at a time, in SSE2 (every x86-64 processor has it): the same
// values at every pixel as the plain loops, the addresses and the lighting of four pixels
// worked out at once and the tables read pixel by pixel.
#include "render/span_loops.h"

#if defined(__SSE2__)
#include "render/record_lanes.h"
#include "render/span_wide.h"

namespace {

// Four pixels' values of one quantity: a, a + d, a + 2d, a + 3d, wrapping like the
// plain loops' 32-bit steps.
inline __m128i Ramp4(uint32_t a, uint32_t d) {
    return _mm_setr_epi32((int)a, (int)(a + d), (int)(a + 2 * d), (int)(a + 3 * d));
}

inline __m128i Step4(uint32_t d) {
    return _mm_set1_epi32((int)(4 * d));
}

// The texel index of four pixels.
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

// The filter index and the offset-map cell of four pixels.
inline __m128i Filter_Index4(__m128i u, __m128i v) {
    return _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(u, 12), Splat(15)),
                         _mm_and_si128(_mm_srli_epi32(v, 8), Splat(0xF0)));
}

inline __m128i Offset_Cell4(__m128i s, __m128i t) {
    return _mm_or_si128(_mm_and_si128(_mm_srli_epi32(t, 8), Splat(0xFF00)),
                        _mm_and_si128(_mm_srli_epi32(s, 16), Splat(255)));
}

// Light level of four 8.16 lights; Unsaturated as in the plain loops.
template <bool Unsaturated> inline __m128i Light_Level4(__m128i l) {
    const __m128i x = _mm_srli_epi32(l, 16);
    return Unsaturated ? _mm_and_si128(x, Splat(255)) : x;
}

// Each channel of four colours times its light, >> 8, the levels at most 255: red and
// blue are multiplied in the two 16-bit halves of each lane, green in the low half after
// a shift; every product fits 16 bits.
inline __m128i Light_RGB4(__m128i c, __m128i lr, __m128i lg, __m128i lb) {
    const __m128i rb = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(c, Splat(0x00FF00FF)),
                                                      _mm_or_si128(lb, _mm_slli_epi32(lr, 16))),
                                      8);
    const __m128i g = _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(c, 8), lg), Splat(0xFF00));
    return _mm_or_si128(rb, g);
}

// The four weighted cells of an offset-map entry's bilinear sum in the lanes of one
// vector: each lane's two 7-bit halves are weighted in 16-bit halves, where nothing
// crosses from one into the other, which is what the masks of the plain form keep.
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

// The offsets of four pixels from their weighted cells: the lanes of each are summed by
// transposing, then the halves are joined.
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

inline __m128i Gather4(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3) {
    return _mm_setr_epi32((int)c0, (int)c1, (int)c2, (int)c3);
}

// A bilinear texel whose right and lower neighbours lie inside the level, so that none
// of them wraps: row and below are the texel's row and the next.
inline uint32_t Bilinear_Inside(const uint16_t* row, const uint16_t* below, const Shade_Ramp* pal,
                                size_t i, size_t f) {
    return Bilinear_Of(pal, row[i], row[i + 1], below[i], below[i + 1], (uint32_t)f);
}

// The bilinear texels of four pixels at the texels index, weights at filter. Only texels
// in the level's last row have neighbours that wrap; a group with none leaves the masks
// out.
__attribute__((always_inline)) inline __m128i Bilinear4(const Wide_Span& c, __m128i index,
                                                        __m128i filter) {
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

// Each value of a group of four pixels, and its change from one group to the next.
template <int N> struct Ramps {
    __m128i at[N];
    __m128i step[N];
};

template <int N> inline void Ramps_Of(const uint32_t* a, const uint32_t* d, Ramps<N>& r) {
    for (int i = 0; i < N; i++) r.at[i] = Ramp4(a[i], d[i]), r.step[i] = Step4(d[i]);
}

// The texels' colours of four pixels from their values x, for one texel fetch and shade;
// what it reads of the span is taken once per run of groups.
template <bool Bilinear, Span_Shade Shade> struct Fetch4 {
    const Wide_Span& c;
    const Shade_Ramp* pal;
    const uint16_t* tex;
    const int* map;
    uint32_t m;
    explicit Fetch4(const Wide_Span& span)
        : c(span), pal(span.s.pPalette), tex(span.s.pTexels), map(span.s.pOffsetMap),
          m((uint32_t)span.s.nMaskSize) {}

    __attribute__((always_inline)) __m128i At(__m128i u, __m128i v, __m128i s, __m128i t) const {
        const __m128i index = c.index(u, v);
        if constexpr (Shade_Is<Shade, SHADE_RGB, SHADE_MONO>) {
            if constexpr (Bilinear) return Bilinear4(c, index, Filter_Index4(u, v));
            const Lanes i(index);
            return Gather4(pal[tex[i[0]]].entry[15], pal[tex[i[1]]].entry[15],
                           pal[tex[i[2]]].entry[15], pal[tex[i[3]]].entry[15]);
        } else if constexpr (Shade == SHADE_OFFSET && Bilinear) {
            const Lanes cell(Offset_Cell4(s, t)), f(Filter_Index4(s, t));
            const int* at = c.s.pOffsetMap;
            const __m128i offset = Offset_Bilinear4(
                Offset_Weighted(at, cell[0], f[0]), Offset_Weighted(at, cell[1], f[1]),
                Offset_Weighted(at, cell[2], f[2]), Offset_Weighted(at, cell[3], f[3]));
            return Bilinear4(c, _mm_and_si128(_mm_add_epi32(offset, index), Splat((int)m)),
                             Filter_Index4(u, v));
        } else {
            static_assert(Shade_Is<Shade, SHADE_OFFSET>, "a shade without its texel fetch");
            const Lanes i(index), cell(Offset_Cell4(s, t));
            return Gather4(pal[tex[((uint32_t)map[cell[0]] + i[0]) & m]].entry[15],
                           pal[tex[((uint32_t)map[cell[1]] + i[1]) & m]].entry[15],
                           pal[tex[((uint32_t)map[cell[2]] + i[2]) & m]].entry[15],
                           pal[tex[((uint32_t)map[cell[3]] + i[3]) & m]].entry[15]);
        }
    }
};

// groups groups of four pixels from the ramps w, which it leaves at the group after its
// last. Flat: the light level is the same at every pixel drawn, so the lights are not
// stepped.
template <bool Bilinear, Span_Shade Shade, bool Unsaturated, bool Flat>
__attribute__((always_inline)) inline void Wide(const Wide_Span& c, Ramps<Span_Values<Shade>::N>& w,
                                                uint32_t* p, int groups) {
    using V = Span_Values<Shade>;
    const Fetch4<Bilinear, Shade> fetch(c);
    // In named locals: the stores could reach w, so its steps would be read again at every
    // group, and an array of them is not always kept in registers once inlined.
    const auto at = [&](int i) { return i < V::N ? w.at[i] : _mm_setzero_si128(); };
    const auto step = [&](int i) { return i < V::N ? w.step[i] : _mm_setzero_si128(); };
    __m128i x0 = at(0), x1 = at(1), x2 = at(2), x3 = at(3), x4 = at(4);
    const __m128i d0 = step(0), d1 = step(1), d2 = step(2), d3 = step(3), d4 = step(4);
    do {
        const __m128i colour = fetch.At(x0, x1, x2, x3);
        if constexpr (Shade == SHADE_RGB) {
            Store4(p, Light_RGB4(colour, Light_Level4<Unsaturated>(x2),
                                 Light_Level4<Unsaturated>(x3), Light_Level4<Unsaturated>(x4)));
        } else if constexpr (Shade_Is<Shade, SHADE_MONO, SHADE_OFFSET>) {
            const __m128i l = Light_Level4<Unsaturated>(Shade == SHADE_MONO ? x2 : x4);
            Store4(p, Light_RGB4(colour, l, l, l));
        } else {
            static_assert(Shade_Is<Shade>, "a shade without its lighting");
        }
        p += 4;
        x0 = Add(x0, d0), x1 = Add(x1, d1);
        if (!Flat || !V::Is_Light(2)) x2 = Add(x2, d2);
        if (!Flat || !V::Is_Light(3)) x3 = Add(x3, d3);
        if (!Flat || !V::Is_Light(4)) x4 = Add(x4, d4);
    } while (--groups);
    const __m128i x[5] = {x0, x1, x2, x3, x4};
    for (int i = 0; i < V::N; i++) w.at[i] = x[i];
}

// The divide driver with the five values of a divide point side by side: lanes 0 to 3 of
// the first vector and lane 0 of the second. Where every value that is not a light lies
// within +-2^30, the 32-bit truncation is the 64-bit one and the difference of two
// values is exact in 32 bits; past that, the plain driver takes the span over from the
// block it has reached, and draws the same.
template <bool Bilinear, Span_Shade Shade> struct Wide_Driver {
    using V = Span_Values<Shade>;
    static_assert(V::N == 5, "the wide driver steps five values");

    // Lanes of the first vector that hold lights.
    static __m128 Light_Lanes() {
        return _mm_castsi128_ps(_mm_setr_epi32(-(int)V::Is_Light(0), -(int)V::Is_Light(1),
                                               -(int)V::Is_Light(2), -(int)V::Is_Light(3)));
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
        Span_Drive_Plain(Bilinear, Shade, iz, diz, az, daz, n, p);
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
        if (Flat && V::Is_Light(2) && V::Is_Light(3)) {
            w.at[2] = _mm_shuffle_epi32(s0, 0xAA), w.at[3] = _mm_shuffle_epi32(s0, 0xFF);
            w.step[2] = w.step[3] = _mm_setzero_si128();
        } else {
            const __m128i t2 = _mm_unpackhi_epi32(s0, p1), t3 = _mm_unpackhi_epi32(p2, p3);
            w.at[2] = _mm_unpacklo_epi64(t2, t3), w.at[3] = _mm_unpackhi_epi64(t2, t3);
            w.step[2] = _mm_shuffle_epi32(e0, 0xAA), w.step[3] = _mm_shuffle_epi32(e0, 0xFF);
        }
        if (Flat && V::Is_Light(4)) {
            w.at[4] = _mm_shuffle_epi32(s1, 0x00);
            w.step[4] = _mm_setzero_si128();
        } else {
            const __m128i q1 = Add(s1, d1), q2 = Add(q1, d1), q3 = Add(q2, d1);
            w.at[4] = _mm_unpacklo_epi64(_mm_unpacklo_epi32(s1, q1), _mm_unpacklo_epi32(q2, q3));
            w.step[4] = _mm_shuffle_epi32(_mm_slli_epi32(d1, 2), 0x00);
        }
        const int groups = count >> 2;
        if (groups) Wide<Bilinear, Shade, false, Flat>(c, w, p, groups);
        if (const int rest = count & 3) {
            alignas(16) uint32_t last[4];
            Wide<Bilinear, Shade, false, Flat>(c, w, last, 1);
            p += 4 * groups;
            for (int i = 0; i < rest; i++) p[i] = last[i];
        }
    }

    static void Block(const Wide_Span& c, __m128i s0, __m128i s1, __m128i e0, __m128i e1,
                      __m128i d0, __m128i d1, int count, uint32_t* p) {
        if (Same_Levels<Shade>(s0, s1, e0, e1))
            Block<true>(c, s0, s1, d0, d1, count, p);
        else
            Block<false>(c, s0, s1, d0, d1, count, p);
    }

    // Divide points are worked out for a run of blocks before any of them is drawn, so
    // that the divides overlap one another and the drawing.
    static constexpr int kRun = 48;

    // Draws count pixels from the values at the first pixel and their changes per pixel,
    // in the lanes of the divide points.
    static void Draw(const Span_State& state, bool avx2, float iz, float diz, __m128 a0, __m128 a1,
                     __m128 d0, __m128 d1, int count, uint32_t* p) {
        const __m128 sixteen = _mm_set1_ps(16.0f);
        const __m128 d0_16 = _mm_mul_ps(d0, sixteen), d1_16 = _mm_mul_ps(d1, sixteen);
        const float diz16 = diz * 16.0f;
        // Lanes 0 to 3 and lane 0 of the values at each divide point of the run.
        __m128i at[kRun + 2][2];
        if (!Fix(65536.0f / iz, a0, a1, &at[0][0], &at[0][1])) {
            Fallback(iz, diz, a0, a1, d0, d1, count, p);
            return;
        }
        const Wide_Span c(state);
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
            if constexpr (Shade == SHADE_RGB) {
                if (avx2) {
                    Span_Avx2_Run(state, Bilinear, at, j, end ? rest : 0, p);
                    if (end) return;
                    k = j, p += 16 * j;
                }
            } else {
                static_assert(Shade_Is<Shade, SHADE_OFFSET>, "a shade the AVX2 blocks may draw");
            }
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

} // namespace

void Span_Sse2_Drive(const Span_State& s, bool bilinear, Span_Shade shade, bool avx2, float iz,
                     float diz, const float* az, const float* daz, int count, uint32_t* p) {
    With_Loop(bilinear, shade, [&]<bool Bilinear, Span_Shade Shade>() {
        if constexpr (Shade_Is<Shade, SHADE_RGB, SHADE_OFFSET>)
            Wide_Driver<Bilinear, Shade>::Draw(s, avx2, iz, diz, _mm_loadu_ps(az),
                                               _mm_set_ss(az[4]), _mm_loadu_ps(daz),
                                               _mm_set_ss(daz[4]), count, p);
        else // no span is drawn with one light: the mono loops are called directly only
            static_assert(Shade_Is<Shade, SHADE_MONO>, "a shade of the spans the drivers draw");
    });
}

namespace {

// The driver inlined whole, the span's values read straight from the record: RGB spans
// are the most, and many are short.
template <bool Bilinear>
__attribute__((flatten)) void Drive_RGB(const Span_State& s, bool avx2, const Span* span, float x,
                                        int count, uint32_t* p) {
    __m128 a0, a1, d0, d1;
    Span_Load_UVRGB(*span, &a0, &a1, &d0, &d1);
    const __m128 vx = _mm_set1_ps(x);
    Wide_Driver<Bilinear, SHADE_RGB>::Draw(s, avx2, span->fInvZ0 + x * span->fInvZDx, span->fInvZDx,
                                           _mm_add_ps(a0, _mm_mul_ps(vx, d0)),
                                           _mm_add_ss(a1, _mm_mul_ss(vx, d1)), d0, d1, count, p);
}

} // namespace

void Span_Sse2_Drive_RGB(const Span_State& s, bool bilinear, bool avx2, const Span* span, float x,
                         int count, uint32_t* p) {
    if (bilinear)
        Drive_RGB<true>(s, avx2, span, x, count, p);
    else
        Drive_RGB<false>(s, avx2, span, x, count, p);
}

void Span_Sse2_Groups(const Span_State& s, bool bilinear, Span_Shade shade, const uint32_t* a,
                      const uint32_t* d, uint32_t* p, int groups) {
    const Wide_Span c(s);
    With_Loop(bilinear, shade, [&]<bool Bilinear, Span_Shade Shade>() {
        Ramps<Span_Values<Shade>::N> w;
        Ramps_Of(a, d, w);
        Wide<Bilinear, Shade, true, false>(c, w, p, groups);
    });
}

int Span_Sse2_Built() {
    return 1;
}

#else
// No SSE2 in this build: the plain loops draw everything, and these are never chosen.
void Span_Sse2_Drive(const Span_State&, bool, Span_Shade, bool, float, float, const float*,
                     const float*, int, uint32_t*) {}
void Span_Sse2_Drive_RGB(const Span_State&, bool, bool, const Span*, float, int, uint32_t*) {}
void Span_Sse2_Groups(const Span_State&, bool, Span_Shade, const uint32_t*, const uint32_t*,
                      uint32_t*, int) {}
int Span_Sse2_Built() {
    return 0;
}
#endif
