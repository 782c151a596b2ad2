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
// Whether the console takes UTF-8: the locale's character type (LC_ALL, else LC_CTYPE,
// else LANG; an empty one counts as unset) names UTF-8, and the output is a terminal.
int Console_Is_Utf8(const char* lc_all, const char* lc_ctype, const char* lang, int terminal);
// 1: the console texts go out with the box glyphs in UTF-8; 0: as code page 437 bytes.
void Console_Set_Utf8(int utf8);
