/*
 * Key-frame tracks of positions and rotations. Track_Init fills each key's incoming and outgoing
 * tangents once. Track_Evaluate finds the pair of keys around a frame, eases the fraction between
 * them and interpolates. Positions follow a cubic Hermite curve through fValue[1..3], with
 * tangents weighted by each key's tension, continuity and bias. Rotations turn each key's angle
 * and axis into a quaternion and blend with spherical interpolation through control quaternions.
 * Both calls first copy the track into CurTrack, whose last frame the loop-seam arithmetic reads,
 * so a direct call to the key functions needs Track_Select first.
 */
#include "models/track.h"

#include <cmath>

// The track last selected; Last_Frame reads its last key's frame, or 0 when it has no keys.
Track_Current CurTrack;

namespace {

// The values of pi and of a full turn the rotation side works with.
constexpr double kPi = 3.141592653579893;
constexpr double kFullTurn = 6.283184307159786;
constexpr double kTurnsPerRadian = 0.1591549430923969;

float Last_Frame() {
    if (!CurTrack.pKeys || CurTrack.nLast < 0) return 0.0f;
    return CurTrack.pKeys[CurTrack.nLast].fFrame;
}

// a / b, or fallback when b is zero or the quotient is not finite (keys at equal frames).
float Safe_Ratio(float a, float b, float fallback) {
    if (b == 0.0f) return fallback;
    float r = a / b;
    return std::isfinite(r) ? r : fallback;
}

void Copy_Position(const Track_Key* key, float* x, float* y, float* z) {
    if (x) *x = key->fValue[1];
    if (y) *y = key->fValue[2];
    if (z) *z = key->fValue[3];
}

// The three-way share of the frame span between the neighbours of cur, with the loop
// seam taken into account; 1/2 each when the span is empty.
void Frame_Shares(const Track_Key* prev, const Track_Key* cur, const Track_Key* next, float* sIn,
                  float* sOut) {
    float fp = prev->fFrame, fc = cur->fFrame, fn = next->fFrame;
    // Frames are unwrapped across the loop seam. Take keys at 0, 10, 90 and 100: key 0 gets prev
    // 90 and next 10, so cur becomes 100 and next 110, dt = 20, and both shares are 10 / 20 = 0.5.
    // The last key, with next 10, gets next 110 the same way.
    if (fp > fc) {
        float fl = Last_Frame();
        fc += fl;
        fn += fl;
    } else if (fc > fn) {
        fn += Last_Frame();
    }
    float dt = fn - fp;
    *sIn = Safe_Ratio(fc - fp, dt, 0.5f);
    *sOut = Safe_Ratio(fn - fc, dt, 0.5f);
}

// The end tangent shared by both open ends.
void End_Tangent(const float* D1, const float* D2, float q, float tension, float* out) {
    // Example with q = 0 and tension 0: D1 = 1 and D2 = 2 give 2/2 + 1.5 × (1 − 1) = 1, the
    // straight step to the middle key.
    for (int c = 1; c <= 3; c++) {
        float d2 = D2[c];
        out[c] = (1.0f - tension) * (d2 / 2.0f + 1.5f * (D1[c] - d2 / 2.0f) + q * d2);
    }
}

// ---- quaternions -------------------------------------------------------------

float Quat_Dot(const float a[4], const float b[4]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

void Quat_Mul(const float a[4], const float b[4], float out[4]) {
    float r[4];
    r[0] = a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3];
    r[1] = a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2];
    r[2] = a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1];
    r[3] = a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0];
    for (int i = 0; i < 4; i++) out[i] = r[i];
}

// exp of a pure quaternion (0, v).
void Quat_Exp(const float v[4], float out[4]) {
    double len = std::sqrt((double)v[1] * v[1] + (double)v[2] * v[2] + (double)v[3] * v[3]);
    // Below 1e-12 the factor sin|v| / |v| is taken as its limit 1, which avoids a division by 0.
    double s = len > 1e-12 ? std::sin(len) / len : 1.0;
    out[0] = (float)std::cos(len);
    out[1] = (float)(v[1] * s);
    out[2] = (float)(v[2] * s);
    out[3] = (float)(v[3] * s);
}

void Quat_From_Angle_Axis(const float angleAxis[4], float q[4]) {
    double ax = angleAxis[1], ay = angleAxis[2], az = angleAxis[3];
    double len = std::sqrt(ax * ax + ay * ay + az * az);
    if (!(len > 0.0) || !std::isfinite(len)) {
        q[0] = 1.0f;
        q[1] = q[2] = q[3] = 0.0f;
        return;
    }
    // The quaternion carries half the angle. Dividing by len makes the axis unit, so an axis of
    // any length gives the same turn, and a zero or non-finite one gives no turn.
    double half = angleAxis[0] * 0.5;
    double s = std::sin(half) / len;
    q[0] = (float)std::cos(half);
    q[1] = (float)(ax * s);
    q[2] = (float)(ay * s);
    q[3] = (float)(az * s);
}

void Slerp_Weights(double cosTheta, double t, double spins, double* wa, double* wb) {
    // Whole spins add π each to the arc, since a full turn of the rotation is π between
    // quaternions. Nearly equal or opposite quaternions would divide by sin θ ≈ 0, so they blend
    // linearly and the spins are dropped.
    if (1.0 - std::fabs(cosTheta) >= 1e-6) {
        double theta = std::acos(cosTheta);
        double phi = t * (theta + spins * kPi);
        double s = std::sin(theta);
        *wa = std::sin(theta - phi) / s;
        *wb = std::sin(phi) / s;
    } else {
        *wa = 1.0 - t;
        *wb = t;
    }
}

void Init_Rotations(Track* track) {
    int n = track->nKeys;
    Track_Key* k = track->pKeys;
    // All quaternions are built first, because each key's tangents read both of its neighbours.
    for (int i = 0; i < n; i++) Quat_From_Angle_Axis(k[i].fAngleAxis, k[i].fValue);
    for (int i = 0; i < n; i++) {
        const Track_Key* prev = i > 0 ? &k[i - 1] : nullptr;
        const Track_Key* next = i + 1 < n ? &k[i + 1] : nullptr;
        // A looped track of more than two keys wraps to key n − 2 before the first key and to key
        // 1 after the last. Otherwise the open ends get null, which Track_Rot_Key_Tangents
        // mirrors.
        if (track->bLoop && n > 2) {
            if (i == 0) prev = &k[n - 2];
            if (i == n - 1) next = &k[1];
        }
        Track_Rot_Key_Tangents(prev, &k[i], next);
    }
}

void Evaluate_Rotation(const Track_Key* k0, const Track_Key* k1, float u, float* rotation) {
    double diff = (double)k1->fAngleAxis[0] - k0->fAngleAxis[0];
    double spins = 0.0;
    // Whole turns are counted toward zero, and only past a full turn. Example: diff = 7 gives 7 ×
    // 0.159 ≈ 1.11, so one spin and rest ≈ 0.72. That odd count negates the second key, and rest ≤
    // π takes the short form.
    if (std::fabs(diff) > kFullTurn) {
        double turns = diff * kTurnsPerRadian;
        spins = diff > 0.0 ? std::floor(turns) : std::ceil(turns);
    }
    double rest = std::fabs(diff - spins * kFullTurn);
    // A whole turn negates a quaternion, so after an odd count of them the second key's
    // quaternions are taken negated: the arc then starts out the way the angle goes, and
    // the whole turns lengthen it. Signed turns would shorten it, or send it the other way
    // round, when the angle falls (and on the long way after an odd count).
    const float sign = std::fmod(spins, 2.0) != 0.0 ? -1.0f : 1.0f;
    const float turns = (float)std::fabs(spins);
    float b[4], bIn[4];
    for (int i = 0; i < 4; i++) {
        b[i] = sign * k1->fValue[i];
        bIn[i] = sign * k1->fIn[i];
    }
    float q0[4], q1[4], q[4];
    // A remainder past half a turn uses the slerp that never flips sign, so the arc keeps its long
    // way round.
    if (rest > kPi) {
        Quat_Slerp(k0->fValue, b, u, turns, q0);
        Quat_Slerp(k0->fOut, bIn, u, turns, q1);
        // The two slerps run between the keys and between k0's outgoing and k1's incoming control
        // quaternions. They are blended by 2u(1 − u), which is 0 at both keys, so the curve passes
        // through them.
        Quat_Slerp(q0, q1, 2.0f * u * (1.0f - u), 0.0f, q);
    } else {
        Quat_Slerp_Short(k0->fValue, b, u, turns, q0);
        Quat_Slerp_Short(k0->fOut, bIn, u, turns, q1);
        Quat_Slerp_Short(q0, q1, 2.0f * u * (1.0f - u), 0.0f, q);
    }
    Quat_To_Matrix(q, rotation);
}

} // namespace

void Track_Select(const Track* track) {
    CurTrack.pKeys = track->pKeys;
    CurTrack.nLast = track->nKeys - 1;
    CurTrack.nKeys = track->nKeys;
    CurTrack.bLoop = track->bLoop;
    CurTrack.bRepeat = track->bRepeat;
}

void Track_Key_Tangents(const Track_Key* prev, Track_Key* cur, const Track_Key* next) {
    float sIn, sOut;
    Frame_Shares(prev, cur, next, &sIn, &sOut);
    const float tens = cur->fTension, cont = cur->fContinuity, bias = cur->fBias;
    // With tension, continuity and bias all 0, every weight is 1 and each tangent is a share of d0
    // + d1. Tension 1 makes both tangents zero.
    const float inA = (1.0f - tens) * (1.0f - cont) * (1.0f + bias);
    const float inB = (1.0f - tens) * (1.0f + cont) * (1.0f - bias);
    const float outA = (1.0f - tens) * (1.0f + cont) * (1.0f + bias);
    const float outB = (1.0f - tens) * (1.0f - cont) * (1.0f - bias);
    for (int c = 1; c <= 3; c++) {
        float d0 = cur->fValue[c] - prev->fValue[c];
        float d1 = next->fValue[c] - cur->fValue[c];
        cur->fIn[c] = sIn * (inA * d0 + inB * d1);
        cur->fOut[c] = sOut * (outA * d0 + outB * d1);
    }
}

void Track_First_Tangent(Track_Key* k0, const Track_Key* k1, const Track_Key* k2) {
    // Evenly spaced keys give q = 0 (frames 0, 10 and 20 give 0.25 − 10/40). Keys all on one frame
    // fall back to q = 0 as well.
    float q = 0.25f - Safe_Ratio(k1->fFrame - k0->fFrame, 2.0f * (k2->fFrame - k0->fFrame), 0.25f);
    float D1[4], D2[4];
    for (int c = 1; c <= 3; c++) {
        D2[c] = k2->fValue[c] - k0->fValue[c];
        D1[c] = k1->fValue[c] - k0->fValue[c];
    }
    End_Tangent(D1, D2, q, k0->fTension, k0->fOut);
}

void Track_Last_Tangent(const Track_Key* ka, const Track_Key* kb, Track_Key* kc) {
    float q = 0.25f - Safe_Ratio(kc->fFrame - kb->fFrame, 2.0f * (kc->fFrame - ka->fFrame), 0.25f);
    float D1[4], D2[4];
    for (int c = 1; c <= 3; c++) {
        D2[c] = kc->fValue[c] - ka->fValue[c];
        D1[c] = kc->fValue[c] - kb->fValue[c];
    }
    End_Tangent(D1, D2, q, kc->fTension, kc->fIn);
}

// Two keys have no neighbours to weigh, so each tangent is the straight step between them,
// shortened by that key's tension.
void Track_Two_Keys_Out(Track_Key* k0, const Track_Key* k1) {
    for (int c = 1; c <= 3; c++)
        k0->fOut[c] = (1.0f - k0->fTension) * (k1->fValue[c] - k0->fValue[c]);
}

void Track_Two_Keys_In(const Track_Key* k0, Track_Key* k1) {
    for (int c = 1; c <= 3; c++)
        k1->fIn[c] = (1.0f - k1->fTension) * (k1->fValue[c] - k0->fValue[c]);
}

void Track_Init(Track* track, int bRotation) {
    Track_Select(track);
    const int n = track->nKeys;
    Track_Key* k = track->pKeys;
    if (n < 1 || !k) return;
    if (bRotation) {
        Init_Rotations(track);
        return;
    }
    // A single position key needs no tangents, because evaluation copies it.
    if (n < 2) return;
    if (n == 2) {
        Track_Two_Keys_Out(&k[0], &k[1]);
        Track_Two_Keys_In(&k[0], &k[1]);
        return;
    }
    const int last = n - 1;
    for (int i = 1; i <= n - 2; i++) Track_Key_Tangents(&k[i - 1], &k[i], &k[i + 1]);
    // The seam keys take key last − 1 before and key 1 after; an open track instead builds its end
    // tangents from three keys each.
    if (track->bLoop) {
        Track_Key_Tangents(&k[last - 1], &k[0], &k[1]);
        Track_Key_Tangents(&k[last - 1], &k[last], &k[1]);
    } else {
        Track_First_Tangent(&k[0], &k[1], &k[2]);
        Track_Last_Tangent(&k[last - 2], &k[last - 1], &k[last]);
    }
}

float Track_Ease(float u, float easeFrom, float easeTo) {
    float a = easeFrom, b = easeTo;
    float s = a + b;
    if (s == 0.0f) return u;
    if (s > 1.0f) {
        a = a / s;
        b = b / s / s;
    }
    // Example: ease-from 0.5 and ease-to 0.5 give k = 1. Then u = 0.25 becomes 2 × 0.0625 = 0.125
    // and u = 0.75 becomes 1 − 2 × 0.0625 = 0.875, slow at both ends.
    float k = 1.0f / (2.0f - a - b);
    if (!std::isfinite(k)) return u;
    if (u < a) return (k / a) * u * u;
    if (u < 1.0f - b) return k * (2.0f * u - a);
    // Without ease-to the last branch is reached only at u = 1 (inf times 0 otherwise).
    if (b == 0.0f) return 1.0f;
    return 1.0f - (k / b) * (1.0f - u) * (1.0f - u);
}

void Track_Evaluate(const Track* track, float frame, float* x, float* y, float* z,
                    float* rotation) {
    Track_Select(track);
    const int n = track->nKeys;
    const Track_Key* k = track->pKeys;
    if (n < 1 || !k) {
        // No keys: the origin (and no turn).
        if (x) *x = 0.0f;
        if (y) *y = 0.0f;
        if (z) *z = 0.0f;
        if (rotation) {
            const float identity[4] = {1.0f, 0.0f, 0.0f, 0.0f};
            Quat_To_Matrix(identity, rotation);
        }
        return;
    }
    const Track_Key* first = &k[0];
    const Track_Key* last = &k[n - 1];
    const Track_Key* k0 = first;
    const Track_Key* k1 = first;
    float u = 0.0f;
    const float f0 = first->fFrame, fl = last->fFrame;
    if (n >= 2) {
        if (track->bLoop || track->bRepeat) {
            // A track whose keys share one frame has nothing to wrap over.
            float span = fl - f0;
            // Example: keys from frame 10 to 110 and frame 250 give fmod(250, 100) + 10 = 60. A
            // negative frame stays below the first key, since fmod keeps its sign, and is clamped
            // below.
            if (span != 0.0f) frame = std::fmod(frame, span) + f0;
        }
        // Before the first key, or at NaN, the first key holds with u = 0; after the last key, the
        // last one holds.
        if (std::isnan(frame) || frame < f0) {
            k1 = first;
        } else if (frame > fl) {
            k0 = k1 = last;
        } else {
            // Bounded, so that keys out of order cannot run the search off the array.
            int i = 0;
            while (i < n - 2 && !(k[i + 1].fFrame >= frame)) i++;
            // Example: for keys at 0, 10 and 20 and frame 15, the search passes key 1 and stops at
            // i = n − 2 = 1, so u = 5 / 10 = 0.5 before easing. Keys on one frame give u = 0.
            k0 = &k[i];
            k1 = &k[i + 1];
            u = Safe_Ratio(frame - k0->fFrame, k1->fFrame - k0->fFrame, 0.0f);
            u = Track_Ease(u, k0->fEaseFrom, k1->fEaseTo);
        }
    }
    if (rotation) {
        Evaluate_Rotation(k0, k1, u, rotation);
        return;
    }
    if (k0 == k1) {
        Copy_Position(k0, x, y, z);
        return;
    }
    // Hermite basis: at u = 0 only h00 is 1 and at u = 1 only h01 is, so the curve meets both
    // keys; k0's outgoing and k1's incoming tangents set its slope.
    const float u2 = u * u, u3 = u2 * u;
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h01 = 3.0f * u2 - 2.0f * u3;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h11 = u3 - u2;
    float r[4];
    for (int c = 1; c <= 3; c++)
        r[c] = h00 * k0->fValue[c] + h01 * k1->fValue[c] + h10 * k0->fOut[c] + h11 * k1->fIn[c];
    if (x) *x = r[1];
    if (y) *y = r[2];
    if (z) *z = r[3];
}

// ---- rotation side -------------------------------------------------------------

void Quat_To_Matrix(const float q[4], float out[9]) {
    const float w = q[0], x = q[1], y = q[2], z = q[3];
    float n = Quat_Dot(q, q);
    // Scaling by 2 / |q|² turns a quaternion that is not unit into a pure rotation too; a zero one
    // gives s = 1 and the identity.
    float s = n > 0.0f ? 2.0f / n : 1.0f;
    // Row-vector convention: the transpose of the usual column-vector matrix.
    out[0] = 1.0f - s * (y * y + z * z);
    out[1] = s * (x * y + w * z);
    out[2] = s * (x * z - w * y);
    out[3] = s * (x * y - w * z);
    out[4] = 1.0f - s * (x * x + z * z);
    out[5] = s * (y * z + w * x);
    out[6] = s * (x * z + w * y);
    out[7] = s * (y * z - w * x);
    out[8] = 1.0f - s * (x * x + y * y);
}

void Quat_Inverse(float q[4]) {
    float len = std::sqrt(Quat_Dot(q, q));
    // Conjugate over length, which is the inverse of a unit quaternion; a zero quaternion stays
    // zero rather than dividing by 0.
    if (len == 0.0f) len = 1.0f;
    q[0] = q[0] / len;
    q[1] = -q[1] / len;
    q[2] = -q[2] / len;
    q[3] = -q[3] / len;
}

void Quat_Ln_Dif(const float a[4], const float b[4], float out[4]) {
    float inv[4] = {a[0], a[1], a[2], a[3]};
    Quat_Inverse(inv);
    float d[4];
    Quat_Mul(inv, b, d);
    double len = std::sqrt((double)d[1] * d[1] + (double)d[2] * d[2] + (double)d[3] * d[3]);
    // The log of the inverse of a times b: atan2 of the vector length and the scalar gives the
    // half-angle, laid along the unit axis; a near-identity difference gives the zero vector.
    double scale = len > 1e-12 ? std::atan2(len, (double)d[0]) / len : 0.0;
    out[0] = 0.0f;
    out[1] = (float)(d[1] * scale);
    out[2] = (float)(d[2] * scale);
    out[3] = (float)(d[3] * scale);
}

void Quat_Slerp(const float a[4], const float b[4], float t, float spins, float out[4]) {
    double c = Quat_Dot(a, b);
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    double wa, wb;
    Slerp_Weights(c, t, spins, &wa, &wb);
    for (int i = 0; i < 4; i++) out[i] = (float)(a[i] * wa + b[i] * wb);
}

void Quat_Slerp_Short(const float a[4], const float b[4], float t, float spins, float out[4]) {
    double c = Quat_Dot(a, b);
    // q and −q are the same rotation, so a negative dot flips b by negating its weight, and the
    // arc takes the shorter way.
    bool flip = c < 0.0;
    c = std::fabs(c);
    if (c > 1.0) c = 1.0;
    double wa, wb;
    Slerp_Weights(c, t, spins, &wa, &wb);
    if (flip) wb = -wb;
    for (int i = 0; i < 4; i++) out[i] = (float)(a[i] * wa + b[i] * wb);
}

void Track_Rot_Key_Tangents(const Track_Key* prev, Track_Key* cur, const Track_Key* next) {
    // In the logarithm space around cur: d0 leads from prev to cur, d1 from cur to next.
    float d0[4] = {0, 0, 0, 0}, d1[4] = {0, 0, 0, 0};
    if (prev) {
        // The log of cur⁻¹·prev points from cur back to prev; negated, it leads from prev to cur.
        Quat_Ln_Dif(cur->fValue, prev->fValue, d0);
        for (int c = 1; c <= 3; c++) d0[c] = -d0[c];
    }
    if (next) Quat_Ln_Dif(cur->fValue, next->fValue, d1);
    // An open end mirrors its one difference, so the end's tangent follows its single segment.
    if (!prev)
        for (int c = 1; c <= 3; c++) d0[c] = d1[c];
    if (!next)
        for (int c = 1; c <= 3; c++) d1[c] = d0[c];

    float sIn = 0.5f, sOut = 0.5f;
    if (prev && next) Frame_Shares(prev, cur, next, &sIn, &sOut);
    const float tens = cur->fTension, cont = cur->fContinuity, bias = cur->fBias;
    const float inA = (1.0f - tens) * (1.0f - cont) * (1.0f + bias);
    const float inB = (1.0f - tens) * (1.0f + cont) * (1.0f - bias);
    const float outA = (1.0f - tens) * (1.0f + cont) * (1.0f + bias);
    const float outB = (1.0f - tens) * (1.0f - cont) * (1.0f - bias);
    // Tangents T as for positions; the squad control points are then
    // cur exp((d0 - Tin) / 2) and cur exp((Tout - d1) / 2).
    float ein[4] = {0, 0, 0, 0}, eout[4] = {0, 0, 0, 0};
    for (int c = 1; c <= 3; c++) {
        float tin = sIn * (inA * d0[c] + inB * d1[c]);
        float tout = sOut * (outA * d0[c] + outB * d1[c]);
        ein[c] = (d0[c] - tin) * 0.5f;
        eout[c] = (tout - d1[c]) * 0.5f;
    }
    float e[4];
    Quat_Exp(ein, e);
    // On rotation keys fIn and fOut hold these control quaternions rather than tangent vectors.
    Quat_Mul(cur->fValue, e, cur->fIn);
    Quat_Exp(eout, e);
    Quat_Mul(cur->fValue, e, cur->fOut);
}
