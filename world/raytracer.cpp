/*
 * Marks a maze's solid cells on a square byte raster and decides sector visibility by tracing rays
 * across it. Raytracer_Init allocates pRaytracerMap and nRaytracerSize. Raytracer_Build_Map must
 * then fill it before Raytracer_Edges_Blocked or Sector_Make_PVS read it. Edges_Blocked traces 9
 * rays between points on two sector edges. Sector_Make_PVS lists a sector as visible when any of
 * its 16 edge pairs is not blocked. Every trace adds to RaytracerCounters.
 */
#include "world/raytracer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

uint8_t* pRaytracerMap = nullptr;
int nRaytracerSize = 0;
Raytracer_Counters RaytracerCounters = {0, 0};

int Raytracer_Init(int size) {
    // The old raster is freed first, so a failed call leaves no raster and nRaytracerSize at 0.
    Raytracer_Free();
    if (size < 1 || size > RAYTRACER_MAX_SIZE) return 0;
    const size_t bytes = static_cast<size_t>(size) * static_cast<size_t>(size);
    pRaytracerMap = static_cast<uint8_t*>(malloc(bytes));
    if (!pRaytracerMap) return 0;
    nRaytracerSize = size;
    return 1;
}

void Raytracer_Free() {
    free(pRaytracerMap);
    pRaytracerMap = nullptr;
    nRaytracerSize = 0;
}

void Raytracer_Fill_Rect(int x1, int y1, int x2, int y2, uint8_t value, uint8_t* raster) {
    const int last = nRaytracerSize - 1;
    // The exclusive ends are clamped to N - 1 too, so the last row and column stay open.
    auto clamp = [last](int v) { return v < 0 ? 0 : (v > last ? last : v); };
    x1 = clamp(x1);
    y1 = clamp(y1);
    x2 = clamp(x2);
    y2 = clamp(y2);
    if (x1 >= x2 || y1 >= y2) return;
    for (int y = y1; y < y2; ++y)
        memset(raster + static_cast<size_t>(y) * nRaytracerSize + x1, value,
               static_cast<size_t>(x2 - x1));
}

void Raytracer_Build_Map(const Maze* maze) {
    const int n = nRaytracerSize;
    memset(pRaytracerMap, 0, static_cast<size_t>(n) * static_cast<size_t>(n));
    // The raster is square while the maze need not be, so columns and rows have their own scales:
    // n = 256 and Width = 10 give d = 25.6, and cell 3 covers raster columns 76 to 101.
    const float d = static_cast<float>(n) / static_cast<float>(maze->Width);
    const float e = static_cast<float>(n) / static_cast<float>(maze->Height);
    for (int y = 0; y < maze->Height; ++y)
        for (int x = 0; x < maze->Width; ++x) {
            // Only '#' cells are marked; the memset has already set every other cell to 0.
            if (maze->szCells[y * maze->Width + x] != '#') continue;
            // Products in single precision, truncated toward zero.
            const float fx1 = static_cast<float>(x) * d;
            const float fy1 = static_cast<float>(y) * e;
            const float fx2 = static_cast<float>(x + 1) * d;
            const float fy2 = static_cast<float>(y + 1) * e;
            Raytracer_Fill_Rect(static_cast<int>(fx1), static_cast<int>(fy1), static_cast<int>(fx2),
                                static_cast<int>(fy2), 1, pRaytracerMap);
        }
}

int Raytracer_Trace(float x1, float y1, float x2, float y2, const uint8_t* raster) {
    const double dx = static_cast<double>(x2) - static_cast<double>(x1);
    const double dy = static_cast<double>(y2) - static_cast<double>(y1);
    // Each sample steps one raster unit along the longer axis and a fraction along the shorter.
    // For example, (0.5, 0.5) to (3.5, 1.5) gives r = 3 and steps of (1, 1/3), so the samples fall
    // in cells (1, 0), (2, 1) and (3, 1). The start point itself is never sampled.
    const double r = std::fabs(dx) > std::fabs(dy) ? std::fabs(dx) : std::fabs(dy);
    ++RaytracerCounters.nRays;
    // A zero-length or non-finite ray counts as not blocked, after it has been counted as a ray.
    if (r == 0.0 || !std::isfinite(r) || !std::isfinite(x1) || !std::isfinite(y1)) return 0;
    const float sx = static_cast<float>(dx / r);
    const float sy = static_cast<float>(dy / r);
    const int n = r < 2147483647.0 ? static_cast<int>(r) : 2147483647;
    const int size = nRaytracerSize;
    const double limit = size;
    for (int k = 0; k < n; ++k) {
        // The sample is truncated from the exact sum, before it is stored as a float.
        const double ax = static_cast<double>(x1) + sx;
        const double ay = static_cast<double>(y1) + sy;
        // The same value as the sum rounded to single precision (a double holds the sum
        // of two floats closely enough to round it correctly), off the double chain.
        x1 = x1 + sx;
        y1 = y1 + sy;
        // The lower bounds are -1 because truncation toward zero puts -0.5 into column 0.
        if (ax > -1.0 && ax < limit && ay > -1.0 && ay < limit) {
            const int cx = static_cast<int>(ax);
            const int cy = static_cast<int>(ay);
            if (raster[cy * size + cx] == 1) {
                RaytracerCounters.nSteps += static_cast<uint64_t>(k) + 1;
                return 1;
            }
        } else if ((ax >= limit && sx >= 0) || (ay >= limit && sy >= 0) ||
                   (ax <= -1.0 && sx <= 0) || (ay <= -1.0 && sy <= 0)) {
            // Moving away from the raster: no later sample can be inside it.
            RaytracerCounters.nSteps += static_cast<uint64_t>(k) + 1;
            return 0;
        }
    }
    RaytracerCounters.nSteps += static_cast<uint64_t>(n);
    return 0;
}

namespace {

// Points at 0, 1/3 and 2/3 of an edge, in raster units.
void Edge_Points(const Sector_Edge& edge, float d, float e, float* px, float* py) {
    // The fractions k / 3 are taken in double before d and e scale the points into raster units.
    for (int k = 0; k < 3; ++k) {
        const float x =
            static_cast<float>(edge.fX1 - (k * (static_cast<double>(edge.fX1) - edge.fX2)) / 3.0);
        const float y =
            static_cast<float>(edge.fY1 - (k * (static_cast<double>(edge.fY1) - edge.fY2)) / 3.0);
        px[k] = x * d;
        py[k] = y * e;
    }
}

} // namespace

int Raytracer_Edges_Blocked(int a, int b, int ea, int eb, const Maze* maze) {
    // Bad edge or sector indices report not blocked, so Sector_Make_PVS keeps that pair.
    if (ea < 0 || ea > 3 || eb < 0 || eb > 3) return 0;
    if (a < 0 || a >= maze->nSectors || b < 0 || b >= maze->nSectors) return 0;
    const float d = static_cast<float>(nRaytracerSize) / static_cast<float>(maze->Width);
    const float e = static_cast<float>(nRaytracerSize) / static_cast<float>(maze->Height);
    float ax[3], ay[3], bx[3], by[3];
    Edge_Points(maze->pSectors[a].Edges[ea], d, e, ax, ay);
    Edge_Points(maze->pSectors[b].Edges[eb], d, e, bx, by);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!Raytracer_Trace(ax[i], ay[i], bx[j], by[j], pRaytracerMap)) return 0;
    return 1;
}

int Sector_Make_PVS(Sector* sector, const Maze* maze, int flag) {
    free(sector->PVS);
    sector->PVS = nullptr;
    sector->PVS_Num = 0;
    // A solid cell keeps an empty list.
    if (maze->szCells[sector->nIndex] == '#') return 1;
    Sector** list = nullptr;
    int count = 0;
    int capacity = 0;
    for (int t = 0; t < maze->nSectors; ++t) {
        // A sector always lists itself, and flag 0 lists every sector without tracing.
        bool add = t == sector->nIndex || flag == 0;
        for (int k = 0; !add && k < 16; ++k)
            add = !Raytracer_Edges_Blocked(sector->nIndex, t, k % 4, k / 4, maze);
        if (!add) continue;
        if (count == capacity) {
            // Capacity grows 16, 32, 64 and so on. If growing fails, the partial list is freed and
            // the PVS stays empty.
            const int grown = capacity ? capacity * 2 : 16;
            Sector** more = static_cast<Sector**>(realloc(list, sizeof(Sector*) * grown));
            if (!more) {
                free(list);
                return 0;
            }
            list = more;
            capacity = grown;
        }
        // Entries point into maze->pSectors, so they stay valid only as long as that table does.
        list[count++] = &maze->pSectors[t];
    }
    // Keep the list at its exact size.
    Sector** exact = static_cast<Sector**>(realloc(list, sizeof(Sector*) * count));
    // If the shrink fails, the larger block still holds the list.
    sector->PVS = exact ? exact : list;
    sector->PVS_Num = count;
    return 1;
}
