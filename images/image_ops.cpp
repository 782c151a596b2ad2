#include "images/image.h"
#include "images/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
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

// One pixel of the blend: per channel (s a >> 8) + (d (255 - a) >> 8); the sum stays
// below 256, so no channel carries into the next, and the top byte is 0.
inline uint32_t Blend_Pixel(uint32_t s, uint32_t d, uint32_t alpha) {
    uint32_t a = alpha & 255, b = 255 - a;
    uint32_t rb = (((s & 0xFF00FF) * a) >> 8 & 0xFF00FF) + (((d & 0xFF00FF) * b) >> 8 & 0xFF00FF);
    uint32_t g = (((s & 0xFF00) * a) >> 8 & 0xFF00) + (((d & 0xFF00) * b) >> 8 & 0xFF00);
    return rb | g;
}

// A run of pixels of one row; four at a time in 16-bit lanes where SSE2 is there, with
// the same products and shifts, so the same bytes.
void Blend_Run(uint32_t* dst, const uint32_t* src, const uint32_t* alpha, int64_t n) {
    int64_t q = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi32(255);
    const __m128i all = _mm_set1_epi16(255), colour = _mm_set1_epi32(0x00FFFFFF);
    for (; q + 4 <= n; q += 4) {
        __m128i a = _mm_and_si128(_mm_loadu_si128((const __m128i*)(alpha + q)), low);
        a = _mm_or_si128(a, _mm_slli_epi32(a, 16)); // a in both 16-bit halves of a pixel
        const __m128i a_lo = _mm_unpacklo_epi32(a, a), a_hi = _mm_unpackhi_epi32(a, a);
        const __m128i s = _mm_loadu_si128((const __m128i*)(src + q));
        const __m128i d = _mm_loadu_si128((__m128i*)(dst + q));
        auto half = [&](__m128i s16, __m128i d16, __m128i a16) {
            const __m128i b16 = _mm_sub_epi16(all, a16);
            return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, a16), 8),
                                 _mm_srli_epi16(_mm_mullo_epi16(d16, b16), 8));
        };
        const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), a_lo);
        const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), a_hi);
        _mm_storeu_si128((__m128i*)(dst + q), _mm_and_si128(_mm_packus_epi16(lo, hi), colour));
    }
#endif
    for (; q < n; q++) dst[q] = Blend_Pixel(src[q], dst[q], alpha[q]);
}

} // namespace

void Image_Blend_Masked(uint32_t* frame, int x, int y, const Image* image, const Image* mask,
                        int sx, int sy, int width, int height) {
    if (!frame || !image || !mask || !image->pPixels || !mask->pPixels) return;
    // Clip the rectangle (in 64 bits, so no sum overflows) to the image, the mask and the
    // frame; a rectangle inside all three is drawn whole.
    int64_t q0 = std::max<int64_t>({0, -int64_t(sx), -int64_t(x)});
    int64_t r0 = std::max<int64_t>({0, -int64_t(sy), -int64_t(y)});
    int64_t q1 = std::min<int64_t>({width, int64_t(image->nWidth) - sx, int64_t(mask->nWidth) - sx,
                                    int64_t(Screen.nWidth) - x});
    int64_t r1 = std::min<int64_t>({height, int64_t(image->nHeight) - sy,
                                    int64_t(mask->nHeight) - sy, int64_t(Screen.nHeight) - y});
    for (int64_t r = r0; r < r1; r++) {
        const uint32_t* src = image->pPixels + (sy + r) * image->nWidth + sx;
        const uint32_t* alpha = mask->pPixels + (sy + r) * mask->nWidth + sx;
        uint32_t* dst = frame + (y + r) * Screen.nWidth + x;
        // The image and mask rows a few ahead: the hardware does not follow the stride.
        constexpr int64_t kAhead = 4;
        if (r + kAhead < r1)
            for (int64_t q = q0; q < q1; q += 16) {
                __builtin_prefetch(src + kAhead * image->nWidth + q);
                __builtin_prefetch(alpha + kAhead * mask->nWidth + q);
            }
        if (q1 > q0) Blend_Run(dst + q0, src + q0, alpha + q0, q1 - q0);
    }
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
