#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "render/raster.h"
#include "render/render.h"
#include "render/sbuffer.h"
#include "tests/render/render_fixtures.h"

namespace {

constexpr int W = 64, H = 48;

// With a projection of 16, a sprite of size 1 at z = 1 is a 16-pixel square, and a
// centre at x = (sx - 32) / 16 lands on column sx exactly: every step is exact.
class Sprite_Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Raster_Init(W, H, 0), 1);
        fProjection = 16.0f;
        SBuffer_Clear();
        frame.assign(W * H, 0);
    }
    void TearDown() override { Raster_Free(); }

    // A sprite of side `side` pixels centred on screen (sx, sy) at depth z.
    void Draw(const Texture* t, float sx, float sy, float side, float z = 1.0f) {
        Raster_Draw_Sprite(t, (sx - 32.0f) / 16.0f * z, (sy - 24.0f) / 16.0f * z, z,
                           side / 16.0f * z, frame.data());
    }
    // A span of constant depth z over [xs, xe) of a row.
    void Wall(int row, int xs, int xe, float z) {
        Span s{};
        s.fInvZ0 = 1.0f / z;
        s.nXStart = xs;
        s.nXEnd = xe;
        SBuffer_Add_Span(&s, &pSBuffer[row]);
    }
    uint32_t At(int x, int y) const { return frame[y * W + x]; }
    std::vector<int> Painted_Rows() const {
        std::vector<int> rows;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (At(x, y)) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
    int Painted() const {
        int n = 0;
        for (uint32_t p : frame) n += p != 0;
        return n;
    }

    std::vector<uint32_t> frame;
};

TEST_F(Sprite_Test, TextureCoversTheSquareOnceAndKeepsItsPlaceWhenCut) {
    // 16 x 16 texels step one per pixel; 32 x 8 step two across and half a texel down.
    for (const int tw : {16, 32}) {
        const int th = 256 / tw;
        SCOPED_TRACE(tw);
        Test_Texture tex(tw, th);
        const double du = tw / 16.0, dv = th / 16.0;
        const struct {
            const char* what;
            float sx, sy;
            int x0, y0, cs, ce, rs, re; // square's corner and the drawn ranges
        } cases[] = {
            {"inside", 32.5f, 24.5f, 24, 16, 24, 40, 16, 32},
            // Bounds truncate toward zero: -3.5 gives -3, so column 0 shows u = 3.
            {"cut left and top", 4.5f, 3.5f, -3, -4, 0, 12, 0, 11},
            {"past right and bottom", 60.5f, 44.5f, 52, 36, 52, 64, 36, 48},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            frame.assign(W * H, 0);
            Draw(tex.texture, c.sx, c.sy, 16.0f);
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++) {
                    const bool inside = x >= c.cs && x < c.ce && y >= c.rs && y < c.re;
                    const uint32_t want =
                        inside ? tex.Entry(0, tex.Index(0, (x - c.x0) * du, (y - c.y0) * dv), 15)
                               : 0u;
                    ASSERT_EQ(At(x, y), want) << x << "," << y;
                }
        }
    }
}

TEST_F(Sprite_Test, WhatIsNotDrawn) {
    Test_Texture tex(16, 16);
    tex.Fill(0x404040);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        float x, y, z, size;
        bool drawn;
    } cases[] = {
        {"z 0.1", 0.0f, 0.0f, 0.1f, 0.1f, true},
        {"z 0.09", 0.0f, 0.0f, 0.09f, 0.1f, false},
        {"z behind", 0.0f, 0.0f, -1.0f, 1.0f, false},
        {"z NaN", 0.0f, 0.0f, nan, 1.0f, false},
        {"x NaN", nan, 0.0f, 1.0f, 1.0f, false},
        {"y infinite", 0.0f, inf, 1.0f, 1.0f, false},
        {"size NaN", 0.0f, 0.0f, 1.0f, nan, false},
        {"size infinite", 0.0f, 0.0f, 1.0f, inf, false},
        {"size 0", 0.0f, 0.0f, 1.0f, 0.0f, false},
        {"size negative", 0.0f, 0.0f, 1.0f, -1.0f, false},
        {"far right", 1e30f, 0.0f, 1.0f, 1.0f, false},
        {"far left", -1e30f, 0.0f, 1.0f, 1.0f, false},
        {"wholly below", 0.0f, 3.0f, 1.0f, 1.0f, false},
        // Half a pixel wide, centred between column edges: no column is left.
        {"sub-pixel", 0.03125f, 0.03125f, 1.0f, 0.5f / 16.0f, false},
        {"huge, covering the screen", 0.0f, 0.0f, 0.1f, 1e9f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame.assign(W * H, 0);
        Raster_Draw_Sprite(tex.texture, c.x, c.y, c.z, c.size, frame.data());
        EXPECT_EQ(Painted() > 0, c.drawn);
    }
    frame.assign(W * H, 0);
    Raster_Draw_Sprite(tex.texture, 0.0f, 0.0f, 0.1f, 1e9f, frame.data());
    EXPECT_EQ(Painted(), W * H);
}

TEST_F(Sprite_Test, RowsAreTestedAgainstTheSpansOneByOne) {
    Test_Texture tex(16, 16);
    tex.Fill(0x102030);
    const uint32_t colour = tex.Entry(0, 0, 15);
    // The square covers columns 24..39 and rows 16..31 at z = 1.
    Wall(16, 0, 64, 0.5f);  // nearer over the whole row: skipped
    Wall(17, 24, 32, 0.5f); // nearer over the left half: painted over its whole width
    Wall(18, 32, 40, 0.5f); // the right half: painted, whatever row 17 found
    Wall(19, 0, 64, 2.0f);  // farther: painted
    Wall(20, 0, 64, 0.5f);  // skipped again
    Wall(21, 20, 30, 0.5f); // nearer left part, farther right part: painted
    Wall(21, 30, 50, 4.0f);
    Draw(tex.texture, 32.5f, 24.5f, 16.0f);
    std::vector<int> want;
    for (int y = 16; y < 32; y++)
        if (y != 16 && y != 20) want.push_back(y);
    EXPECT_EQ(Painted_Rows(), want);
    for (int y : want)
        for (int x = 0; x < W; x++)
            ASSERT_EQ(At(x, y), x >= 24 && x < 40 ? colour : 0u) << x << "," << y;
}

TEST_F(Sprite_Test, ColoursAddPerChannelWithSaturation) {
    Test_Texture tex(16, 16);
    tex.Fill(0x6B3445); // entry 15 of its ramp: red 100, green 48, blue 64
    ASSERT_EQ(tex.Entry(0, 0, 15), 0x643040u);
    const struct {
        uint32_t before, after;
    } cases[] = {
        {0x00C81020, 0x00FF4060}, // red 200 + 100 saturates, the others add
        {0xFF000000, 0x00643040}, // the top byte comes out 0
        {0x00FFFFFF, 0x00FFFFFF},
        {0x009BCFBF, 0x00FFFFFF}, // each channel exactly at 255
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        frame.assign(W * H, c.before);
        Draw(tex.texture, 32.5f, 24.5f, 16.0f);
        EXPECT_EQ(At(30, 20), c.after);
        EXPECT_EQ(At(10, 20), c.before);
    }
}

TEST_F(Sprite_Test, NothingBeforeTheRasteriserIsSetUp) {
    Test_Texture tex(16, 16);
    tex.Fill(0xFFFFFF);
    Raster_Free();
    Draw(tex.texture, 32.5f, 24.5f, 16.0f);
    Raster_Draw_Sprite(nullptr, 0.0f, 0.0f, 1.0f, 1.0f, frame.data());
    EXPECT_EQ(Painted(), 0);
}

} // namespace
