// Writer of maze files and "PVS.txt" lines for tests, fuzz seeds and benchmarks, and
// generators of simple maze layouts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Maze_File {
    int nWidth = 0;
    int nHeight = 0;
    std::string Ratio_2D = "10";
    std::string Ratio_3D = "100";
    std::string Start_X = "1";
    std::string Start_Y = "1";
    int Ambient_R = 64;
    int Ambient_G = 64;
    int Ambient_B = 64;
    std::string Cells; // row after row, '#' solid
    std::string Floor;
    std::string Wall;
    std::string Ceiling;
    std::string Object;
    std::vector<std::string> Materials;
    std::vector<std::string> Objects;
    // One list per cell; no PVS lines at all when empty.
    std::vector<std::vector<int>> PVS;
};

// A maze of the given rows, floor 'a', walls 'b', ceiling 'c', no objects, materials
// "Floor", "Brick", "Roof", and no PVS lines.
Maze_File Maze_File_From_Rows(const std::vector<std::string>& rows);

// The file's lines in the order the game reads its keys, each without its newline.
std::vector<std::string> Maze_File_Lines(const Maze_File& maze);
// "PVS_Num[%d] = %d;" and "PVS[%d] = {...};" lines, as the visibility tool writes them.
std::vector<std::string> Maze_File_PVS_Lines(const std::vector<std::vector<int>>& pvs);
// The lines joined, each followed by a newline.
std::string Maze_File_Join(const std::vector<std::string>& lines);
// Writes bytes to a file; 1 or 0.
int Maze_File_Write(const std::string& name, const std::string& bytes);

// Layouts: every cell open; a serpentine corridor inside a solid border; cells solid with
// the given percentage from a fixed seed.
std::vector<std::string> Maze_Rows_Open(int width, int height);
std::vector<std::string> Maze_Rows_Corridor(int width, int height);
std::vector<std::string> Maze_Rows_Random(int width, int height, int percent, uint32_t seed);
