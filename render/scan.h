// Scan conversion: a clipped, projected polygon becomes one span per screen row, each
// inserted into that row of the S-buffer. 1/z and every attribute over z are carried
// (perspective-correct) and handed on as values at x = 0 with x-gradients.
#pragma once

#include <cstddef>

#include "models/model.h"

// A triangle clipped by four planes grows to at most seven vertices.
constexpr int CLIP_POLYGON_MAX = 7;

// After projection: fX, fY in pixels, fZ the camera-space depth (at least 0.1), fU, fV
// in texture units, fR, fG, fB light 0..255, fS, fT offset-map coordinates (type 3).
struct Clip_Polygon {
    int nVertices;
    Vertex Vertices[CLIP_POLYGON_MAX];
};

// One polygon edge from its upper to its lower vertex.
struct Scan_Edge {
    int nX16;    // 16.16 x at the first scanline
    int nFirstY; // ceil of the upper vertex's y
    int nCount;  // scanlines covered
    int nDX16;   // 16.16 x step per scanline
    float fRZ, fRZStep;
    float fGZ, fGZStep;
    float fBZ, fBZStep;
    float fInvZ, fInvZStep;
    float fUZ, fUZStep; // texture units
    float fVZ, fVZStep;
};

// The vector code writes the values and steps in runs (render/record_lanes.h): declared
// in this order, the twelve floats from fRZ to fVZStep lie in a row.
static_assert(offsetof(Scan_Edge, fVZStep) == offsetof(Scan_Edge, fRZ) + 11 * sizeof(float));

struct Scan_Edge_Chain {
    Scan_Edge Edges[CLIP_POLYGON_MAX];
    int nCount;
    Scan_Edge* pCurrent;
};

// The left chain fills its slots from the first; the right chain from slot
// (vertex count - 1) downwards, so its topmost edge is in its lowest used slot.
extern Scan_Edge_Chain LeftEdges, RightEdges;

// 1 when spans were produced from the polygon's scanlines, 0 when it covers none (or,
// offset-mapped, has no area on the screen or no texture to draw).
int Raster_Scan_Polygon(const Clip_Polygon* polygon, Material* material);
int Raster_Scan_Polygon_Bump(const Clip_Polygon* polygon, Material* material);
int Raster_Build_Edge_Chains(const Clip_Polygon* polygon);
int Raster_Setup_Edge(const Clip_Polygon* polygon, int upper, int lower, Scan_Edge* edge);
// Mip level 0..9 from the ratio of texel area to screen area.
int Raster_Select_Mip_Level(const Clip_Polygon* polygon, const Material* material);

// Plane gradients of U = u W / z, V = v H / z, S = s / z, T = t / z, Q = 1 / z and
// L = red light / z fitted to three vertices: 0 when they have no area on the screen.
int Grad_Setup(const Clip_Polygon* polygon, float width, float height);
// The three-light set-up: the same fit for U, V and Q, leaving S, T and L as they are.
// Nothing reads a per-channel light gradient, so none is fitted.
int Grad_Setup_RGB(const Clip_Polygon* polygon, float width, float height);
float Grad_U_dX();
float Grad_U_dY();
float Grad_U_0();
float Grad_V_dX();
float Grad_V_dY();
float Grad_V_0();
float Grad_S_dX();
float Grad_S_dY();
float Grad_S_0();
float Grad_T_dX();
float Grad_T_dY();
float Grad_T_0();
float Grad_W_dX();
float Grad_W_dY();
float Grad_W_0();
float Grad_Light_dX();
float Grad_Light_dY();
float Grad_Light_0();
