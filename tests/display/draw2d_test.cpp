#include "display/draw2d.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int W = 32, H = 24;
constexpr uint32_t kColour = 0x00ABCDEF;
using Points = std::set<std::pair<int, int>>;

class Draw : public ::testing::Test {
protected:
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H, 0);
    void SetUp() override { Draw_Init(W, H); }
    Points Set() const {
        Points out;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (frame[y * W + x] == kColour) out.insert({x, y});
        return out;
    }
    Points Box(int x1, int y1, int x2, int y2) const {
        Points out;
        for (int y = y1; y < y2; y++)
            for (int x = x1; x < x2; x++) out.insert({x, y});
        return out;
    }
};

TEST_F(Draw, FillRectClampsAndLeavesTheCornerOut) {
    struct Case {
        int x1, y1, x2, y2;
        int bx1, by1, bx2, by2; // the box filled
    } cases[] = {
        {0, 0, W, H, 0, 0, W - 1, H - 1}, // the last column and row stay
        {-10, -10, 5, 5, 0, 0, 5, 5},     // the top-left 5 x 5
        {3, 4, 7, 6, 3, 4, 7, 6},         // plain
        {7, 4, 3, 6, 0, 0, 0, 0},         // x1 >= x2: nothing
        {3, 6, 7, 6, 0, 0, 0, 0},         // y1 == y2: nothing
        {-100, 10, 1000, 11, 0, 10, W - 1, 11},
    };
    for (const Case& c : cases) {
        std::fill(frame.begin(), frame.end(), 0);
        Draw_Fill_Rect(c.x1, c.y1, c.x2, c.y2, kColour, frame.data());
        EXPECT_EQ(Set(), Box(c.bx1, c.by1, c.bx2, c.by2)) << c.x1 << "," << c.y1;
    }
}

TEST_F(Draw, LineSkipsItsStartPoint) {
    struct Case {
        int x1, y1, x2, y2;
        Points want;
    } cases[] = {
        {0, 0, 3, 0, {{1, 0}, {2, 0}, {3, 0}}},
        {0, 0, 3, 1, {{1, 0}, {2, 0}, {3, 1}}}, // 0.333 and 0.667 truncate to 0
        {5, 5, 5, 5, {}},
        {4, 4, 1, 1, {{3, 3}, {2, 2}, {1, 1}}},
        {-2, 1, 2, 1, {{0, 1}, {1, 1}, {2, 1}}}, // off the target pixel by pixel
        {W - 2, 3, W + 5, 3, {{W - 1, 3}}},
        {0, -5, 0, -1, {}},
    };
    for (const Case& c : cases) {
        std::fill(frame.begin(), frame.end(), 0);
        Draw_Line(c.x1, c.y1, c.x2, c.y2, kColour, frame.data());
        EXPECT_EQ(Set(), c.want) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

// The line's walk taken literally: a float position moved by float steps, one step at a
// time, each pixel tested on its own.
void Walk_Line(int x1, int y1, int x2, int y2, uint32_t colour, uint32_t* frame) {
    const int n = Draw_Line_Length(x1, y1, x2, y2);
    if (n <= 0) return;
    const float stepx = float(int64_t(x2) - x1) / float(n);
    const float stepy = float(int64_t(y2) - y1) / float(n);
    float px = float(x1), py = float(y1);
    for (int k = 0; k < n; k++) {
        px += stepx;
        py += stepy;
        if (px > -1.0f && px < float(W) && py > -1.0f && py < float(H))
            frame[int64_t(py) * W + int64_t(px)] = colour;
    }
}

// Far off the target the float position drifts from the true line (or stops moving past
// 2^24): a line drawn from far away sets the pixels of that walk, whichever they are.
TEST_F(Draw, LineFromFarOffSetsThePixelsOfItsWalk) {
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {
        {-300000, 5, 300000, 17},
        {-199984, -149988, 200016, 150012},
        {7, -250000, 20, 250000},
        {3, 20, 350001, -170000},
        {300000, 200000, -300000, -200000}, // the drift misses the target
        {-400000, -123457, 20, 10},         // so does this one, meant to end on it
        {-250000, -83331, 250000, 83339},
        {-5000000, 3, 5000000, 9},
        {12, -9000000, 20, 9000000},
        {-17000000, 5, 17000000, 9}, // stuck where a step of 1 no longer moves a float
    };
    for (const Case& c : cases) {
        std::fill(frame.begin(), frame.end(), 0);
        std::vector<uint32_t> want(W * H, 0);
        Walk_Line(c.x1, c.y1, c.x2, c.y2, kColour, want.data());
        Draw_Line(c.x1, c.y1, c.x2, c.y2, kColour, frame.data());
        EXPECT_EQ(frame, want) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST_F(Draw, LengthAndPoints) {
    EXPECT_EQ(Draw_Line_Length(0, 0, -4, 7), 7);
    EXPECT_EQ(Draw_Line_Length(3, 3, 3, 3), 0);
    struct Case {
        int x1, y1, x2, y2;
        float distance;
        int x, y;
    } cases[] = {
        {0, 0, 10, 5, 4, 4, 2},   {0, 0, 10, 5, 0, 0, 0},
        {0, 0, 10, 5, 10, 10, 5}, {10, 5, 0, 0, 3, 7, 3}, // 10 - 3, 5 - 1.5 = 3.5 truncated
        {2, 2, 2, 2, 5, 2, 2},                            // length 0: the start point
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        Draw_Line_Point_At(c.x1, c.y1, c.x2, c.y2, &x, &y, c.distance);
        EXPECT_EQ(x, c.x) << c.distance;
        EXPECT_EQ(y, c.y) << c.distance;
    }
    // The percentage is taken in double: 16 x 20 x 0.01 is 3.2, and 5 x 3.2 / 16 a whole 1.
    struct Percent_Case {
        int x1, y1, x2, y2;
        float percent;
        int x, y;
    } percents[] = {
        {0, 0, 10, 4, 50, 5, 2},
        {0, 0, 16, 5, 20, 3, 1},
        {7, 7, 7, 7, 50, 7, 7},
    };
    for (const Percent_Case& c : percents) {
        int x = -1, y = -1;
        Draw_Line_Point_Percent(c.x1, c.y1, c.x2, c.y2, &x, &y, c.percent);
        EXPECT_EQ(x, c.x) << c.x2 << "," << c.y2 << " at " << c.percent;
        EXPECT_EQ(y, c.y) << c.x2 << "," << c.y2 << " at " << c.percent;
    }
}

TEST_F(Draw, CrossLeavesItsCentre) {
    Draw_Cross(10, 10, kColour, frame.data());
    EXPECT_EQ(Set(),
              (Points{{8, 10}, {9, 10}, {11, 10}, {12, 10}, {10, 8}, {10, 9}, {10, 11}, {10, 12}}));
    std::fill(frame.begin(), frame.end(), 0);
    Draw_Cross(0, 0, kColour, frame.data());
    EXPECT_EQ(Set(), (Points{{1, 0}, {2, 0}, {0, 1}, {0, 2}}));
}

} // namespace
