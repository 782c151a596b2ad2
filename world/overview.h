// The maze seen from above, to check a maze's sector edges and visible sets on screen:
// its cells, the walls and portals of its sectors, the edges seen from a camera
// position through the camera sector's PVS, a marker at the camera and a legend with
// the share of walls seen.
#pragma once

#include "world/maze.h"

#include <cstdint>

// x across and y down the grid, in cell units. Drawn with the 2D drawing's target size.
void Draw_Portal_Map(const Maze* maze, float x, float y, uint32_t* frame);
