#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "render/span_draw.h"
#include "render/span_testing.h"
#include "tests/render/render_fixtures.h"

namespace {

constexpr int W = 48;
constexpr uint32_t GUARD = 0xDEADBEEF;

// One frame row with guard pixels on both sides.
struct Row {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(W + 16, GUARD);
    uint32_t* Data() { return pixels.data() + 8; }
    uint32_t At(int x) const { return pixels[(size_t)(x + 8)]; }
};

class Span_Draw_Test : public ::testing::Test {
protected:
    void SetUp() override { Span_Init(W, 16, 0); }
    Test_Texture tex{16, 8};
};

// Every pixel of [from, to) shows the texel at u = x + u0, v = v0 under light 255.
void Expect_Texels(const Row& row, const Test_Texture& tex, int from, int to, double u0,
                   double v0) {
    for (int x = from; x < to; x++) {
        const uint32_t want = Lit(tex.Entry(0, tex.Index(0, x + u0, v0), 15), 255, 255, 255);
        ASSERT_EQ(row.At(x), want) << "pixel " << x;
    }
}

void Expect_Untouched(const Row& row, int from, int to) {
    for (int x = from; x < to; x++) ASSERT_EQ(row.At(x), GUARD) << "pixel " << x;
}

struct Range_Case {
    int xs, xe;             // the span
    int draw_from, draw_to; // pixels expected drawn
};

TEST_F(Span_Draw_Test, LengthsAndClippingDrawExactlyTheVisiblePixels) {
    const Range_Case cases[] = {
        {3, 18, 3, 18},   // 15: remainder only
        {3, 19, 3, 19},   // 16: one block
        {3, 20, 3, 20},   // 17: one block and a remainder of 1
        {0, 48, 0, 48},   // three blocks
        {5, 6, 5, 6},     // one pixel
        {-5, 10, 0, 10},  // negative start begins at pixel 0
        {40, 48, 40, 48}, // end at the width draws the last column
        {40, 60, 40, 48}, // end past the width as well
        {48, 60, 0, 0},   // start at the width draws nothing
        {-9, -1, 0, 0},   // wholly left
        {10, 10, 0, 0},   // empty
    };
    for (const Range_Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "span [" << c.xs << ", " << c.xe << ")");
        Row row;
        Span s = Flat_Span(&tex.material, c.xs, c.xe, 0.25f, 1.0f, 2.5f, 0.0f);
        Span_Draw(&s, row.Data());
        Expect_Untouched(row, -8, c.draw_from);
        Expect_Texels(row, tex, c.draw_from, c.draw_to, 0.25, 2.5);
        Expect_Untouched(row, c.draw_to > c.draw_from ? c.draw_to : c.draw_from, W + 8);
    }
}

TEST_F(Span_Draw_Test, CoordinatesWrapInBothDirections) {
    const double starts[][2] = {
        {0.5, 0.5}, {16.0 * 7 + 3.5, 8.0 * 5 + 1.5}, {-100.25, -3.75}, {-0.5, -0.5}};
    for (const auto& st : starts) {
        SCOPED_TRACE(::testing::Message() << "u0 " << st[0] << " v0 " << st[1]);
        Row row;
        Span s = Flat_Span(&tex.material, 0, W, (float)st[0], 1.0f, (float)st[1], 0.0f);
        Span_Draw(&s, row.Data());
        Expect_Texels(row, tex, 0, W, st[0], st[1]);
    }
}

TEST_F(Span_Draw_Test, WhiteUnderFullLightGives238) {
    tex.Fill(0xFFFFFF);
    Row row;
    Span s = Flat_Span(&tex.material, 0, 20, 0.3f, 0.7f, 0.6f, 0.1f, 255.0f);
    Span_Draw(&s, row.Data());
    for (int x = 0; x < 20; x++) ASSERT_EQ(row.At(x), 0x00EEEEEEu);
    // Filtered, the truncation inside each ramp entry can only darken it a little.
    Span_Set_Filter(1);
    Span_Draw(&s, row.Data());
    for (int x = 0; x < 20; x++) {
        ASSERT_LE(row.At(x) & 255, 238u);
        ASSERT_GE(row.At(x) & 255, 234u);
    }
}

TEST_F(Span_Draw_Test, LightsSaturateInsteadOfWrapping) {
    tex.Fill(0xFFFFFF);
    const struct {
        float light;
        uint32_t want;
    } cases[] = {{256.0f, 0x00EEEEEE},
                 {1000.0f, 0x00EEEEEE},
                 {-0.5f, 0},
                 {-300.0f, 0},
                 {128.0f, 0x00777777}};
    for (const auto& c : cases) {
        Row row;
        Span s = Flat_Span(&tex.material, 0, 40, 0, 1, 0, 0, c.light);
        Span_Draw(&s, row.Data());
        for (int x = 0; x < 40; x++) ASSERT_EQ(row.At(x), c.want) << "light " << c.light;
    }
    // A light ramp from 200 over 255 stays at the top instead of falling to black.
    Row row;
    Span s = Flat_Span(&tex.material, 0, 40, 0, 1, 0, 0, 200.0f);
    s.fRZDx = s.fGZDx = s.fBZDx = 10.0f;
    Span_Draw(&s, row.Data());
    for (int x = 1; x < 40; x++) ASSERT_GE(row.At(x) & 255, row.At(x - 1) & 255) << x;
    EXPECT_EQ(row.At(39), 0x00EEEEEEu);
}

TEST_F(Span_Draw_Test, ChannelsAreLitSeparately) {
    tex.Fill(0xFFFFFF);
    Row row;
    Span s = Flat_Span(&tex.material, 0, 4, 0, 1, 0, 0);
    s.fRZ0 = 255, s.fGZ0 = 128, s.fBZ0 = 0;
    Span_Draw(&s, row.Data());
    EXPECT_EQ(row.At(0), Lit(0xEFEFEF, 255, 128, 0));
}

TEST(Span_Filter_Table, RowsOfTheTableAndSumOf15) {
    Span_Build_Filter_Table();
    const int rows[][6] = {{0, 0, 15, 0, 0, 0}, {8, 0, 8, 7, 0, 0},  {15, 0, 1, 14, 0, 0},
                           {8, 8, 5, 3, 3, 4},  {15, 8, 2, 6, 0, 7}, {15, 15, 1, 0, 0, 14}};
    for (const auto& r : rows) {
        const int i = r[0] + 16 * r[1];
        EXPECT_EQ(FilterTable[0][i], r[2]) << r[0] << "," << r[1];
        EXPECT_EQ(FilterTable[1][i], r[3]) << r[0] << "," << r[1];
        EXPECT_EQ(FilterTable[2][i], r[4]) << r[0] << "," << r[1];
        EXPECT_EQ(FilterTable[3][i], r[5]) << r[0] << "," << r[1];
    }
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(FilterTable[0][i] + FilterTable[1][i] + FilterTable[2][i] + FilterTable[3][i],
                  15);
}

// The AVX2 loops work the weights out where the others read the table: they must come to
// the table's at every filter index.
TEST(Span_Filter_Table, TheAvx2LoopsWorkOutItsWeights) {
    Span_Build_Filter_Table();
    int8_t w[4][256];
    if (!Span_Avx2_Filter_Weights(w)) GTEST_SKIP() << "no AVX2 loops here";
    for (int i = 0; i < 256; i++)
        for (int k = 0; k < 4; k++)
            ASSERT_EQ(w[k][i], FilterTable[k][i])
                << "W" << k << " at " << (i & 15) << "," << (i >> 4);
}

TEST_F(Span_Draw_Test, BilinearWithZeroFractionsEqualsPoint) {
    Row point, bilinear, mode2;
    Span s = Flat_Span(&tex.material, 0, W, 3.0f, 1.0f, 5.0f, 0.0f, 200.0f);
    Span_Set_Filter(0);
    Span_Draw(&s, point.Data());
    Span_Set_Filter(1);
    Span_Draw(&s, bilinear.Data());
    Span_Set_Filter(2);
    Span_Draw(&s, mode2.Data());
    EXPECT_EQ(point.pixels, bilinear.pixels);
    EXPECT_EQ(point.pixels, mode2.pixels);
}

TEST_F(Span_Draw_Test, BilinearAddsTheWeightedEntriesOfFourTexels) {
    // u = 15.5 (fu 8) at the last column, v = 7.5 (fv 8) at the last row: the
    // neighbours wrap through the size mask into the first row.
    Span_Set_Filter(1);
    Row row;
    Span s = Flat_Span(&tex.material, 0, 1, 15.5f, 0.0f, 7.5f, 0.0f);
    Span_Draw(&s, row.Data());
    const int i = 15 + 7 * 16;
    const uint32_t c = tex.Entry(0, i, 5) + tex.Entry(0, (i + 1) & 127, 3) +
                       tex.Entry(0, (i + 16) & 127, 3) + tex.Entry(0, (i + 17) & 127, 4);
    EXPECT_EQ(row.At(0), Lit(c, 255, 255, 255));
    // Bilinear and mode 2 agree everywhere on a span with fractions.
    Row a, b;
    Span t = Flat_Span(&tex.material, 0, W, 0.1f, 0.37f, 2.2f, 0.11f, 180.0f);
    Span_Draw(&t, a.Data());
    Span_Set_Filter(2);
    Span_Draw(&t, b.Data());
    EXPECT_EQ(a.pixels, b.pixels);
}

// Pixels at x0 + 16k sit on an exact divide: they show the texel of the exact
// u = (u/z) / (1/z) of the accumulated values. The perspective is strong enough that a
// pixel between divides can be texels off.
TEST(Span_Draw_Perspective, ExactAtEverySixteenthPixel) {
    Test_Texture tex(256, 1);
    Span_Init(640, 1, 0);
    const struct {
        int x0;
        float iz0, diz;
    } cases[] = {{3, 0.0625f, 1.0f / 64}, {16, 0.0625f, 1.0f / 64}, {21, 4.125f, -1.0f / 64}};
    for (const auto& c : cases) {
        const int x0 = c.x0;
        SCOPED_TRACE(::testing::Message() << "start " << x0 << " 1/z step " << c.diz);
        std::vector<uint32_t> row(640, 0);
        Span s{};
        s.pMaterial = &tex.material;
        s.fInvZ0 = c.iz0; // z between 16 and 0.25
        s.fInvZDx = c.diz;
        s.fUZ0 = 0.0f;
        s.fUZDx = 4.0f;
        s.fRZ0 = s.fGZ0 = s.fBZ0 = c.iz0 * 128; // light 128 all along
        s.fRZDx = s.fGZDx = s.fBZDx = c.diz * 128;
        s.nXStart = x0;
        s.nXEnd = 260;
        Span_Draw(&s, row.data());
        float iz = s.fInvZ0 + (float)x0 * s.fInvZDx, uz = s.fUZ0 + (float)x0 * s.fUZDx;
        int between_off = 0;
        for (int x = x0; x < 260; x++) {
            const int k = x - x0;
            if (k % 16 == 0 && k > 0) iz += 16.0f * s.fInvZDx, uz += 16.0f * s.fUZDx;
            auto shows = [&](double u) {
                const uint32_t c = tex.Entry(0, tex.Index(0, u, 0), 15);
                return row[(size_t)x] == Lit(c, 128, 128, 128) ||
                       row[(size_t)x] == Lit(c, 127, 127, 127);
            };
            const double exact =
                ((double)s.fUZ0 + x * (double)s.fUZDx) / ((double)s.fInvZ0 + x * (double)s.fInvZDx);
            if (k % 16 == 0) {
                const double u = std::trunc((double)(65536.0f / iz * uz)) / 65536.0;
                ASSERT_NEAR(u, exact, 0.25) << "pixel " << x;
                ASSERT_TRUE(shows(u)) << "pixel " << x;
            } else if (!shows(exact)) {
                between_off++;
            }
        }
        EXPECT_GT(between_off, 0); // the test would see a divide in the wrong place
    }
}

TEST_F(Span_Draw_Test, MonoLoopsMatchRgbLoopsWithEqualLights) {
    Row setup;
    Span s = Flat_Span(&tex.material, 0, 1, 0, 0, 0, 0);
    Span_Draw(&s, setup.Data()); // sets the per-span state
    const int u = 0x12345, v = 0x23456, l = 0x00A81234, du = 0x9876, dv = 0x3456, dl = 0x2000;
    Row rgb, mono, brgb, bmono;
    Span_Loop_Point_RGB(u, v, l, l, l, du, dv, dl, dl, dl, rgb.Data(), rgb.Data() + 40);
    Span_Loop_Point_Mono(u, v, l, du, dv, dl, mono.Data(), mono.Data() + 40);
    Span_Loop_Bilinear_RGB(u, v, l, l, l, du, dv, dl, dl, dl, brgb.Data(), brgb.Data() + 40);
    Span_Loop_Bilinear_Mono(u, v, l, du, dv, dl, bmono.Data(), bmono.Data() + 40);
    EXPECT_EQ(rgb.pixels, mono.pixels);
    EXPECT_EQ(brgb.pixels, bmono.pixels);
    EXPECT_NE(rgb.pixels, brgb.pixels);
    // A loop draws its first pixel before it compares.
    Row one;
    Span_Loop_Point_RGB(u, v, l, l, l, du, dv, dl, dl, dl, one.Data(), one.Data());
    EXPECT_EQ(one.At(0), rgb.At(0));
    EXPECT_EQ(one.At(1), GUARD);
}

// Material type 3: the texel index is shifted by the offset map, lit by the red light.
TEST_F(Span_Draw_Test, OffsetMappedSpans) {
    Test_Texture plain(16, 8);
    Span p = Flat_Span(&plain.material, 0, W, 0.3f, 0.55f, 1.2f, 0.2f, 150.0f);
    p.fGZ0 = p.fBZ0 = 150.0f;
    Span b = p;
    b.pMaterial = &tex.material;
    tex.material.nType = 3;
    b.fGZ0 = b.fBZ0 = 0.0f; // only red counts
    b.fSZ0 = 12.0f, b.fSZDx = 1.3f, b.fTZ0 = 40.0f, b.fTZDx = 0.7f;
    for (int mode : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        Span_Set_Filter(mode);
        tex.Offset_Map(0);
        Row want, got;
        Span_Draw(&p, want.Data());
        Span_Draw(&b, got.Data());
        EXPECT_EQ(want.pixels, got.pixels);
    }
    // Point mode with a constant map m reads the texel m further on.
    Span_Set_Filter(0);
    tex.Offset_Map(37);
    Row got;
    Span f = Flat_Span(&tex.material, 0, W, 0.5f, 1.0f, 2.5f, 0.0f);
    Span_Draw(&f, got.Data());
    for (int x = 0; x < W; x++) {
        const int i = (tex.Index(0, x + 0.5, 2.5) + 37) & 127;
        ASSERT_EQ(got.At(x), Lit(tex.Entry(0, i, 15), 255, 255, 255)) << x;
    }
    // Bilinear with zero fractions: the map entry's two 7-bit halves are weighted
    // with 15: 0x3FFF gives ((127 x 15) >> 4) x 129 = 119 x 129.
    Span_Set_Filter(1);
    tex.Offset_Map(0x3FFF);
    Row bl;
    Span g = Flat_Span(&tex.material, 0, W, 0.0f, 1.0f, 2.0f, 0.0f);
    Span_Draw(&g, bl.Data());
    for (int x = 0; x < W; x++) {
        const int i = (tex.Index(0, x, 2) + 119 * 129) & 127;
        ASSERT_EQ(bl.At(x), Lit(tex.Entry(0, i, 15), 255, 255, 255)) << x;
    }
}

// The offset-mapped bilinear loop against the formulas written out per pixel.
TEST(Span_Draw_Offset, BilinearLoopFollowsTheFormulas) {
    Span_Init(W, 1, 1);
    Test_Texture tex(64, 32);
    tex.material.nType = 3;
    int* map = tex.Offset_Map(0);
    std::mt19937 rng(3);
    for (int i = 0; i < 65536; i++) map[i] = (int)rng();
    Row setup;
    Span first = Flat_Span(&tex.material, 0, 1, 0, 0, 0, 0);
    Span_Draw(&first, setup.Data()); // sets the per-span state
    const Texture* t = tex.texture;
    const int umask = t->pMipMaskU[0], vmask = t->pMipMaskV[0], smask = t->pMipMaskSize[0];
    const int shift = t->pMipShiftV[0];
    for (int round = 0; round < 50; round++) {
        const int u = (int)rng(), v = (int)rng(), ss = (int)rng(), tt = (int)rng();
        const int du = (int)(rng() % 200000) - 100000, dv = (int)(rng() % 200000) - 100000;
        const int ds = (int)(rng() % 2000000) - 1000000, dt = (int)(rng() % 2000000) - 1000000;
        const int l = (int)(rng() & 0xFFFFFF), dl = (int)(rng() % 20000) - 10000;
        Row row;
        Span_Loop_Bilinear_Bump(u, v, ss, tt, l, du, dv, ds, dt, dl, row.Data(), row.Data() + W);
        for (int x = 0; x < W; x++) {
            const int32_t pu = (int32_t)((uint32_t)u + (uint32_t)(du * x));
            const int32_t pv = (int32_t)((uint32_t)v + (uint32_t)(dv * x));
            const int32_t ps = (int32_t)((uint32_t)ss + (uint32_t)(ds * x));
            const int32_t pt = (int32_t)((uint32_t)tt + (uint32_t)(dt * x));
            const int32_t pl = (int32_t)((uint32_t)l + (uint32_t)(dl * x));
            const int cell = ((pt >> 16) & 255) * 256 + ((ps >> 16) & 255);
            const int f = ((ps >> 12) & 15) + 16 * ((pt >> 12) & 15);
            const int cells[4] = {cell, (cell + 1) & 65535, (cell + 256) & 65535,
                                  (cell + 257) & 65535};
            int m = 0;
            for (int k = 0; k < 4; k++) {
                const int e = map[cells[k]], w = FilterTable[k][f];
                const int lo = e & 127, hi = (e >> 7) & 127;
                m += (((hi * w) >> 4) & 127) * 128 + (((lo * w) >> 4) & 127);
            }
            const int index = m + ((pv >> shift) & vmask) + ((pu >> 16) & umask);
            const int g = ((pu >> 12) & 15) + 16 * ((pv >> 12) & 15);
            const int idx[4] = {index & smask, (index + 1) & smask, (index + 64) & smask,
                                (index + 65) & smask};
            uint32_t c = 0;
            for (int k = 0; k < 4; k++) c += tex.Entry(0, idx[k], FilterTable[k][g]);
            const int L = (pl >> 16) & 255;
            ASSERT_EQ(row.At(x), Lit(c, L, L, L)) << "round " << round << " pixel " << x;
        }
    }
}

TEST_F(Span_Draw_Test, MipLevelsAndBrokenSpansAreSafe) {
    Test_Texture mip(16, 16, 3);
    Row row;
    Span s = Flat_Span(&mip.material, 0, 8, 0.5f, 1.0f, 0.5f, 0.0f);
    s.nMipLevel = 2; // 4 x 4 texels
    Span_Draw(&s, row.Data());
    for (int x = 0; x < 8; x++)
        ASSERT_EQ(row.At(x), Lit(mip.Entry(2, x % 4, 15), 255, 255, 255)) << x;
    // Nothing to draw with: no material, no texture, a level out of range, type 3
    // without a map, a non-finite 1/z.
    Material bare{};
    Span broken[5] = {s, s, s, s, s};
    broken[0].pMaterial = nullptr;
    broken[1].pMaterial = &bare;
    broken[2].nMipLevel = 3;
    Test_Texture bump(16, 8);
    bump.material.nType = 3;
    broken[3].pMaterial = &bump.material;
    broken[3].nMipLevel = 0;
    for (int i = 0; i < 4; i++) {
        Row r;
        Span_Draw(&broken[i], r.Data());
        Expect_Untouched(r, -8, W + 8);
    }
    broken[4].fInvZ0 = 0.0f;
    broken[4].fUZ0 = 1e30f;
    Row r;
    Span_Draw(&broken[4], r.Data()); // draws something, but without undefined behaviour
    Expect_Untouched(r, 8, W + 8);
}

// Bytes that end right before a page that cannot be read: a read past them faults. The
// wide loops' gathers escape the sanitizers, so this is how their reads are held in.
class Fenced {
public:
    explicit Fenced(size_t bytes) {
        const size_t page = (size_t)sysconf(_SC_PAGESIZE);
        size = (bytes + page - 1) / page * page + page;
        base =
            (char*)mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) {
            base = nullptr;
            return;
        }
        mprotect(base + size - page, page, PROT_NONE);
        data = base + size - page - bytes;
    }
    ~Fenced() {
        if (base) munmap(base, size);
    }
    Fenced(const Fenced&) = delete;
    Fenced& operator=(const Fenced&) = delete;
    char* data = nullptr;

private:
    char* base = nullptr;
    size_t size = 0;
};

// Every loop, in every kind of loop, point sampled and filtered, on levels from one texel
// to many, their texels and palette fenced: spans anywhere on the texture, the last
// texel holding the last ramp, read nothing beyond either.
TEST(Span_Draw_Reads, StayInsideTheTexelsAndThePalette) {
    Span_Init(W, 16, 0);
    const int sizes[][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {4, 1},
                            {1, 4}, {8, 2}, {2, 8}, {16, 8}};
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-40.0f, 40.0f), step(-1.5f, 1.5f);
    std::uniform_int_distribution<int> start(0, W - 1);
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        Test_Texture tex(w, h, 1, 3);
        Texture* t = tex.texture;
        uint16_t* texels = t->pCurFrame->pLevels[0];
        texels[w * h - 1] = (uint16_t)(t->nRamps - 1);
        Fenced fenced_texels(sizeof(uint16_t) * (size_t)(w * h));
        Fenced fenced_palette(sizeof(Shade_Ramp) * (size_t)t->nRamps);
        ASSERT_NE(fenced_texels.data, nullptr);
        ASSERT_NE(fenced_palette.data, nullptr);
        std::memcpy(fenced_texels.data, texels, sizeof(uint16_t) * (size_t)(w * h));
        std::memcpy(fenced_palette.data, t->pPalette, sizeof(Shade_Ramp) * (size_t)t->nRamps);
        Shade_Ramp* palette = t->pPalette;
        t->pCurFrame->pLevels[0] = (uint16_t*)fenced_texels.data;
        t->pPalette = (Shade_Ramp*)fenced_palette.data;
        for (int loop : {SPAN_LOOP_AVX2, SPAN_LOOP_SSE2, SPAN_LOOP_PLAIN}) {
            if (!Span_Use_Loop(loop)) continue;
            for (int filter : {0, 1}) {
                Span_Set_Filter(filter);
                for (int k = 0; k < 200; k++) {
                    const int xs = start(rng);
                    Span s = Flat_Span(&tex.material, xs, W, pos(rng), step(rng), pos(rng),
                                       step(rng), 200.0f);
                    Row r;
                    Span_Draw(&s, r.Data());
                }
            }
        }
        Span_Use_Loop(SPAN_LOOP_AVX2) || Span_Use_Loop(SPAN_LOOP_SSE2);
        Span_Set_Filter(0);
        t->pCurFrame->pLevels[0] = texels;
        t->pPalette = palette;
    }
}

} // namespace
