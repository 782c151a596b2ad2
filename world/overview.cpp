/*
 * Draws a top-down map of the maze into a frame: solid and open cells, the wall and portal edges
 * of every open sector, the edges that the camera sector's PVS lists and that face the camera, a
 * cross at the camera, the share of walls seen and a legend. Map_Origin scales cell units by
 * Ratio_2D and centres the grid in the 2D drawing size. Every scaled coordinate passes through
 * Trunc.
 */
#include "world/overview.h"

#include "display/draw2d.h"
#include "display/font.h"

#include <cmath>
#include <cstdio>

namespace {

// Colours for the drawing calls: the cell fills, the edges of all open sectors, the edges seen
// from the camera, and the camera cross.
constexpr uint32_t kSolidCell = 0x801414;
constexpr uint32_t kOpenCell = 0xC8C891;
constexpr uint32_t kWall = 0x004080;
constexpr uint32_t kPortal = 0x808080;
constexpr uint32_t kVisibleWall = 0x3C9DFF;
constexpr uint32_t kVisiblePortal = 0xC8C8C8;
constexpr uint32_t kCamera = 0xFFFFFF;

// Truncation toward zero that a hostile ratio cannot overflow.
int Trunc(double v) {
    // NaN fails v == v and maps to 0; the clamps keep the int conversion defined, e.g. Trunc(-3.7)
    // = -3 and Trunc(5e12) = 1000000000.
    if (!(v == v)) return 0;
    if (v >= 1e9) return 1000000000;
    if (v <= -1e9) return -1000000000;
    return int(v);
}

struct Map_Origin {
    int x, y;
    float r;
    // Screen coordinate of a grid position: with x = 160 and r = 16, X(2.5) = 160 + 40 = 200.
    int X(float cells) const { return Trunc(double(x) + Trunc(cells * r)); }
    int Y(float cells) const { return Trunc(double(y) + Trunc(cells * r)); }
};

void Draw_Edges(const Map_Origin& o, const Sector* s, uint32_t wall, uint32_t other, int* walls,
                const float* eye, uint32_t* frame) {
    for (const Sector_Edge& e : s->Edges) {
        // With a camera given, an edge is drawn only when its inward normal faces the eye, which
        // must lie at least 0.001 inside the edge's line; a NaN result is skipped as well.
        if (eye && !(e.fA * eye[0] + e.fB * eye[1] + e.fC >= 0.001f)) continue;
        const bool is_wall = e.nType == EDGE_WALL;
        Draw_Line(o.X(e.fX1), o.Y(e.fY1), o.X(e.fX2), o.Y(e.fY2), is_wall ? wall : other, frame);
        // Only drawn wall edges are counted, never portals.
        if (is_wall) ++*walls;
    }
}

void Draw_Legend(int height, uint32_t* frame) {
    const int H = height;
    Draw_Fill_Rect(24, 10, 29, 14, kSolidCell, frame);
    Draw_Fill_Rect(24, 24, 29, 28, kOpenCell, frame);
    Draw_Fill_Rect(24, H - 28, 29, H - 24, kVisibleWall, frame);
    Draw_Fill_Rect(24, H - 14, 29, H - 10, kWall, frame);
    Draw_Fill_Rect(211, H - 28, 216, H - 24, kVisiblePortal, frame);
    Draw_Fill_Rect(211, H - 14, 216, H - 10, kPortal, frame);
    Font_Print("o Wall\no Sector\n", 20, 5, frame);
    Font_Print("o Visible Wall   o Portal\no Unvisible Wall o Portal\n", 20, H - 33, frame);
}

} // namespace

void Draw_Portal_Map(const Maze* maze, float x, float y, uint32_t* frame) {
    if (!maze || !frame || !maze->szCells || !maze->pSectors) return;
    int width = 0, height = 0;
    Draw_Get_Size(&width, &height);
    const int cells = maze->nSectors;
    const float r = maze->Ratio_2D;
    Map_Origin o;
    o.r = r;
    // Centres the grid: a 640-wide target with Width 20 and r 16 gives o.x = (640 - 320) / 2 =
    // 160.
    o.x = int((int64_t(width) - Trunc(float(maze->Width) * r)) / 2);
    o.y = int((int64_t(height) - Trunc(float(maze->Height) * r)) / 2);

    for (int j = 0; j < maze->Height; j++) {
        for (int i = 0; i < maze->Width; i++) {
            const int64_t k = int64_t(j) * maze->Width + i;
            // Cells at or past nSectors are not drawn, so szCells and pSectors are only read below
            // nSectors.
            if (k >= cells) break;
            Draw_Fill_Rect(o.X(float(i)), o.Y(float(j)), o.X(float(i + 1)), o.Y(float(j + 1)),
                           maze->szCells[k] == '#' ? kSolidCell : kOpenCell, frame);
        }
    }
    // walls counts the wall edges of all open sectors, and seen counts those drawn from the
    // camera; together they give the percentage printed below.
    int walls = 0, seen = 0;
    for (int k = 0; k < cells; k++)
        if (maze->szCells[k] == ' ')
            Draw_Edges(o, &maze->pSectors[k], kWall, kPortal, &walls, nullptr, frame);

    // The camera's cell is trunc(y) x Width + trunc(x), so -1 < x < 0 is still column 0;
    // a camera off the grid stands in no sector and sees nothing.
    const float eye[2] = {x + 0.5f, y + 0.5f};
    if (x > -1 && y > -1 && x < float(maze->Width) && y < float(maze->Height)) {
        const int64_t k = int64_t(y) * maze->Width + int64_t(x);
        const Sector* camera = k < cells ? &maze->pSectors[k] : nullptr;
        for (int p = 0; camera && camera->PVS && p < camera->PVS_Num; p++) {
            const Sector* s = camera->PVS[p];
            // PVS entries that are null, out of range or solid are skipped.
            if (s && s->nIndex >= 0 && s->nIndex < cells && maze->szCells[s->nIndex] == ' ')
                Draw_Edges(o, s, kVisibleWall, kVisiblePortal, &seen, eye, frame);
        }
    }
    Draw_Cross(o.X(eye[0]), o.Y(eye[1]), kCamera, frame);

    char text[48];
    // Without walls nothing can be seen of them.
    snprintf(text, sizeof text, "%5.1f %% drawn",
             walls ? double(float(seen) / float(walls) * 100.0f) : 0.0);
    Font_Print(text, width - 180, 5, frame);
    Draw_Legend(height, frame);
}
