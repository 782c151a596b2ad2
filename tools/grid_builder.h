// The maze file tool: appends "PVS.txt" to "maze.txt", and reads or writes text mazes.
#pragma once

// The text maze: MazeWidth x MazeHeight characters, row after row, zero-terminated.
extern char* MazeText;
extern int MazeWidth;
extern int MazeHeight;

// Appends the source's bytes to the destination (created when missing), starting on a
// fresh line. 1, or 0 when the source cannot be read (or is no plain file) or the
// destination written.
int Text_Append_File(const char* destination, const char* source);
// Reads a grid drawn as text, one row per line ("\n" or "\r\n"); empty lines at the end
// are dropped, the first row sets the width and longer rows are cut to it. 0 when the
// file cannot be read (or is no plain file), holds no row, or has a row shorter than the first.
int Maze_Read_Text(const char* file);
// Writes a minimal maze file around MazeText, which holds 'A's afterwards. 1, or 0 when
// the file cannot be written.
int Maze_Write_Default(const char* file);
