#include "tests/images/image_test_util.h"

#include "images/image_testing.h"
#include "images/screen.h"

namespace {

Image* Make(int w, int h, uint32_t (*value)(int x, int y)) {
    Image* image = Image_Create(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) image->pPixels[y * w + x] = value(x, y);
    return image;
}
uint32_t At(const Image* image, int x, int y) {
    return image->pPixels[y * image->nWidth + x];
}
uint32_t Avg(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int s = 0; s <= 16; s += 8) out |= ((((a >> s) & 255) + ((b >> s) & 255)) >> 1) << s;
    return out;
}

TEST(Image_Ops, SwapExchangesRedAndBlueAndClearsTheTopByte) {
    Image_Ptr image(Image_Create(2, 1));
    image->pPixels[0] = 0x80123456;
    image->pPixels[1] = 0xFF0000FF;
    Image_Swap_RB(image.get());
    EXPECT_EQ(image->pPixels[0], 0x00563412u);
    EXPECT_EQ(image->pPixels[1], 0x00FF0000u);
    Image_Swap_RB(nullptr);
}

TEST(Image_Ops, ResizeToItsOwnSizeReturnsTheSameRecord) {
    Image* image = Image_Create(5, 3);
    image->pPixels[7] = 0x123456;
    EXPECT_EQ(Image_Resize(image, 5, 3), image);
    EXPECT_EQ(image->pPixels[7], 0x123456u);
    Image_Free(image);
}

// The source is too small for the resampling, or the target is empty: null, and the
// source is left as it was (and still the caller's to free).
TEST(Image_Ops, ResizeFailsCleanly) {
    struct Case {
        int sw, sh, w, h;
    } cases[] = {{1, 5, 4, 4}, {5, 1, 4, 4}, {1, 1, 2, 2}, {4, 4, 0, 3}, {4, 4, 3, -1}};
    for (const Case& c : cases) {
        Image* image = Image_Create(c.sw, c.sh);
        image->pPixels[0] = 0xABCDEF;
        EXPECT_EQ(Image_Resize(image, c.w, c.h), nullptr) << c.sw << "x" << c.sh;
        EXPECT_EQ(image->nWidth, c.sw);
        EXPECT_EQ(image->pPixels[0], 0xABCDEFu);
        Image_Free(image);
    }
}

// A target of 1 pixel halves no further than 2 pixels: the result is read inside.
TEST(Image_Ops, ResizeToOnePixel) {
    Image* image = Make(3, 7, [](int x, int y) { return uint32_t(x * 40 + y); });
    Image_Ptr out(Image_Resize(image, 1, 1));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->pPixels[0], 0u);
}

// 2 x 2 to 4 x 4, steps 0.5. The fractions are taken before the clamps and the clamped
// positions are walked on: in every column past the first, the clamp of sx at its first
// row leaves the fraction 0 for the rows below, so they blend column 0 alone.
TEST(Image_Ops, ResizeUpByHand) {
    const uint32_t A = 0x102030, B = 0x3050F0, C = 0x70B010, D = 0xF0F0F0;
    Image* image = Image_Create(2, 2);
    image->pPixels[0] = A;
    image->pPixels[1] = B;
    image->pPixels[2] = C;
    image->pPixels[3] = D;
    Image_Ptr out(Image_Resize(image, 4, 4));
    ASSERT_TRUE(out);
    const uint32_t AB = 0x203890, AC = 0x406820; // channel averages, truncated
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
            uint32_t want = y == 0 ? (x == 0 ? A : AB) : AC;
            EXPECT_EQ(At(out.get(), x, y), want) << x << "," << y;
        }
}

// 64 x 48 to 32 x 24 (the 640 x 480 to 320 x 240 case made small): one halving each
// way, then steps of 1.0; the clamps make the last column and row repeat the one before.
TEST(Image_Ops, ResizeHalvesThenResamples) {
    auto value = [](int x, int y) {
        return uint32_t((x * 7) & 255) << 16 | uint32_t((y * 5) & 255) << 8 |
               uint32_t((x * y) & 255);
    };
    Image* image = Make(64, 48, value);
    auto halved = [&](int x, int y) {
        return Avg(Avg(value(2 * x, 2 * y), value(2 * x + 1, 2 * y)),
                   Avg(value(2 * x, 2 * y + 1), value(2 * x + 1, 2 * y + 1)));
    };
    Image_Ptr out(Image_Resize(image, 32, 24));
    ASSERT_TRUE(out);
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 32; x++)
            ASSERT_EQ(At(out.get(), x, y), halved(x < 31 ? x : 30, y < 23 ? y : 22))
                << x << "," << y;
}

// Whether a side is halved shows in the first pixel of alternating black and white
// columns: halved, it is their average.
TEST(Image_Ops, ResizeHalvingDecisions) {
    struct Case {
        int w, h;
        uint32_t first;
    } cases[] = {
        {64, 48, 0x7F7F7F}, // 100 > 96: halved once, then resampled up
        {70, 60, 0x000000}, // 100 is not above 105: not halved
        {25, 20, 0x7F7F7F}, // halved twice
    };
    for (const Case& c : cases) {
        Image* image = Make(100, 80, [](int x, int) { return x % 2 ? 0xFEFEFEu : 0u; });
        Image_Ptr out(Image_Resize(image, c.w, c.h));
        ASSERT_TRUE(out);
        EXPECT_EQ(out->nWidth, c.w);
        EXPECT_EQ(out->nHeight, c.h);
        EXPECT_EQ(out->pPixels[0], c.first) << c.w;
    }
}

class Blend : public ::testing::Test {
protected:
    static constexpr int W = 20, H = 16;
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H, 0x00646464); // 100 each
    void SetUp() override {
        Screen.nWidth = W;
        Screen.nHeight = H;
    }
    // The blend of one channel, written out as the formula.
    static uint32_t Mix(uint32_t s, uint32_t d, uint32_t a) {
        uint32_t out = 0;
        for (int sh = 0; sh <= 16; sh += 8)
            out |= (((s >> sh) & 255) * a / 256 + ((d >> sh) & 255) * (255 - a) / 256) << sh;
        return out;
    }
};

TEST_F(Blend, MaskValues) {
    struct Case {
        uint32_t s, d, a, want;
    } cases[] = {
        {0x00C86400, 0x00123456, 255, 0x00C76300},    // the image, each channel less 1
        {0x00C86400, 0x00FF3400, 0, 0x00FE3300},      // the frame, each channel less 1
        {0x00C8C8C8, 0x00646464, 128, 0x00959595},    // 100 + 49 = 149
        {0xFFC8C8C8, 0xFF646464, 0x3380, 0x00959595}, // only the mask's low byte; top byte 0
    };
    for (const Case& c : cases) {
        Image_Ptr image(Image_Create(1, 1)), mask(Image_Create(1, 1));
        image->pPixels[0] = c.s;
        mask->pPixels[0] = c.a;
        frame[0] = c.d;
        Image_Blend_Masked(frame.data(), 0, 0, image.get(), mask.get(), 0, 0, 1, 1);
        EXPECT_EQ(frame[0], c.want) << std::hex << c.s << " " << c.a;
    }
}

// Rows Screen.nWidth apart: a 13-row rectangle changes exactly 13 rows of the frame.
TEST_F(Blend, RectangleOfThirteenRows) {
    Image_Ptr image(Image_Create(8, 13)), mask(Image_Create(8, 13));
    for (int i = 0; i < 8 * 13; i++) {
        image->pPixels[i] = 0xFFFFFF;
        mask->pPixels[i] = 255;
    }
    Image_Blend_Masked(frame.data(), 3, 2, image.get(), mask.get(), 2, 0, 5, 13);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            bool inside = x >= 3 && x < 8 && y >= 2 && y < 15;
            EXPECT_EQ(frame[y * W + x], inside ? 0xFEFEFEu : 0x646464u) << x << "," << y;
        }
}

// Rectangles reaching past each edge of the frame, the image and the mask: the part
// inside all three is blended, nothing else is read or written.
TEST_F(Blend, ClipsToFrameImageAndMask) {
    struct Case {
        const char* name;
        int x, y, sx, sy, w, h, mask_w, mask_h;
    } cases[] = {
        {"inside", 4, 4, 0, 0, 6, 5, 6, 5},
        {"left edge", -3, 4, 0, 0, 6, 5, 6, 5},
        {"right edge", 17, 4, 0, 0, 6, 5, 6, 5},
        {"top edge", 4, -2, 0, 0, 6, 5, 6, 5},
        {"bottom edge", 4, 14, 0, 0, 6, 5, 6, 5},
        {"all frame edges", -2, -3, 0, 0, 30, 30, 6, 5},
        {"past the image", 4, 4, 3, 2, 6, 5, 6, 5},
        {"before the image", 4, 4, -2, -1, 6, 5, 6, 5},
        {"smaller mask", 4, 4, 0, 0, 6, 5, 4, 3},
        {"wholly outside", 25, 4, 0, 0, 6, 5, 6, 5},
        {"huge offsets", 2147483600, -2147483600, 2147483600, 0, 100, 100, 6, 5},
    };
    for (const Case& c : cases) {
        const int iw = 6, ih = 5;
        Image_Ptr image(Image_Create(iw, ih)), mask(Image_Create(c.mask_w, c.mask_h));
        for (int i = 0; i < iw * ih; i++)
            image->pPixels[i] = 0x00100000u * uint32_t(i + 1) + 0x0402;
        for (int i = 0; i < c.mask_w * c.mask_h; i++) mask->pPixels[i] = uint32_t(40 + i * 7);
        std::vector<uint32_t> want = frame;
        for (int r = 0; r < c.h; r++)
            for (int q = 0; q < c.w; q++) {
                int64_t fx = int64_t(c.x) + q, fy = int64_t(c.y) + r;
                int64_t ix = int64_t(c.sx) + q, iy = int64_t(c.sy) + r;
                if (fx < 0 || fy < 0 || fx >= W || fy >= H || ix < 0 || iy < 0 || ix >= iw ||
                    iy >= ih || ix >= c.mask_w || iy >= c.mask_h)
                    continue;
                uint32_t a = mask->pPixels[iy * c.mask_w + ix] & 255;
                want[fy * W + fx] = Mix(image->pPixels[iy * iw + ix], want[fy * W + fx], a);
            }
        std::vector<uint32_t> got = frame;
        Image_Blend_Masked(got.data(), c.x, c.y, image.get(), mask.get(), c.sx, c.sy, c.w, c.h);
        EXPECT_EQ(got, want) << c.name;
    }
}

// The premultiplied blend in each of its loops against the formula, pixel by pixel: widths
// on both sides of the groups of 4 and 8, rows starting anywhere, rectangles clipped by
// the frame and by the sources, a mask smaller than the image, and a frame whose top bytes
// are set.
TEST_F(Blend, PremultipliedGivesTheBytesOfTheFormulaInEveryLoop) {
    constexpr int FW = 70, FH = 12;
    Screen.nWidth = FW;
    Screen.nHeight = FH;
    struct Case {
        const char* name;
        int x, y, sx, sy, w, h, image_w, image_h, mask_w, mask_h;
    } cases[] = {
        {"one pixel", 5, 3, 2, 1, 1, 1, 60, 9, 60, 9},
        {"three", 1, 0, 7, 2, 3, 4, 60, 9, 60, 9},
        {"seven", 2, 1, 1, 0, 7, 5, 60, 9, 60, 9},
        {"eight", 3, 2, 5, 3, 8, 5, 60, 9, 60, 9},
        {"nine", 0, 0, 0, 0, 9, 9, 60, 9, 60, 9},
        {"thirteen", 11, 4, 3, 1, 13, 6, 60, 9, 60, 9},
        {"seventeen", 6, 5, 30, 2, 17, 7, 60, 9, 60, 9},
        {"a digit's width", 9, 1, 6, 0, 54, 9, 60, 9, 60, 9},
        {"clipped left", -5, 2, 0, 0, 21, 5, 60, 9, 60, 9},
        {"clipped right", 57, 2, 0, 0, 21, 5, 60, 9, 60, 9},
        {"clipped top and bottom", 4, -3, 0, 0, 11, 30, 60, 9, 60, 9},
        {"past the image", 4, 2, 49, 5, 20, 8, 60, 9, 60, 9},
        {"before the image", 4, 2, -3, -2, 15, 8, 60, 9, 60, 9},
        {"smaller mask", 2, 1, 0, 0, 40, 9, 60, 9, 37, 6},
        {"smaller image", 2, 1, 20, 0, 40, 9, 45, 9, 60, 9},
        {"wholly outside", 70, 2, 0, 0, 9, 5, 60, 9, 60, 9},
        {"empty", 3, 3, 0, 0, 0, 4, 60, 9, 60, 9},
        {"huge offsets", 2147483600, -2147483600, 2147483600, 0, 100, 100, 60, 9, 60, 9},
    };
    std::vector<uint32_t> start(FW * FH);
    for (int i = 0; i < FW * FH; i++) start[i] = uint32_t(i) * 2654435761u; // top bytes too
    int loops = 0;
    for (int loop : {BLEND_PLAIN, BLEND_SSE2, BLEND_AVX2}) {
        if (!Image_Blend_Use(loop)) continue;
        loops++;
        for (const Case& c : cases) {
            Image_Ptr image(Image_Create(c.image_w, c.image_h));
            Image_Ptr mask(Image_Create(c.mask_w, c.mask_h));
            for (int i = 0; i < c.image_w * c.image_h; i++)
                image->pPixels[i] = uint32_t(i + 7) * 0x9E3779B9u;
            // Every mask value, 0 and 255 among them, and bits above the low byte.
            for (int i = 0; i < c.mask_w * c.mask_h; i++)
                mask->pPixels[i] = uint32_t(i * 37 % 256) | (i % 3 ? 0xAB1200u : 0u);
            mask->pPixels[0] = 0;
            mask->pPixels[1] = 255;
            std::vector<uint32_t> want = start;
            for (int r = 0; r < c.h; r++)
                for (int q = 0; q < c.w; q++) {
                    int64_t fx = int64_t(c.x) + q, fy = int64_t(c.y) + r;
                    int64_t ix = int64_t(c.sx) + q, iy = int64_t(c.sy) + r;
                    if (fx < 0 || fy < 0 || fx >= FW || fy >= FH || ix < 0 || iy < 0 ||
                        ix >= std::min(c.image_w, c.mask_w) || iy >= std::min(c.image_h, c.mask_h))
                        continue;
                    uint32_t& d = want[fy * FW + fx];
                    d = Mix(image->pPixels[iy * c.image_w + ix], d,
                            mask->pPixels[iy * c.mask_w + ix] & 255);
                }
            Image_Ptr premultiplied(Image_Premultiply(image.get(), mask.get()));
            ASSERT_TRUE(premultiplied);
            EXPECT_EQ(premultiplied->nWidth, std::min(c.image_w, c.mask_w));
            EXPECT_EQ(premultiplied->nHeight, std::min(c.image_h, c.mask_h));
            std::vector<uint32_t> got = start;
            Image_Blend_Premultiplied(got.data(), c.x, c.y, premultiplied.get(), c.sx, c.sy, c.w,
                                      c.h);
            EXPECT_EQ(got, want) << c.name << ", loop " << loop;
        }
    }
    EXPECT_GE(loops, 1);
    Image_Blend_Use(BLEND_AVX2) || Image_Blend_Use(BLEND_SSE2); // back to the widest
}

TEST_F(Blend, PremultiplyWithoutASourceGivesNothing) {
    Image_Ptr image(Image_Create(4, 4)), mask(Image_Create(4, 4));
    EXPECT_EQ(Image_Premultiply(nullptr, mask.get()), nullptr);
    EXPECT_EQ(Image_Premultiply(image.get(), nullptr), nullptr);
    std::vector<uint32_t> before = frame;
    Image_Blend_Premultiplied(frame.data(), 0, 0, nullptr, 0, 0, 4, 4);
    Image_Blend_Premultiplied(nullptr, 0, 0, image.get(), 0, 0, 4, 4);
    EXPECT_EQ(frame, before);
}

} // namespace
