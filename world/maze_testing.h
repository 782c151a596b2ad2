// Test seam of the maze loader: sees every progress frame the load lays out, whether or
// not the display gives a surface to draw it on.
#pragma once

#include "world/maze_load.h"

using Maze_Progress_Hook = void (*)(const Maze_Progress_Frame* frame, void* user);
void Maze_Set_Progress_Hook(Maze_Progress_Hook hook, void* user);
