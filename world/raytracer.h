// The visibility raster and the PVS computation.
#pragma once

#include "world/maze.h"

#include <cstdint>

extern uint8_t* pRaytracerMap; // nRaytracerSize x nRaytracerSize bytes, 0 open, 1 solid
extern int nRaytracerSize;

// Traces and raster steps taken since the counters were last cleared.
struct Raytracer_Counters {
    uint64_t nRays;
    uint64_t nSteps;
};
extern Raytracer_Counters RaytracerCounters;

// Largest raster side: cell offsets cy x N + cx stay inside an int.
constexpr int RAYTRACER_MAX_SIZE = 46340;

// 1, or 0 when the raster cannot be made (also for a side below 1 or above the maximum).
int Raytracer_Init(int size);
void Raytracer_Free();
void Raytracer_Build_Map(const Maze* maze);
void Raytracer_Fill_Rect(int x1, int y1, int x2, int y2, uint8_t value, uint8_t* raster);
// 1 when the ray meets a solid raster cell.
int Raytracer_Trace(float x1, float y1, float x2, float y2, const uint8_t* raster);
// 1 when all 9 rays between edge ea of sector a and edge eb of sector b are blocked.
int Raytracer_Edges_Blocked(int a, int b, int ea, int eb, const Maze* maze);
// Replaces the sector's PVS list (freeing the previous one). Flag 0 lists every sector.
// 1, or 0 when the list cannot grow (the sector is then left with an empty list).
int Sector_Make_PVS(Sector* sector, const Maze* maze, int flag);
