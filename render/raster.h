// Rasteriser state and set-up: screen size, projection, frustum planes, detail level.
#pragma once

#include "render/render.h"

struct Face;

// A point p is inside when fNX px + fNY py + fNZ pz + fD > 0.
struct Plane {
    float fNX;
    float fNY;
    float fNZ;
    float fD;
};

extern int nRasterWidth;  // also the frame buffer's row stride
extern int nRasterHeight; // also the number of S-buffer rows
extern float fProjection; // x' = fProjection * x / z + (W >> 1), likewise y'
extern Plane Frustum[4];  // right, left, top, bottom
extern int bMipMapping;
// Camera-space copy of the face being drawn; its corners point to three scratch vertices.
extern Face ClipFace;

void Span_Fill_Ints(int* array, int value, int count);
Plane* Clip_Plane_From_Points(Plane* out, float x1, float y1, float z1, float x2, float y2,
                              float z2, float x3, float y3, float z3);
void Clip_Frustum_From_Fov(float width, float height, float fov, Plane* out);
void Clip_Frustum_From_Focal(float width, float height, float fx, float fy, Plane* out);
