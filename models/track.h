// Keyframe tracks: Kochanek-Bartels (tension, continuity, bias) splines over keys at
// frames, evaluated by cubic Hermite interpolation with optional ease. The module keeps
// the selected track in CurTrack, so it is single-threaded.
#pragma once

#include <cstdint>

struct Track_Key {
    float fValue[4];     // position: element 0 is 0, 1 to 3 are x, y, z (model axes);
                         // rotation: the key's quaternion (w, x, y, z)
    float fIn[4];        // incoming tangent in 1 to 3 (rotation: inner quaternion)
    float fOut[4];       // outgoing tangent in 1 to 3 (rotation: inner quaternion)
    float fAngleAxis[4]; // angle and axis of a rotation key
    float fFrame;
    float fTension;
    float fContinuity;
    float fBias;
    float fEaseTo;
    float fEaseFrom;
};

static_assert(sizeof(Track_Key) == 22 * sizeof(float), "a key is 22 floats");

struct Track {
    Track_Key* pKeys; // owned; nKeys keys in increasing frame order
    int32_t nKeys;
    int32_t bLoop;   // closed path: tangents wrap across the seam, the frame wraps
    int32_t bRepeat; // the frame wraps
};

// The selected track's header.
struct Track_Current {
    Track_Key* pKeys;
    int32_t nLast; // nKeys - 1
    int32_t nKeys;
    int32_t bLoop;
    int32_t bRepeat;
};

extern Track_Current CurTrack;

void Track_Select(const Track* track);
// Computes fIn and fOut of every key. bRotation selects the quaternion side.
void Track_Init(Track* track, int bRotation = 0);
// The track's position at a fractional frame; an empty track gives (0, 0, 0). With
// rotation non-null, also the 3 x 3 rotation (nine floats, row vectors) of a rotation
// track evaluated by squad.
void Track_Evaluate(const Track* track, float frame, float* x, float* y, float* z,
                    float* rotation = nullptr);
// The eased segment parameter.
float Track_Ease(float u, float easeFrom, float easeTo);

// Tangent helpers; each writes into the keys it is given.
void Track_Key_Tangents(const Track_Key* prev, Track_Key* cur, const Track_Key* next);
void Track_First_Tangent(Track_Key* k0, const Track_Key* k1, const Track_Key* k2);
void Track_Last_Tangent(const Track_Key* ka, const Track_Key* kb, Track_Key* kc);
void Track_Two_Keys_Out(Track_Key* k0, const Track_Key* k1);
void Track_Two_Keys_In(const Track_Key* k0, Track_Key* k1);

// Quaternions are four floats (w, x, y, z).
// The 3 x 3 rotation (nine floats, row vectors) scaled by 2 / |q|^2 (1 for a zero q).
void Quat_To_Matrix(const float q[4], float out[9]);
// q := conjugate of q divided by its length, in place (a zero q is divided by 1).
void Quat_Inverse(float q[4]);
// out := ln(a^-1 b), a pure quaternion.
void Quat_Ln_Dif(const float a[4], const float b[4], float out[4]);
// Spherical interpolation with extra whole spins; the short form takes the shorter way.
void Quat_Slerp(const float a[4], const float b[4], float t, float spins, float out[4]);
void Quat_Slerp_Short(const float a[4], const float b[4], float t, float spins, float out[4]);
// Inner quaternions (squad control points) of cur; a null neighbour is an open end.
void Track_Rot_Key_Tangents(const Track_Key* prev, Track_Key* cur, const Track_Key* next);
