// Scan conversion: which rows and pixels a polygon covers, the values it hands on, the
// mip level it picks.
#include "tests/scan/scan_fixture.h"

#include <random>

namespace {

using Scan = Scan_Fixture;

TEST_F(Scan, RowAndColumnRules) {
    struct Row {
        int y, x_start, x_end;
    };
    struct Case {
        const char* name;
        Clip_Polygon polygon;
        int result;
        std::vector<Row> rows;
    };
    Clip_Polygon clockwise = Rect(2, 2, 9, 6);
    std::swap(clockwise.Vertices[1], clockwise.Vertices[3]);
    const Case cases[] = {
        {"within one row", Rect(2, 10.2f, 9, 10.8f), 0, {}},
        {"rows 10 and 11", Rect(2, 10, 9, 12), 1, {{10, 2, 9}, {11, 2, 9}}},
        {"x 3.7 to 8.2", Rect(3.7f, 5, 8.2f, 6), 1, {{5, 3, 8}}},
        {"x toward zero", Rect(-2.5f, 5, 4, 6), 1, {{5, -2, 4}}},
        {"left edge crossing x = 0",
         Polygon({Screen_Vertex(2.5f, 0), Screen_Vertex(-2.5f, 5), Screen_Vertex(9, 5),
                  Screen_Vertex(9, 0)}),
         1,
         {{0, 2, 9}, {1, 1, 9}, {2, 0, 9}, {3, 0, 9}, {4, -1, 9}}},
        {"clockwise", clockwise, 1, {}},
        {"two vertices", Polygon({Screen_Vertex(0, 0), Screen_Vertex(9, 9)}), 0, {}},
        {"rows off the screen", Rect(1, -3, 5, 1.5f), 1, {{0, 1, 5}, {1, 1, 5}}},
        {"rows below the screen", Rect(1, H - 1, 5, H + 3), 1, {{H - 1, 1, 5}}},
    };
    for (const Case& c : cases) {
        spans.clear();
        EXPECT_EQ(Raster_Scan_Polygon(&c.polygon, &material), c.result) << c.name;
        ASSERT_EQ(spans.size(), c.rows.size()) << c.name;
        for (size_t i = 0; i < spans.size(); i++) {
            EXPECT_EQ(spans[i].y, c.rows[i].y) << c.name;
            EXPECT_EQ(spans[i].span.nXStart, c.rows[i].x_start) << c.name;
            EXPECT_EQ(spans[i].span.nXEnd, c.rows[i].x_end) << c.name;
            EXPECT_EQ(spans[i].span.pMaterial, &material) << c.name;
        }
    }
}

TEST_F(Scan, RowsAboveTheScreenStillAdvanceTheEdges) {
    // Left edge from (0, -10) to (20, 10): at row 0 it is at x = 10.
    Clip_Polygon p = Polygon({Screen_Vertex(0, -10), Screen_Vertex(20, 10), Screen_Vertex(30, 10),
                              Screen_Vertex(30, -10)});
    EXPECT_EQ(Raster_Scan_Polygon(&p, &material), 1);
    ASSERT_EQ(spans.size(), 10u);
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(spans[size_t(i)].y, i);
        EXPECT_EQ(spans[size_t(i)].span.nXStart, 10 + i);
    }
}

// Rows far above the screen (only rounding of corners far outside the view puts them
// there) are passed over in one step and those below are not walked: the rows on the
// screen are the same as a row-by-row walk gives. The left edge runs at a quarter pixel
// a row, from x = -131070 at row -524288 to x = 12 at row 40 (2 + y / 4 on the screen),
// its 16.16 x wrapping on the way as row-by-row stepping wraps it.
TEST_F(Scan, RowsFarOffTheScreenAreNotWalked) {
    for (float bottom : {40.0f, 524288.0f}) {
        SCOPED_TRACE(bottom);
        spans.clear();
        const float left_bottom = 2 + bottom / 4;
        Clip_Polygon p =
            Polygon({Screen_Vertex(-131070, -524288), Screen_Vertex(left_bottom, bottom),
                     Screen_Vertex(60, bottom), Screen_Vertex(60, -524288)});
        EXPECT_EQ(Raster_Scan_Polygon(&p, &material), 1);
        const int rows = bottom < H ? int(bottom) : H;
        ASSERT_EQ(spans.size(), size_t(rows));
        for (int y = 0; y < rows; y++) {
            EXPECT_EQ(spans[size_t(y)].y, y);
            EXPECT_EQ(spans[size_t(y)].span.nXStart, 2 + y / 4) << y;
            EXPECT_EQ(spans[size_t(y)].span.nXEnd, 60) << y;
        }
    }
}

TEST_F(Scan, ValuesAtXZeroArePerspectiveCorrect) {
    // A row from x = 8 to 24 whose depth goes from 2 to 4: the values at x = 0 with
    // their gradients give 1/z and u/z at both ends.
    Clip_Polygon p = Polygon({Screen_Vertex(8, 5, 2, 0, 0), Screen_Vertex(8, 6, 2, 0, 1),
                              Screen_Vertex(24, 6, 4, 1, 1), Screen_Vertex(24, 5, 4, 1, 0)});
    ASSERT_EQ(Raster_Scan_Polygon(&p, &material), 1);
    ASSERT_EQ(spans.size(), 1u);
    const Span& s = spans[0].span;
    EXPECT_FLOAT_EQ(s.fInvZ0 + 8 * s.fInvZDx, 0.5f);
    EXPECT_FLOAT_EQ(s.fInvZ0 + 24 * s.fInvZDx, 0.25f);
    EXPECT_NEAR(s.fUZ0 + 8 * s.fUZDx, 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(s.fUZ0 + 24 * s.fUZDx, 64.0f / 4); // u in texels of level 0
    EXPECT_FLOAT_EQ(s.fRZ0 + 8 * s.fRZDx, 255.0f / 2);
    EXPECT_EQ(s.nMipLevel, 0);
}

TEST_F(Scan, SharedEdgesCoverEveryPixelOnce) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-6.0f, 70.0f);
    for (int round = 0; round < 500; round++) {
        // A convex quad a, b, c, d (counter-clockwise), split along a-c.
        float cx = coord(rng) * 0.5f + 8, cy = coord(rng) * 0.4f + 4;
        float r = 4 + coord(rng) * 0.4f;
        float t0 = float(round) * 0.37f;
        Vertex q[4];
        for (int k = 0; k < 4; k++) {
            float a = t0 - float(k) * 1.5707963f + (k % 2 ? 0.3f : -0.2f);
            q[k] = Screen_Vertex(cx + r * std::cos(a), cy + r * std::sin(a));
        }
        Clip_Polygon whole = Polygon({q[0], q[1], q[2], q[3]});
        Clip_Polygon first = Polygon({q[0], q[1], q[2]});
        Clip_Polygon second = Polygon({q[0], q[2], q[3]});
        spans.clear();
        Raster_Scan_Polygon(&whole, &material);
        std::vector<int> want = Coverage();
        spans.clear();
        Raster_Scan_Polygon(&first, &material);
        Raster_Scan_Polygon(&second, &material);
        std::vector<int> got = Coverage();
        int max = 0;
        for (int c : got) max = std::max(max, c);
        ASSERT_LE(max, 1) << "round " << round;
        // Together the halves cover exactly the pixels of the whole quad.
        EXPECT_EQ(got, want) << "round " << round;
    }
}

TEST_F(Scan, NonMonotoneChainsEnd) {
    // The left chain climbs back from (0, 10) to (1, 5) before going down to the bottom.
    Clip_Polygon p = Polygon({Screen_Vertex(5, 0), Screen_Vertex(0, 10), Screen_Vertex(1, 5),
                              Screen_Vertex(2, 20), Screen_Vertex(10, 10)});
    Raster_Scan_Polygon(&p, &material);
    EXPECT_LE(spans.size(), 20u);
    for (const Caught_Span& s : spans) EXPECT_LT(s.y, 20);
}

TEST_F(Scan, MipLevelThresholds) {
    // A 10 x 10 pixel square over a u, v range of side `side`: a = 64 side / 10 texels
    // per pixel.
    auto square = [](float side) {
        return Polygon({Screen_Vertex(10, 10, 1, 0, 0), Screen_Vertex(10, 20, 1, 0, side),
                        Screen_Vertex(20, 20, 1, side, side), Screen_Vertex(20, 10, 1, side, 0)});
    };
    struct Case {
        float ratio;
        int level;
    };
    const Case cases[] = {{1, 0},     {2, 0},   {2.01f, 1}, {4, 1},      {4.01f, 2}, {8, 2},
                          {16.5f, 4}, {256, 7}, {512, 8},   {512.5f, 9}, {5000, 9}};
    for (const Case& c : cases) {
        Clip_Polygon p = square(c.ratio * 10 / 64);
        EXPECT_EQ(Raster_Select_Mip_Level(&p, &material), c.level) << c.ratio;
    }
    Clip_Polygon flat = Polygon({Screen_Vertex(1, 1), Screen_Vertex(1, 1), Screen_Vertex(1, 1)});
    EXPECT_EQ(Raster_Select_Mip_Level(&flat, &material), 0); // 0 / 0
    Clip_Polygon line = square(1);
    line.Vertices[2].fX = line.Vertices[3].fX = 10;
    EXPECT_EQ(Raster_Select_Mip_Level(&line, &material), 9); // texels over no pixel

    // The level reaches the spans only with mip-mapping on, and stays below nLevels.
    Clip_Polygon p = square(20 * 10 / 64.0f);
    for (int mip : {0, 1}) {
        Raster_Set_GFX_Level(mip ? 1 : 0);
        spans.clear();
        Raster_Scan_Polygon(&p, &material);
        ASSERT_FALSE(spans.empty());
        EXPECT_EQ(spans[0].span.nMipLevel, mip ? 4 : 0);
        // u/z in texels of the chosen level: 200 texels of level 0 over the 10 pixels.
        const Span& s = spans[0].span;
        EXPECT_NEAR((s.fUZDx * 10) * float(1 << s.nMipLevel), 200.0f, 1e-3);
    }
    Material three{};
    Give_Texture(three, 64, 64, 3);
    spans.clear();
    Raster_Scan_Polygon(&p, &three);
    EXPECT_EQ(spans[0].span.nMipLevel, 2);
    three.nType = 3;
    spans.clear();
    Raster_Scan_Polygon_Bump(&p, &three);
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans[0].span.nMipLevel, 0);
    Texture_Free(three.pTexture);
}

TEST_F(Scan, OffsetMappedGradients) {
    // s = x and t = 2 y over the screen with 1/z = 1: the fitted plane gives them back.
    auto v = [](float x, float y) {
        Vertex p = Screen_Vertex(x, y, 1, x / 64, y / 64);
        p.fS = x, p.fT = 2 * y, p.fR = 100;
        return p;
    };
    Clip_Polygon p = Polygon({v(4, 4), v(4, 12), v(20, 12), v(20, 4)});
    ASSERT_EQ(Grad_Setup(&p, 64, 64), 1);
    EXPECT_FLOAT_EQ(Grad_S_dX(), 1);
    EXPECT_FLOAT_EQ(Grad_T_dY(), 2);
    EXPECT_NEAR(Grad_T_0(), 0, 1e-4);
    EXPECT_FLOAT_EQ(Grad_U_dX(), 1);
    EXPECT_FLOAT_EQ(Grad_Light_0(), 100);
    EXPECT_FLOAT_EQ(Grad_W_dX(), 0);

    // Vertices 0, 1, 2 on one line: the gradients come from another triple.
    Clip_Polygon collinear = Polygon({v(4, 4), v(4, 8), v(4, 12), v(20, 12), v(20, 4)});
    ASSERT_EQ(Grad_Setup(&collinear, 64, 64), 1);
    EXPECT_FLOAT_EQ(Grad_S_dX(), 1);
    EXPECT_FLOAT_EQ(Grad_T_dY(), 2);
    spans.clear();
    ASSERT_EQ(Raster_Scan_Polygon_Bump(&collinear, &material), 1);
    ASSERT_EQ(spans.size(), 8u);
    for (const Caught_Span& s : spans) {
        EXPECT_NEAR(s.span.fSZ0 + 4 * s.span.fSZDx, 4, 1e-3);
        EXPECT_NEAR(s.span.fTZ0, 2.0f * float(s.y), 1e-3);
        EXPECT_NEAR(s.span.fRZ0 + 4 * s.span.fRZDx, 100, 1e-3);
    }
    Clip_Polygon line = Polygon({v(4, 4), v(4, 8), v(4, 12)});
    EXPECT_EQ(Grad_Setup(&line, 64, 64), 0);
    EXPECT_EQ(Grad_Setup_RGB(&line, 64, 64), 0);

    // The three-light fit gives U, V and W as the plain one does, on a sloping polygon.
    Vertex near = v(4, 4), far = v(20, 12);
    far.fZ = 4;
    Clip_Polygon slope = Polygon({near, v(4, 12), far, v(20, 4)});
    ASSERT_EQ(Grad_Setup(&slope, 64, 32), 1);
    const float plain[] = {Grad_U_dX(), Grad_U_dY(), Grad_U_0(),  Grad_V_dX(), Grad_V_dY(),
                           Grad_V_0(),  Grad_W_dX(), Grad_W_dY(), Grad_W_0()};
    ASSERT_EQ(Grad_Setup_RGB(&slope, 64, 32), 1);
    const float rgb[] = {Grad_U_dX(), Grad_U_dY(), Grad_U_0(),  Grad_V_dX(), Grad_V_dY(),
                         Grad_V_0(),  Grad_W_dX(), Grad_W_dY(), Grad_W_0()};
    EXPECT_NE(plain[6], 0);
    for (int i = 0; i < 9; i++) EXPECT_EQ(plain[i], rgb[i]) << i;
}

TEST_F(Scan, NothingWithoutATexture) {
    Clip_Polygon p = Rect(2, 2, 9, 6);
    Material none{};
    EXPECT_EQ(Raster_Scan_Polygon(&p, &none), 0);
    EXPECT_EQ(Raster_Scan_Polygon_Bump(&p, &none), 0);
    EXPECT_TRUE(spans.empty());
}

} // namespace
