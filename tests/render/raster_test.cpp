/*
 * Checks the rasteriser's setup state: how a detail level turns into mip-mapping and filter
 * settings, the screen sizes and projection factor Raster_Init stores, the frustum planes it
 * builds, plane and span-fill helpers, and freeing. The fixture calls Raster_Free after every
 * test, so each test starts from no raster state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "images/texture.h"
#include "models/model.h"
#include "render/raster.h"
#include "render/sbuffer.h"
#include "render/span_draw.h"

namespace {

class Raster_Test : public ::testing::Test {
protected:
    void TearDown() override { Raster_Free(); }
};

TEST_F(Raster_Test, DetailLevelsAreClamped) {
    // Levels outside 0..4 clamp: -3 behaves as 0 and 9 as 4.
    const struct {
        int level, mip, filter;
    } cases[] = {{-3, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {4, 1, 2}, {9, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_EQ(Raster_Init(64, 8, c.level), 1);
        EXPECT_EQ(bMipMapping, c.mip);
        EXPECT_EQ(nFilterMode, c.filter);
        // Switching to another level first makes the second call change the settings rather than
        // find them already set by Raster_Init.
        Raster_Set_GFX_Level(c.level == 0 ? 3 : 0);
        Raster_Set_GFX_Level(c.level);
        EXPECT_EQ(bMipMapping, c.mip);
        EXPECT_EQ(nFilterMode, c.filter);
    }
}

TEST_F(Raster_Test, SetUpOfTheScreen) {
    ASSERT_EQ(Raster_Init(640, 480, 3), 1);
    EXPECT_EQ(nRasterWidth, 640);
    EXPECT_EQ(nRasterHeight, 480);
    EXPECT_EQ(nSpanScreenWidth, 640);
    EXPECT_EQ(nSpanScreenHeight, 480);
    EXPECT_EQ(nTexScreenWidth, 640);
    EXPECT_EQ(nTexScreenHeight, 480);
    EXPECT_NEAR(fProjection, 197.558, 5e-4);
    // The angle is 45 radians: tan 45 ≈ 1.6198, so 640 / 3.2396 ≈ 197.558, and 320 gives half
    // that.
    EXPECT_EQ(fProjection, (float)(640 / (2 * std::tan(45.0))));
    // x / z = tan 45 (radians) lands on the right edge, x = 0 on the centre column.
    const double right = fProjection * std::tan(45.0) + (640 >> 1);
    EXPECT_NEAR(right, 640.0, 1e-3);
    for (int i = 0; i < 3; i++) EXPECT_NE(ClipFace.pVertex[i], nullptr);
    EXPECT_EQ(FilterTable[1][8], 7); // the filter table is built
    ASSERT_EQ(Raster_Init(320, 200, 0), 1);
    EXPECT_NEAR(fProjection, 98.779, 5e-4);
}

TEST_F(Raster_Test, FrustumPlanesBoundTheView) {
    Plane p[4];
    Clip_Frustum_From_Fov(642, 482, 90, p);
    // e is tan 45 (radians), the same factor as fProjection; f scales it by 482 / 642. Every plane
    // passes through the eye, so fD is 0.
    const float e = 1.6197752f, f = 482.0f / 642.0f * 1.6197752f;
    const float want[4][3] = {{-1, 0, e}, {1, 0, e}, {0, 1, f}, {0, -1, f}};
    for (int i = 0; i < 4; i++) {
        const float len =
            std::sqrt(want[i][0] * want[i][0] + want[i][1] * want[i][1] + want[i][2] * want[i][2]);
        EXPECT_NEAR(p[i].fNX, want[i][0] / len, 1e-6) << i;
        EXPECT_NEAR(p[i].fNY, want[i][1] / len, 1e-6) << i;
        EXPECT_NEAR(p[i].fNZ, want[i][2] / len, 1e-6) << i;
        EXPECT_EQ(p[i].fD, 0.0f) << i;
    }
    // Raster_Init builds the same planes for W + 2, H + 2; inside is n . p + d > 0.
    ASSERT_EQ(Raster_Init(640, 480, 0), 1);
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(Frustum[i].fNX, p[i].fNX, 1e-6);
        EXPECT_NEAR(Frustum[i].fNZ, p[i].fNZ, 1e-6);
        EXPECT_GT(Frustum[i].fNZ, 0.0f); // the view axis is inside
    }
    // Offered by focal length: a width of 2 fx gives x / z bounds of 1.
    Clip_Frustum_From_Focal(200, 100, 100, 100, p);
    EXPECT_NEAR(p[0].fNX, -1 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(p[2].fNZ, 0.5 / std::sqrt(1.25), 1e-6);
}

TEST_F(Raster_Test, PlaneFromPointsAndFill) {
    Plane p;
    // All three points have z = 5, so the normal is +z and fD = -5 makes n . p + d zero on the
    // plane.
    EXPECT_EQ(Clip_Plane_From_Points(&p, 0, 0, 5, 1, 0, 5, 0, 1, 5), &p);
    EXPECT_FLOAT_EQ(p.fNZ, 1);
    EXPECT_FLOAT_EQ(p.fD, -5);
    int a[4] = {1, 1, 1, 1};
    // Fills a[0..2] with 9; the counts 0 and -2 must not reach a[2], and a[3] stays 1.
    Span_Fill_Ints(a, 9, 3);
    Span_Fill_Ints(a, 5, 0);
    Span_Fill_Ints(a, 5, -2);
    EXPECT_EQ(a[2], 9);
    EXPECT_EQ(a[3], 1);
}

TEST_F(Raster_Test, FreeIsSafeAgainAndBeforeInit) {
    // Free is called before any Init, then twice after one; SBuffer_Clear then runs on a freed
    // buffer.
    Raster_Free();
    ASSERT_EQ(Raster_Init(64, 60, 1), 1);
    EXPECT_EQ(bRasterReady, 1);
    Raster_Free();
    Raster_Free();
    EXPECT_EQ(bRasterReady, 0);
    EXPECT_EQ(pSBuffer, nullptr);
    SBuffer_Clear();
}

} // namespace
