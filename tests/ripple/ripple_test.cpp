/*
 * Tests for a fixed-point ripple field covering creation limits, rounding, drops, stepping,
 * borders, wrap-around and in-place smoothing. Each test builds its field through Make, which
 * hands it to a unique_ptr that frees it with Ripple_Free. The helpers read and write the
 * row-major height, velocity and map arrays directly. Expected values follow 16.16 fixed point,
 * where kUnit is 1.0.
 */
#include "game/ripple.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

constexpr int kUnit = 65536;

// Deleter for Field: the field is released through Ripple_Free when the pointer leaves scope,
// including when an ASSERT ends a test early.
struct Free_Field {
    void operator()(Ripple_Field* f) const { Ripple_Free(f); }
};
using Field = std::unique_ptr<Ripple_Field, Free_Field>;

// A refused create is recorded as a test failure, and the null Field is still returned to the
// caller.
Field Make(int w, int h) {
    Field f(Ripple_Create(w, h));
    EXPECT_NE(f, nullptr);
    return f;
}

// Cell (x, y) sits at y * nWidth + x; there is no bounds check, so callers keep x in [0, nWidth)
// and y in [0, nHeight).
int& Height(Ripple_Field* f, int x, int y) {
    return f->pHeights[y * f->nWidth + x];
}
int& Velocity(Ripple_Field* f, int x, int y) {
    return f->pVelocities[y * f->nWidth + x];
}
uint8_t& Map(Ripple_Field* f, int x, int y) {
    return f->pMap[y * f->nWidth + x];
}

// True only when all three arrays are zero in every cell and both means are zero.
bool All_Zero(const Ripple_Field* f) {
    for (int i = 0; i < f->nWidth * f->nHeight; i++)
        if (f->pHeights[i] || f->pVelocities[i] || f->pMap[i]) return false;
    return f->nMeanHeight == 0 && f->nMeanVelocity == 0;
}

// Halves round up: 0x8000 (0.5) gives 1, but -0x8000 (-0.5) gives 0 and -0x18000 (-1.5) gives -1.
// INT_MAX, just under 32768.0, rounds up to 32768.
TEST(Ripple, RoundGoesToTheNearestWithHalvesUp) {
    struct Case {
        int value, rounded;
    } cases[] = {
        {0x8000, 1},      {-0x8000, 0},      {-0x18000, -1}, {0x17FFF, 1},
        {0, 0},           {0x7FFF, 0},       {-0x8001, -1},  {0x28000, 3},
        {INT_MAX, 32768}, {INT_MIN, -32768}, {-0x10000, -1}, {0x10000, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Ripple_Round(c.value), c.rounded) << std::hex << c.value;
}

// Widths or heights under 3 are refused, as are negative sizes and INT_MAX x INT_MAX, whose cell
// count does not fit in an int.
TEST(Ripple, CreateRefusesFieldsBelowThreeByThree) {
    for (auto [w, h] : {std::pair{2, 5}, {5, 2}, {0, 0}, {-3, 3}, {3, -1}, {INT_MAX, INT_MAX}})
        EXPECT_EQ(Ripple_Create(w, h), nullptr) << w << " x " << h;
    Field f = Make(3, 3);
    EXPECT_EQ(f->nWidth, 3);
    EXPECT_EQ(f->nHeight, 3);
}

// An all-zero field is a fixed point: stepping it never creates motion or a non-zero mean.
TEST(Ripple, NewFieldIsZeroAndStaysZero) {
    Field f = Make(17, 9);
    EXPECT_TRUE(All_Zero(f.get()));
    for (int i = 0; i < 50; i++) Ripple_Step(f.get());
    EXPECT_TRUE(All_Zero(f.get()));
}

// Drop lowers heights only and leaves the map alone: the 42 at (7, 7) survives, and every other
// map byte stays 0.
TEST(Ripple, DropLowersItsRingsAndLeavesTheMap) {
    Field f = Make(16, 16);
    Map(f.get(), 7, 7) = 42;
    Ripple_Drop(f.get(), 7, 8, 1, 2, 3, 4);
    // The disc as rows of ring depths around (7, 8).
    const int rings[7][7] = {
        {0, 0, 1, 1, 1, 0, 0}, {0, 1, 2, 2, 2, 1, 0}, {1, 2, 3, 4, 3, 2, 1}, {1, 2, 4, 4, 4, 2, 1},
        {1, 2, 3, 4, 3, 2, 1}, {0, 1, 2, 2, 2, 1, 0}, {0, 0, 1, 1, 1, 0, 0},
    };
    // count[0] counts the untouched cells, and count[1..4] counts the cells lowered by each ring
    // depth.
    int count[5] = {};
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            int dx = x - 7, dy = y - 8;
            int ring = (dx >= -3 && dx <= 3 && dy >= -3 && dy <= 3) ? rings[dy + 3][dx + 3] : 0;
            EXPECT_EQ(Height(f.get(), x, y), -ring * kUnit) << x << ", " << y;
            count[ring]++;
            EXPECT_EQ(Velocity(f.get(), x, y), 0);
            EXPECT_EQ(Map(f.get(), x, y), (x == 7 && y == 7) ? 42 : 0);
        }
    }
    EXPECT_EQ(count[1], 16);
    EXPECT_EQ(count[2], 12);
    EXPECT_EQ(count[3], 4);
    EXPECT_EQ(count[4], 5);
}

// With depths 0, 0, 0, 8, only the innermost ring is lowered: the centre and its four neighbours,
// 5 cells. The map stays zero until Ripple_Step writes it.
TEST(Ripple, CentreDropTouchesFiveCellsOnly) {
    Field f = Make(10, 10);
    Ripple_Drop(f.get(), 4, 5, 0, 0, 0, 8);
    int lowered = 0;
    for (int i = 0; i < 100; i++) {
        if (f->pHeights[i] == 0) continue;
        EXPECT_EQ(f->pHeights[i], -8 * kUnit);
        lowered++;
    }
    EXPECT_EQ(lowered, 5);
    for (int i = 0; i < 100; i++) EXPECT_EQ(f->pMap[i], 0);
    Ripple_Step(f.get());
    EXPECT_NE(Map(f.get(), 4, 5), 0);
}

TEST(Ripple, DropNearAnEdgeChangesNothing) {
    Field f = Make(10, 12);
    for (auto [x, y] : {std::pair{2, 5}, {7, 5}, {5, 2}, {5, 9}, {-100, 5}, {5, INT_MAX}})
        Ripple_Drop(f.get(), x, y, 9, 9, 9, 9);
    EXPECT_TRUE(All_Zero(f.get()));
    // The last centres still allowed.
    Ripple_Drop(f.get(), 3, 3, 0, 0, 0, 1);
    Ripple_Drop(f.get(), 6, 8, 0, 0, 0, 1);
    EXPECT_EQ(Height(f.get(), 3, 3), -kUnit);
    EXPECT_EQ(Height(f.get(), 6, 8), -kUnit);
}

// With all heights zero, only damping acts, and it uses C++ truncating division: 63 stays 63, 64
// becomes 63, -64 becomes -63, and 127 becomes 126.
TEST(Ripple, DampingTruncatesTowardZero) {
    for (int v : {63, -63, 64, -64, 127}) {
        Field f = Make(3, 3);
        Velocity(f.get(), 1, 1) = v;
        Ripple_Step(f.get());
        EXPECT_EQ(Velocity(f.get(), 1, 1), v - v / 64) << v;
    }
}

// After every step, each edge cell equals its inner neighbour, each corner equals the diagonal
// interior cell, and each map byte is the rounded height cut to 8 bits.
TEST(Ripple, BordersCopyTheirNeighboursCornersIncluded) {
    Field f = Make(12, 9);
    Ripple_Drop(f.get(), 3, 3, 1, 2, 3, 4);
    Ripple_Drop(f.get(), 8, 5, 4, 3, 2, 1);
    for (int step = 0; step < 3; step++) {
        Ripple_Step(f.get());
        for (int y = 1; y < 8; y++) {
            EXPECT_EQ(Height(f.get(), 0, y), Height(f.get(), 1, y));
            EXPECT_EQ(Height(f.get(), 11, y), Height(f.get(), 10, y));
        }
        for (int x = 0; x < 12; x++) {
            EXPECT_EQ(Height(f.get(), x, 0), Height(f.get(), x, 1));
            EXPECT_EQ(Height(f.get(), x, 8), Height(f.get(), x, 7));
        }
        EXPECT_EQ(Height(f.get(), 0, 0), Height(f.get(), 1, 1));
        EXPECT_EQ(Height(f.get(), 11, 8), Height(f.get(), 10, 7));
        for (int i = 0; i < 12 * 9; i++)
            EXPECT_EQ(f->pMap[i], uint8_t(Ripple_Round(f->pHeights[i])));
    }
}

// A 5 x 5 field with 8.0 in its centre, worked out by hand: step 2 subtracts the mean
// height measured in step 1, and the means of step 2 are measured after it.
TEST(Ripple, TwoStepsByHandWithTheMeansOneStepLate) {
    Field f = Make(5, 5);
    Height(f.get(), 2, 2) = 8 * kUnit;
    constexpr int A = 2 * kUnit;

    // Step 1: the velocity is the mean of the four neighbours minus the cell's own height. The
    // centre gets 0 - 8 = -8, and each neighbour gets 8 / 4 - 0 = 2. Heights then add their
    // velocities, and the borders copy inwards.
    Ripple_Step(f.get());
    // clang-format off
    const std::vector<int> v1 = {
        0, 0, 0, 0, 0,
        0, 0, A, 0, 0,
        0, A, -8 * kUnit, A, 0,
        0, 0, A, 0, 0,
        0, 0, 0, 0, 0};
    // clang-format on
    // clang-format off
    const std::vector<int> h1 = {
        0, 0, A, 0, 0,
        0, 0, A, 0, 0,
        A, A, 0, A, A,
        0, 0, A, 0, 0,
        0, 0, A, 0, 0};
    // clang-format on
    EXPECT_EQ(std::vector<int>(f->pVelocities, f->pVelocities + 25), v1);
    EXPECT_EQ(std::vector<int>(f->pHeights, f->pHeights + 25), h1);
    EXPECT_EQ(f->nMeanVelocity, 0);
    EXPECT_EQ(f->nMeanHeight, 4 * A / 9); // 58254
    for (int i = 0; i < 25; i++) EXPECT_EQ(f->pMap[i], h1[i] ? 2 : 0);

    // Step 2: every height in h2 includes -58254, the step-1 mean over the nine interior cells.
    // The centre's map byte 249 is -7 stored in a uint8_t.
    Ripple_Step(f.get());
    constexpr int C = 65536 - 58254, S = A + 30720 - 58254, M = -385024 - 58254;
    // clang-format off
    const std::vector<int> v2 = {0, 0,     0,       0,     0,
                                 0, 65536, 30720,   65536, 0,
                                 0, 30720, -385024, 30720, 0,
                                 0, 65536, 30720,   65536, 0,
                                 0, 0,     0,       0,     0};
    // clang-format on
    // clang-format off
    const std::vector<int> h2 = {
        C, C, S, C, C,
        C, C, S, C, C,
        S, S, M, S, S,
        C, C, S, C, C,
        C, C, S, C, C};
    // clang-format on
    EXPECT_EQ(std::vector<int>(f->pVelocities, f->pVelocities + 25), v2);
    EXPECT_EQ(std::vector<int>(f->pHeights, f->pHeights + 25), h2);
    EXPECT_EQ(f->nMeanVelocity, 0);
    EXPECT_EQ(f->nMeanHeight, (4 * C + 4 * S + M) / 9);
    EXPECT_EQ(Map(f.get(), 1, 1), 0); // 0.11: the late mean took the corner down from 1.0
    EXPECT_EQ(Map(f.get(), 2, 1), 2);
    EXPECT_EQ(Map(f.get(), 2, 2), 249); // -6.76 rounds to -7
}

// Each neighbour holds 2^30, so their sum of 2^32 wraps to 0, and the centre's velocity stays 0
// instead of 2^30.
TEST(Ripple, ArithmeticWrapsLikeThirtyTwoBits) {
    Field f = Make(5, 5);
    for (auto [x, y] : {std::pair{2, 1}, {1, 2}, {3, 2}, {2, 3}})
        Height(f.get(), x, y) = 0x40000000;
    Ripple_Step(f.get());
    // The four neighbours sum to 2^32, which wraps to 0.
    EXPECT_EQ(Velocity(f.get(), 2, 2), 0);
    for (int i = 0; i < 25; i++) f->pHeights[i] = INT_MAX;
    for (int i = 0; i < 5; i++) Ripple_Step(f.get()); // defined behaviour, whatever it gives
}

// Interior cells become the truncated mean of their four neighbours, in row order, while border
// bytes stay as they were. For example, (1, 1) = (100 + 40 + 0 + 0) / 4 = 35. Then (2, 1) = (200 +
// 35 + 80 + 0) / 4 = 78, and (2, 2) = (78 + 8 + 0 + 0) / 4 = 21.
TEST(Ripple, SmoothWorksInPlace) {
    Field f = Make(4, 4);
    const uint8_t start[16] = {0, 100, 200, 0, 40, 0, 0, 80, 0, 0, 0, 0, 9, 0, 0, 9};
    for (int i = 0; i < 16; i++) f->pMap[i] = start[i];
    Ripple_Smooth(f.get());
    // (2, 1) reads the already smoothed (1, 1): 35, not 0.
    const uint8_t want[16] = {0, 100, 200, 0, 40, 35, 78, 80, 0, 8, 21, 0, 9, 0, 0, 9};
    EXPECT_EQ(std::vector<uint8_t>(f->pMap, f->pMap + 16), std::vector<uint8_t>(want, want + 16));
}

} // namespace
