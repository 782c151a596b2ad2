#include "models/track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Keys moving along x only (y = 2x, z = -x, so the axes are told apart).
struct Keys {
    std::vector<Track_Key> keys;
    Track track{};

    Keys(std::initializer_list<std::pair<float, float>> frameAndX, int loop = 0, int repeat = 0) {
        for (auto [f, x] : frameAndX) {
            Track_Key k{};
            k.fFrame = f;
            k.fValue[1] = x;
            k.fValue[2] = 2 * x;
            k.fValue[3] = -x;
            keys.push_back(k);
        }
        track.pKeys = keys.empty() ? nullptr : keys.data();
        track.nKeys = (int)keys.size();
        track.bLoop = loop;
        track.bRepeat = repeat;
    }
    float X(float frame) {
        float x = -1, y = -1, z = -1;
        Track_Evaluate(&track, frame, &x, &y, &z);
        EXPECT_FLOAT_EQ(y, 2 * x);
        EXPECT_FLOAT_EQ(z, -x);
        return x;
    }
};

TEST(Track, TwoKeysGetTheDifferenceAsTangents) {
    Keys k({{0, 0}, {10, 10}}, 1, 1);
    Track_Init(&k.track);
    EXPECT_FLOAT_EQ(k.keys[0].fOut[1], 10);
    EXPECT_FLOAT_EQ(k.keys[1].fIn[1], 10);
    EXPECT_FLOAT_EQ(k.keys[0].fOut[2], 20);
    EXPECT_FLOAT_EQ(k.X(5), 5);
    EXPECT_FLOAT_EQ(k.X(2.5f), 2.5f);
}

TEST(Track, InnerKeyTangentsShareTheFrameSpan) {
    // Keys at frames 0, 5, 20, 30; key 1: shares 5/20 and 15/20 of (d0 + d1) = 30.
    // Key 2: shares 15/25 and 10/25 of (20 + -30).
    Keys k({{0, 0}, {5, 10}, {20, 30}, {30, 0}});
    Track_Init(&k.track);
    EXPECT_FLOAT_EQ(k.keys[1].fIn[1], 7.5f);
    EXPECT_FLOAT_EQ(k.keys[1].fOut[1], 22.5f);
    EXPECT_FLOAT_EQ(k.keys[2].fIn[1], -6.0f);
    EXPECT_FLOAT_EQ(k.keys[2].fOut[1], -4.0f);
    // Open ends (worked by hand): q = 0.25 - 5 / 40 at the start.
    // First: D2 = 30, D1 = 10: 15 + 1.5 * (10 - 15) + 0.125 * 30 = 11.25.
    EXPECT_FLOAT_EQ(k.keys[0].fOut[1], 11.25f);
    // Last: ka = key 1, kb = key 2, kc = key 3: q = 0.25 - 10 / 50 = 0.05,
    // D2 = -10, D1 = -30: -5 + 1.5 * (-30 + 5) + 0.05 * -10 = -43.
    EXPECT_FLOAT_EQ(k.keys[3].fIn[1], -43.0f);
}

TEST(Track, ClosedTrackWrapsTangentsAcrossTheSeam) {
    // P(30) = P(0); keys 0 and 3 both take keys 2 and 1 as neighbours, at frames 20 and
    // 40 (30 added to key 1, and to key 0 itself for key 0).
    Keys k({{0, 0}, {5, 10}, {20, 30}, {30, 0}}, 1, 1);
    Track_Init(&k.track);
    // sIn = 10 / 15, sOut = 5 / 15 of d0 + d1 = -30 + 10.
    EXPECT_FLOAT_EQ(k.keys[0].fIn[1], -40.0f / 3);
    EXPECT_FLOAT_EQ(k.keys[0].fOut[1], -20.0f / 3);
    EXPECT_FLOAT_EQ(k.keys[3].fIn[1], k.keys[0].fIn[1]);
    EXPECT_FLOAT_EQ(k.keys[3].fOut[1], k.keys[0].fOut[1]);
    // The inner keys are as for an open track.
    EXPECT_FLOAT_EQ(k.keys[1].fOut[1], 22.5f);
}

TEST(Track, SpeedIsContinuousAtKeysAndAcrossTheSeam) {
    Keys k({{0, 0}, {5, 10}, {20, 30}, {30, 0}}, 1, 1);
    Track_Init(&k.track);
    const float h = 1e-2f;
    for (float f : {5.0f, 20.0f}) {
        float left = (k.X(f) - k.X(f - h)) / h;
        float right = (k.X(f + h) - k.X(f)) / h;
        EXPECT_NEAR(left, right, 0.05f) << "frame " << f;
    }
    // Across the seam: leaving key 0 and arriving at key 3 at the same speed.
    float arrive = (k.X(30 - 2 * h) - k.X(30 - 3 * h)) / h;
    float leave = (k.X(h) - k.X(0)) / h;
    EXPECT_NEAR(arrive, leave, 0.1f);
    EXPECT_FLOAT_EQ(k.X(0), 0);
}

TEST(Track, EvenlySpacedKeysAreCatmullRom) {
    Keys k({{0, 0}, {10, 4}, {20, 10}, {30, 11}});
    Track_Init(&k.track);
    EXPECT_FLOAT_EQ(k.keys[1].fIn[1], 5.0f);
    EXPECT_FLOAT_EQ(k.keys[1].fOut[1], 5.0f);
    EXPECT_FLOAT_EQ(k.keys[2].fOut[1], 3.5f);
    EXPECT_FLOAT_EQ(k.X(10), 4);
    EXPECT_FLOAT_EQ(k.X(20), 10);
}

TEST(Track, TensionOneGivesZeroTangents) {
    Keys k({{0, 0}, {10, 5}, {20, 30}});
    for (Track_Key& key : k.keys) key.fTension = 1;
    Track_Init(&k.track);
    for (const Track_Key& key : k.keys)
        for (int c = 1; c <= 3; c++) {
            EXPECT_EQ(key.fIn[c], 0.0f);
            EXPECT_EQ(key.fOut[c], 0.0f);
        }
    // Zero tangents: smoothstep between the keys.
    EXPECT_FLOAT_EQ(k.X(15), 17.5f);
}

TEST(Track, FramesWrapAndClamp) {
    struct Case {
        const char* name;
        int loop, repeat;
        float first, last; // key frames, the keys' x equals the frame (a straight line)
        float frame, want;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"loop past the end", 1, 1, 0, 100, 250, 50},
        {"loop at the end wraps to the first key", 1, 1, 0, 100, 100, 0},
        {"loop negative frame gives the first key", 1, 1, 0, 100, -10, 0},
        {"repeat takes the remainder of the frame itself", 0, 1, 10, 110, 5, 15},
        {"open before the start", 0, 0, 10, 110, 5, 10},
        {"open after the end", 0, 0, 10, 110, 500, 110},
        {"open at the end", 0, 0, 10, 110, 110, 110},
        {"NaN frame, open", 0, 0, 10, 110, nan, 10},
        {"NaN frame, loop", 1, 1, 10, 110, nan, 10},
        {"infinite frame, loop", 1, 1, 10, 110, inf, 10},
        {"infinite frame, open", 0, 0, 10, 110, inf, 110},
        {"minus infinity, open", 0, 0, 10, 110, -inf, 10},
    };
    for (const Case& c : cases) {
        Keys k({{c.first, c.first}, {c.last, c.last}}, c.loop, c.repeat);
        Track_Init(&k.track);
        EXPECT_NEAR(k.X(c.frame), c.want, 1e-4f) << c.name;
    }
}

TEST(Track, TracksWithFewKeysAndDegenerateFrames) {
    Keys none({});
    EXPECT_EQ(none.X(3), 0.0f);
    Track_Init(&none.track); // nothing to do, nothing read

    Keys one({{4, 7}}, 1, 1);
    Track_Init(&one.track);
    for (float f : {0.0f, 4.0f, 100.0f, std::nanf("")}) EXPECT_EQ(one.X(f), 7.0f);

    // Every key at one frame: no division by zero, no search past the array.
    Keys same({{5, 1}, {5, 2}, {5, 3}, {5, 4}}, 1, 1);
    Track_Init(&same.track);
    for (float f : {0.0f, 5.0f, 6.0f, -1e30f, 1e30f}) EXPECT_TRUE(std::isfinite(same.X(f)));
    Keys pair({{5, 1}, {5, 2}});
    Track_Init(&pair.track);
    EXPECT_EQ(pair.X(5), 1.0f);

    // Keys out of order still evaluate to finite values within the keys.
    Keys back({{30, 1}, {10, 2}, {20, 3}, {0, 4}}, 0, 1);
    Track_Init(&back.track);
    for (float f = -40; f <= 40; f += 2.5f) EXPECT_TRUE(std::isfinite(back.X(f))) << f;
}

TEST(Track, EaseFormulas) {
    struct Case {
        float u, from, to, want;
    };
    const Case cases[] = {
        {0.5f, 0, 0, 0.5f},
        {0.25f, 0.5f, 0.5f, 0.125f},
        {0.5f, 0.5f, 0.5f, 0.5f},
        {0.75f, 0.5f, 0.5f, 0.875f},
        // Sum 2: a = 0.5, b = 1 / 2 / 2 = 0.25, k = 0.8.
        {0.25f, 1, 1, 0.1f},
        {0.6f, 1, 1, 0.56f},
        {0.9f, 1, 1, 0.968f},
        // Ease out of the first key only: the end is reached without 0 x infinity.
        {1.0f, 0.5f, 0, 1.0f},
        {0.0f, 0, 0.5f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Track_Ease(c.u, c.from, c.to), c.want, 1e-6f)
            << c.u << " " << c.from << " " << c.to;
}

TEST(Track, EvaluationEasesTheSegment) {
    Keys k({{0, 0}, {10, 10}});
    k.keys[0].fEaseFrom = 0.5f;
    k.keys[1].fEaseTo = 0.5f;
    Track_Init(&k.track);
    // u = 0.25 eases to 0.125; the curve is the line x = 10 u.
    EXPECT_NEAR(k.X(2.5f), 1.25f, 1e-5f);
    EXPECT_NEAR(k.X(10), 10.0f, 1e-5f);
}

TEST(Track, RotationKeysInterpolateBetweenTheirTurns) {
    // Quarter turns about y at frames 0 and 10: halfway is an eighth of a turn.
    Track_Key keys[2] = {};
    keys[0].fAngleAxis[0] = 0;
    keys[0].fAngleAxis[2] = 1;
    keys[1].fFrame = 10;
    keys[1].fAngleAxis[0] = 1.5707963f;
    keys[1].fAngleAxis[2] = 1;
    Track t{keys, 2, 0, 0};
    Track_Init(&t, 1);
    float m[9];
    Track_Evaluate(&t, 0, nullptr, nullptr, nullptr, m);
    EXPECT_NEAR(m[0], 1, 1e-5f);
    EXPECT_NEAR(m[8], 1, 1e-5f);
    Track_Evaluate(&t, 10, nullptr, nullptr, nullptr, m);
    EXPECT_NEAR(m[0], 0, 1e-5f);
    EXPECT_NEAR(std::fabs(m[2]), 1, 1e-5f);
    Track_Evaluate(&t, 5, nullptr, nullptr, nullptr, m);
    EXPECT_NEAR(m[0], std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(m[4], 1, 1e-5f);
}

// The turn about z a rotation matrix gives, in (-pi, pi].
float Turn_About_Z(const float m[9]) {
    EXPECT_NEAR(m[8], 1, 1e-4f);
    return std::atan2(m[1], m[0]);
}

float Wrapped(double a) {
    return (float)std::remainder(a, 2 * M_PI);
}

TEST(Track, RotationKeysTakeTheWayTheirAnglesGo) {
    // Two keys about z, 0 at frame 0 and the angle at frame 10: halfway is half the angle,
    // the long way round when the angle is more than a half turn, whole turns included.
    const double cases[] = {1.0,
                            -1.0,
                            3.0,
                            4.0,
                            -4.0,
                            2 * M_PI + 1,
                            -(2 * M_PI + 1),
                            2 * M_PI + 4,
                            -(2 * M_PI + 4),
                            4 * M_PI + 2.5,
                            -(4 * M_PI + 4)};
    for (double angle : cases) {
        Track_Key keys[2] = {};
        keys[0].fAngleAxis[3] = 1;
        keys[1].fFrame = 10;
        keys[1].fAngleAxis[0] = (float)angle;
        keys[1].fAngleAxis[3] = 1;
        Track t{keys, 2, 0, 0};
        Track_Init(&t, 1);
        float m[9];
        for (float frame : {0.0f, 1.0f, 2.5f, 5.0f, 10.0f}) {
            Track_Evaluate(&t, frame, nullptr, nullptr, nullptr, m);
            EXPECT_NEAR(Turn_About_Z(m), Wrapped(angle * frame / 10), 1e-4f)
                << "angle " << angle << " frame " << frame;
        }
    }
}

TEST(Track, ClosedRotationTrackIsSmoothAcrossItsSeam) {
    // Quarter turns about x, the last key back at the first's turn.
    Track_Key keys[5] = {};
    for (int i = 0; i < 5; i++) {
        keys[i].fFrame = 10.0f * i;
        keys[i].fAngleAxis[0] = (float)(M_PI / 2 * (i % 4));
        keys[i].fAngleAxis[1] = 1;
    }
    Track t{keys, 5, 1, 0};
    Track_Init(&t, 1);
    // Both ends of the seam see the same neighbours, so they get the same control points.
    for (int c = 0; c < 4; c++) {
        EXPECT_NEAR(keys[0].fIn[c], keys[4].fIn[c], 1e-6f);
        EXPECT_NEAR(keys[0].fOut[c], keys[4].fOut[c], 1e-6f);
    }
    // Just before the seam and just after it the turn is nearly the same.
    float a[9], b[9];
    Track_Evaluate(&t, 39.999f, nullptr, nullptr, nullptr, a);
    Track_Evaluate(&t, 40.001f, nullptr, nullptr, nullptr, b);
    for (int i = 0; i < 9; i++) EXPECT_NEAR(a[i], b[i], 1e-3f);
}

TEST(Quat, InverseAndMatrix) {
    float q[4] = {0.5f, 0.5f, -0.5f, 0.5f};
    float inv[4] = {q[0], q[1], q[2], q[3]};
    Quat_Inverse(inv);
    float r[9], ri[9];
    Quat_To_Matrix(q, r);
    Quat_To_Matrix(inv, ri);
    // The matrix of the inverse is the transpose.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) EXPECT_NEAR(ri[i * 3 + j], r[j * 3 + i], 1e-6f);
    // Unscaled quaternions give the same rotation; zero gives identity.
    float big[4] = {2, 2, -2, 2}, rb[9];
    Quat_To_Matrix(big, rb);
    for (int i = 0; i < 9; i++) EXPECT_NEAR(rb[i], r[i], 1e-6f);
    float zero[4] = {0, 0, 0, 0}, rz[9];
    Quat_To_Matrix(zero, rz);
    for (int i = 0; i < 9; i++) EXPECT_EQ(rz[i], (i % 4 == 0) ? 1.0f : 0.0f);
    Quat_Inverse(zero);
    EXPECT_EQ(zero[0], 0.0f);

    float a[4] = {1, 0, 0, 0}, out[4];
    Quat_Slerp(a, q, 0, 0, out);
    for (int i = 0; i < 4; i++) EXPECT_NEAR(out[i], a[i], 1e-6f);
    Quat_Slerp(a, q, 1, 0, out);
    for (int i = 0; i < 4; i++) EXPECT_NEAR(out[i], q[i], 1e-6f);
    // The short way from a to -q ends at -q's rotation by way of q's side.
    float nq[4] = {-q[0], -q[1], -q[2], -q[3]};
    Quat_Slerp_Short(a, nq, 1, 0, out);
    for (int i = 0; i < 4; i++) EXPECT_NEAR(out[i], q[i], 1e-6f);
    // Ends too close for an angle are blended plainly: between q and itself stays q.
    Quat_Slerp(q, q, 0.25f, 0, out);
    for (int i = 0; i < 4; i++) EXPECT_NEAR(out[i], q[i], 1e-6f);
    Quat_Slerp_Short(q, nq, 0.25f, 0, out);
    for (int i = 0; i < 4; i++) EXPECT_NEAR(out[i], q[i], 1e-6f);
}

} // namespace
