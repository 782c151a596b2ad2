#include "common/cpu.h"
#include "images/image.h"
#include "images/image_testing.h"
#include "images/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if QV_HAVE_AVX2
#include <immintrin.h>
#endif

Screen_Size Screen;

namespace {

uint32_t Average(uint32_t a, uint32_t b) {
    uint32_t r = (((a >> 16) & 255) + ((b >> 16) & 255)) >> 1;
    uint32_t g = (((a >> 8) & 255) + ((b >> 8) & 255)) >> 1;
    uint32_t bl = ((a & 255) + (b & 255)) >> 1;
    return r << 16 | g << 8 | bl;
}

} // namespace

void Image_Swap_RB(Image* image) {
    if (!image || !image->pPixels) return;
    size_t count = size_t(image->nWidth) * size_t(image->nHeight);
    uint32_t* p = image->pPixels;
    for (size_t i = 0; i < count; i++)
        p[i] = (p[i] & 255) << 16 | (p[i] & 0xFF00) | ((p[i] >> 16) & 255);
}

Image* Image_Resize(Image* source, int w, int h) {
    if (!source || !source->pPixels) return nullptr;
    if (source->nWidth == w && source->nHeight == h) return source;
    // The resampling reads two columns and two rows of the source.
    if (source->nWidth < 2 || source->nHeight < 2) return nullptr;
    Image* result = Image_Create(w, h);
    if (!result) return nullptr;

    uint32_t* S = source->pPixels;
    const int64_t W0 = source->nWidth;
    int cw = source->nWidth, ch = source->nHeight;

    // Halving stops at 2 pixels (only a target of 1 would go further) for the same reason.
    while (cw > 1.5 * w && cw >= 4) {
        for (int y = 0; y < ch; y++) {
            uint32_t* row = S + y * W0;
            for (int k = 0; k < cw / 2; k++) row[k] = Average(row[2 * k], row[2 * k + 1]);
        }
        cw /= 2;
    }
    while (ch > 1.5 * h && ch >= 4) {
        for (int x = 0; x < cw; x++)
            for (int k = 0; k < ch / 2; k++)
                S[k * W0 + x] = Average(S[2 * k * W0 + x], S[(2 * k + 1) * W0 + x]);
        ch /= 2;
    }

    const double xs = double(cw) / w, ys = double(ch) / h;
    const uint32_t masks[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    double sx = 0;
    for (int i = 0; i < w; i++) {
        double sy = 0;
        for (int j = 0; j < h; j++) {
            double fx = sx - std::floor(sx), fy = sy - std::floor(sy);
            if (sx > cw - 2) sx = cw - 2;
            if (sy > ch - 2) sy = ch - 2;
            int64_t ix = int64_t(sx), iy = int64_t(sy), iy1 = int64_t(sy + 1);
            uint32_t p00 = S[iy * W0 + ix], p01 = S[iy1 * W0 + ix];
            uint32_t p10 = S[iy * W0 + ix + 1], p11 = S[iy1 * W0 + ix + 1];
            double w00 = (1 - fx) * (1 - fy), w01 = (1 - fx) * fy;
            double w10 = fx * (1 - fy), w11 = fx * fy;
            uint32_t out = 0;
            for (uint32_t m : masks) {
                double sum = w00 * (p00 & m) + w01 * (p01 & m) + w10 * (p10 & m) + w11 * (p11 & m);
                out |= uint32_t(sum) & m;
            }
            result->pPixels[int64_t(j) * w + i] = out;
            sy += ys;
        }
        sx += xs;
    }
    Image_Free(source);
    return result;
}

namespace {

// The blend of a pixel is per channel (s a >> 8) + (d (255 - a) >> 8), a the mask's low
// byte; the sum stays below 256, so no channel carries into the next. It comes in two
// halves.

// The image's half, with 255 - a in the top byte.
inline uint32_t Premultiply_Pixel(uint32_t s, uint32_t alpha) {
    uint32_t a = alpha & 255;
    return (((s & 0xFF00FF) * a) >> 8 & 0xFF00FF) | (((s & 0xFF00) * a) >> 8 & 0xFF00) |
           (255 - a) << 24;
}

// The frame's half added to a premultiplied pixel.
inline uint32_t Blend_Premultiplied_Pixel(uint32_t p, uint32_t d) {
    uint32_t b = p >> 24;
    return (p & 0xFFFFFF) +
           ((((d & 0xFF00FF) * b) >> 8 & 0xFF00FF) | (((d & 0xFF00) * b) >> 8 & 0xFF00));
}

// The whole blend of one pixel; the top byte is 0.
inline uint32_t Blend_Pixel(uint32_t s, uint32_t d, uint32_t alpha) {
    return Blend_Premultiplied_Pixel(Premultiply_Pixel(s, alpha), d);
}

// A run of pixels of one row, by the mask: the blend of the image and the mask as they
// were loaded, for when no premultiplied copy could be made.
void Blend_Run(uint32_t* dst, const uint32_t* src, const uint32_t* alpha, int64_t n) {
    for (int64_t q = 0; q < n; q++) dst[q] = Blend_Pixel(src[q], dst[q], alpha[q]);
}

// The rectangle of a blend inside the frame and every source: columns [q0, q1) and rows
// [r0, r1) of it, in 64 bits so that no sum overflows. A rectangle inside them all is
// drawn whole.
struct Blend_Rect {
    int64_t q0, q1, r0, r1;
};

Blend_Rect Clip(int x, int y, int sx, int sy, int width, int height, int source_w, int source_h) {
    Blend_Rect c;
    c.q0 = std::max<int64_t>({0, -int64_t(sx), -int64_t(x)});
    c.r0 = std::max<int64_t>({0, -int64_t(sy), -int64_t(y)});
    c.q1 = std::min<int64_t>({width, int64_t(source_w) - sx, int64_t(Screen.nWidth) - x});
    c.r1 = std::min<int64_t>({height, int64_t(source_h) - sy, int64_t(Screen.nHeight) - y});
    return c;
}

// The source rows a few ahead: the hardware does not follow the stride.
constexpr int64_t kAhead = 4;
inline void Prefetch_Row(const uint32_t* row, int64_t n) {
    for (int64_t q = 0; q < n; q += 16) __builtin_prefetch(row + q);
}

// The clipped rectangle of a premultiplied blend: n pixels a row from the first pixel of
// each.
struct Blend_Rows {
    uint32_t* dst;
    const uint32_t* src;
    int64_t dst_stride, src_stride, n, rows;
};

int g_Loop = -1; // a Blend_Loop once chosen

int Best_Loop() {
    if (Cpu_Has_Avx2()) return BLEND_AVX2;
#if defined(__SSE2__)
    return BLEND_SSE2;
#else
    return BLEND_PLAIN;
#endif
}

// Four premultiplied pixels at a time where SSE2 is there: the frame's half added in
// 16-bit lanes (the top lane may saturate; it is cleared).
void Premultiplied_Rows(const Blend_Rows& b, int loop) {
    for (int64_t r = 0; r < b.rows; r++) {
        uint32_t* dst = b.dst + r * b.dst_stride;
        const uint32_t* src = b.src + r * b.src_stride;
        if (r + kAhead < b.rows) Prefetch_Row(src + kAhead * b.src_stride, b.n);
        int64_t q = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), colour = _mm_set1_epi32(0x00FFFFFF);
        if (loop != BLEND_PLAIN)
            for (; q + 4 <= b.n; q += 4) {
                const __m128i p = _mm_loadu_si128((const __m128i*)(src + q));
                const __m128i d = _mm_loadu_si128((const __m128i*)(dst + q));
                __m128i f = _mm_srli_epi32(p, 24);
                f = _mm_or_si128(f, _mm_slli_epi32(f, 16)); // 255 - a in both halves
                auto half = [&](__m128i p16, __m128i d16, __m128i f16) {
                    return _mm_add_epi16(p16, _mm_srli_epi16(_mm_mullo_epi16(d16, f16), 8));
                };
                const __m128i lo = half(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(d, zero),
                                        _mm_unpacklo_epi32(f, f));
                const __m128i hi = half(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(d, zero),
                                        _mm_unpackhi_epi32(f, f));
                _mm_storeu_si128((__m128i*)(dst + q),
                                 _mm_and_si128(_mm_packus_epi16(lo, hi), colour));
            }
#endif
        (void)loop;
        for (; q < b.n; q++) dst[q] = Blend_Premultiplied_Pixel(src[q], dst[q]);
    }
}

#if QV_HAVE_AVX2

// Eight at a time in AVX2: one shuffle spreads 255 - a over a pixel's lanes; the
// unpacks and the pack work within each 128-bit half, so the pixels keep their order.
// The last 8 of a row are worked out first, from the frame as it was, and stored last:
// they cover the rest whatever the width, and the pixels they share with the loop's last
// group get the same bytes.
QV_TARGET_AVX2 void Premultiplied_Rows_AVX2(const Blend_Rows& b) {
    const __m256i zero = _mm256_setzero_si256(), colour = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i spread_lo =
        _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3, -1, 3,
                         -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i spread_hi = _mm256_add_epi8(spread_lo, _mm256_set1_epi16(8));
    auto blend = [&](const uint32_t* src, const uint32_t* dst) QV_TARGET_AVX2 {
        const __m256i p = _mm256_loadu_si256((const __m256i*)src);
        const __m256i d = _mm256_loadu_si256((const __m256i*)dst);
        auto half = [&](__m256i p16, __m256i d16, __m256i f16) QV_TARGET_AVX2 {
            return _mm256_add_epi16(p16, _mm256_srli_epi16(_mm256_mullo_epi16(d16, f16), 8));
        };
        const __m256i lo = half(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi8(d, zero),
                                _mm256_shuffle_epi8(p, spread_lo));
        const __m256i hi = half(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi8(d, zero),
                                _mm256_shuffle_epi8(p, spread_hi));
        return _mm256_and_si256(_mm256_packus_epi16(lo, hi), colour);
    };
    const int64_t t = b.n - 8;
    for (int64_t r = 0; r < b.rows; r++) {
        uint32_t* dst = b.dst + r * b.dst_stride;
        const uint32_t* src = b.src + r * b.src_stride;
        if (r + kAhead < b.rows) Prefetch_Row(src + kAhead * b.src_stride, b.n);
        if (t < 0) {
            for (int64_t q = 0; q < b.n; q++) dst[q] = Blend_Premultiplied_Pixel(src[q], dst[q]);
            continue;
        }
        const __m256i tail = blend(src + t, dst + t);
        for (int64_t q = 0; q < t; q += 8)
            _mm256_storeu_si256((__m256i*)(dst + q), blend(src + q, dst + q));
        _mm256_storeu_si256((__m256i*)(dst + t), tail);
    }
}
#endif

} // namespace

void Image_Blend_Masked(uint32_t* frame, int x, int y, const Image* image, const Image* mask,
                        int sx, int sy, int width, int height) {
    if (!frame || !image || !mask || !image->pPixels || !mask->pPixels) return;
    const Blend_Rect c = Clip(x, y, sx, sy, width, height, std::min(image->nWidth, mask->nWidth),
                              std::min(image->nHeight, mask->nHeight));
    for (int64_t r = c.r0; r < c.r1; r++) {
        const uint32_t* src = image->pPixels + (sy + r) * image->nWidth + sx;
        const uint32_t* alpha = mask->pPixels + (sy + r) * mask->nWidth + sx;
        uint32_t* dst = frame + (y + r) * Screen.nWidth + x;
        if (r + kAhead < c.r1 && c.q1 > c.q0) {
            Prefetch_Row(src + kAhead * image->nWidth + c.q0, c.q1 - c.q0);
            Prefetch_Row(alpha + kAhead * mask->nWidth + c.q0, c.q1 - c.q0);
        }
        if (c.q1 > c.q0) Blend_Run(dst + c.q0, src + c.q0, alpha + c.q0, c.q1 - c.q0);
    }
}

Image* Image_Premultiply(const Image* image, const Image* mask) {
    if (!image || !mask || !image->pPixels || !mask->pPixels) return nullptr;
    const int w = std::min(image->nWidth, mask->nWidth);
    const int h = std::min(image->nHeight, mask->nHeight);
    Image* out = Image_Create(w, h);
    if (!out) return nullptr;
    for (int64_t y = 0; y < h; y++)
        for (int64_t x = 0; x < w; x++)
            out->pPixels[y * w + x] = Premultiply_Pixel(image->pPixels[y * image->nWidth + x],
                                                        mask->pPixels[y * mask->nWidth + x]);
    return out;
}

void Image_Blend_Premultiplied(uint32_t* frame, int x, int y, const Image* premultiplied, int sx,
                               int sy, int width, int height) {
    if (!frame || !premultiplied || !premultiplied->pPixels) return;
    const Blend_Rect c =
        Clip(x, y, sx, sy, width, height, premultiplied->nWidth, premultiplied->nHeight);
    if (c.q1 <= c.q0 || c.r1 <= c.r0) return;
    const int64_t stride = premultiplied->nWidth;
    const Blend_Rows b{frame + (y + c.r0) * Screen.nWidth + x + c.q0,
                       premultiplied->pPixels + (sy + c.r0) * stride + sx + c.q0,
                       Screen.nWidth,
                       stride,
                       c.q1 - c.q0,
                       c.r1 - c.r0};
    if (g_Loop < 0) g_Loop = Best_Loop();
#if QV_HAVE_AVX2
    if (g_Loop == BLEND_AVX2) return Premultiplied_Rows_AVX2(b);
#endif
    Premultiplied_Rows(b, g_Loop);
}

int Image_Blend_Use(int loop) {
    if (loop == BLEND_AVX2 && Best_Loop() != BLEND_AVX2) return 0;
#if !defined(__SSE2__)
    if (loop == BLEND_SSE2) return 0;
#endif
    g_Loop = loop;
    return 1;
}

Image* Image_Fit_Screen(Image* image) {
    Image* scaled = Image_Resize(image, Screen.nWidth, Screen.nHeight);
    if (!scaled) {
        Image_Free(image);
        return nullptr;
    }
    Image_Swap_RB(scaled);
    return scaled;
}
