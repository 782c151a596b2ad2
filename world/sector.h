// Sectors of a maze: edges, neighbour links, the letter grids they come from, and freeing
// a maze with all it owns.
#pragma once

#include "world/maze.h"

// The line a * x + b * y + c = 0 through two corners, (a, b) a unit normal.
void Sector_Edge_Line(float x1, float y1, float x2, float y2, float* a, float* b, float* c);

// 1 when width x height is a maze size the readers can hold.
int Maze_Size_Valid(int width, int height);
// The letter grid of key (cells letters) into a new *grid, which is set even on failure
// and then belongs to the caller: 1, or 0 when the key is missing, its value shorter (a
// longer one is cut) or memory runs out.
int Maze_Read_Grid(const char* file, const char* key, int cells, char** grid);
// Told the number of sectors made so far after each one's edges (the visibility tool
// counts them on its console).
using Sector_Progress = void (*)(int made, void* user);
// Allocates and builds nSectors = Width x Height sectors from szCells: indices, edges,
// then the neighbour links. 1, or 0 when the table cannot be allocated. progress may be
// null.
int Maze_Make_Sectors(Maze* maze, Sector_Progress progress = nullptr, void* user = nullptr);
// Frees the maze with everything it owns (null is fine).
void Maze_Free(Maze* maze);
