// The visibility tool: reads a maze file, computes the PVS list of every sector and
// writes them as "PVS.txt" lines.
#pragma once

#include "world/maze.h"

void Banner_Print();
void Report_Error(const char* message);
void Report_No_Ram();
// The maze with its sectors and freshly computed PVS lists, or null.
Maze* PVS_Load_Maze(const char* file);
// Writes "PVS.txt" in the working directory (through a temporary file, so a failed write
// leaves an older "PVS.txt" whole). 1, or 0 when it cannot be written.
int PVS_Save(const Maze* maze);
