// Sectors of a maze: edges, neighbour links, and freeing a maze with all it owns.
#pragma once

#include "world/maze.h"

// The line a * x + b * y + c = 0 through two corners, (a, b) a unit normal.
void Sector_Edge_Line(float x1, float y1, float x2, float y2, float* a, float* b, float* c);
// Fills the four edges of a sector whose nIndex, nColumn and nRow are set.
void Sector_Make_Edges(Sector* sector, const Maze* maze);
// 1, or 0 when a neighbour's slot in pSectors does not hold that neighbour.
int Sector_Link_Neighbours(Sector* sector, Maze* maze);

// 1 when width x height is a maze size the readers can hold.
int Maze_Size_Valid(int width, int height);
// Allocates and builds nSectors = Width x Height sectors from szCells: indices, edges,
// then the neighbour links. 1, or 0 when the table cannot be allocated.
int Maze_Make_Sectors(Maze* maze);
// Frees the maze with everything it owns (null is fine).
void Maze_Free(Maze* maze);
