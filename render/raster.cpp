/*
 * Sets up and tears down the rasteriser's shared state: the screen size, the projection factor,
 * the four side planes of the view, the detail level and the S-buffer rows. Raster_Init releases
 * any earlier state through Raster_Free, then fills the globals and allocates the span pool, one
 * row record per screen row with spare nodes, and the three scratch corners of ClipFace. Only when
 * every step has succeeded does it set bRasterReady, which the drawing code checks before touching
 * any of this.
 */
#include "render/raster.h"

#include <cmath>
#include <cstdlib>

#include "images/texture.h"
#include "models/model.h"
#include "render/sbuffer.h"
#include "render/span_draw.h"

int nRasterWidth = 0;
int nRasterHeight = 0;
float fProjection = 0.0f;
Plane Frustum[4];
int bMipMapping = 0;
Face ClipFace;
int bRasterReady = 0;

namespace {

struct Detail {
    int bMip;
    int nFilter;
};

// The level is clamped to 0..4 before lookup; for example, level 7 reads table[4], which turns
// mip-mapping on and selects filter 2.
Detail Detail_Of(int level) {
    static const Detail table[5] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 2}};
    if (level < 0) level = 0;
    if (level > 4) level = 4;
    return table[level];
}

} // namespace

void Span_Init(int width, int height, int filter_mode) {
    nSpanScreenWidth = width;
    nSpanScreenHeight = height;
    nFilterMode = filter_mode;
    Span_Build_Filter_Table();
}

void Span_Set_Filter(int filter_mode) {
    nFilterMode = filter_mode;
}

void Span_Fill_Ints(int* array, int value, int count) {
    for (int i = 0; i < count; i++) array[i] = value;
}

// The normal is the cross product of (p2 − p1) and (p3 − p1), scaled to unit length, and fD puts
// p1 on the plane.
Plane* Clip_Plane_From_Points(Plane* out, float x1, float y1, float z1, float x2, float y2,
                              float z2, float x3, float y3, float z3) {
    const float ax = x2 - x1, ay = y2 - y1, az = z2 - z1;
    const float bx = x3 - x1, by = y3 - y1, bz = z3 - z1;
    float nx = ay * bz - az * by;
    float ny = az * bx - ax * bz;
    float nz = ax * by - ay * bx;
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= len;
    ny /= len;
    nz /= len;
    out->fNX = nx;
    out->fNY = ny;
    out->fNZ = nz;
    out->fD = -(nx * x1 + ny * y1 + nz * z1);
    return out;
}

// Each plane passes through the eye at the origin and two points at z = 1. For plane 0 the normal
// works out to (−1, 0, e), so the inside is where x < e·z.
static void Frustum_Planes(float e, float f, Plane* out) {
    Clip_Plane_From_Points(&out[0], 0, 0, 0, e, 0, 1, e, 1, 1);
    Clip_Plane_From_Points(&out[1], 0, 0, 0, -e, 1, 1, -e, 0, 1);
    Clip_Plane_From_Points(&out[2], 0, 0, 0, 0, -f, 1, 1, -f, 1);
    Clip_Plane_From_Points(&out[3], 0, 0, 0, 1, f, 1, 0, f, 1);
}

// The extent x / z (or y / z) of a side of the view, of the field of view fov across width.
static float Fov_Extent(float side, float width, float fov) {
    // The result is side·|tan(fov/2)| / width, so with side equal to width it is |tan(fov/2)|
    // whatever the width.
    const double d = 2.0 * std::fabs(width / (2.0 * std::tan(fov * 0.5)));
    return (float)(side / d);
}

void Clip_Frustum_From_Fov(float width, float height, float fov, Plane* out) {
    Frustum_Planes(Fov_Extent(width, width, fov), Fov_Extent(height, width, fov), out);
}

void Clip_Frustum_From_Focal(float width, float height, float fx, float fy, Plane* out) {
    Frustum_Planes(width / (2.0f * fx), height / (2.0f * fy), out);
}

void Raster_Set_GFX_Level(int gfx_level) {
    const Detail d = Detail_Of(gfx_level);
    bMipMapping = d.bMip;
    Span_Set_Filter(d.nFilter);
}

int Raster_Init(int width, int height, int gfx_level) {
    Raster_Free();
    const Detail d = Detail_Of(gfx_level);
    Span_Init(width, height, d.nFilter);
    bMipMapping = d.bMip;
    nRasterWidth = width;
    nRasterHeight = height;
    Clip_Frustum_From_Fov(width + 2.0f, height + 2.0f, 90.0f, Frustum);
    // The 45 is taken in radians: tan 45 = 1.6197752, 0.3086848 x W.
    fProjection = (float)std::fabs((long double)width / (2.0L * std::tan(45.0L)));
    // The top and bottom planes, sized from the width, fall inside a screen taller than
    // wide: there they are set a row beyond its top and bottom.
    if (height > width && fProjection > 0) {
        // For height 480 this gives (480 − 240 + 1) / fProjection, the y/z that projects 241 rows
        // from the centre.
        const float f = float(height - (height >> 1) + 1) / fProjection;
        Frustum_Planes(Fov_Extent(width + 2.0f, width + 2.0f, 90.0f), f, Frustum);
    }
    // On any failure it returns 0 with bRasterReady still 0, and whatever was already allocated is
    // left for Raster_Free.
    if (!Span_Pool_Init()) return 0;
    if (height < 0) return 0;
    // At least one row is allocated, and the rows are zeroed so that they begin with no nodes and
    // null links.
    pSBuffer = (Span_Line*)std::calloc(height > 0 ? height : 1, sizeof(Span_Line));
    if (!pSBuffer) return 0;
    if (!Span_Pool_Alloc_Chains(20, pSBuffer, height)) return 0;
    for (int i = 0; i < 3; i++) {
        ClipFace.pVertex[i] = (Vertex*)std::calloc(1, sizeof(Vertex));
        if (!ClipFace.pVertex[i]) return 0;
    }
    Texture_Manager_Init(width, height);
    // This is set last, so drawing is enabled only after a complete set-up.
    bRasterReady = 1;
    return 1;
}

// Safe after a failed Raster_Init and when called again.
void Raster_Free() {
    bRasterReady = 0;
    Span_Pool_Free();
    std::free(pSBuffer);
    pSBuffer = nullptr;
    for (int i = 0; i < 3; i++) {
        std::free(ClipFace.pVertex[i]);
        ClipFace.pVertex[i] = nullptr;
    }
}
