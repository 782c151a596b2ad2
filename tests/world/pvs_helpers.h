// Building a maze in memory from its rows and computing its PVS lists as the visibility
// tool does (raster side 10 x the larger side, flag 1).
#pragma once

#include "world/raytracer.h"
#include "world/sector.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

inline Maze* Maze_From_Rows(const std::vector<std::string>& rows) {
    Maze* maze = static_cast<Maze*>(calloc(1, sizeof(Maze)));
    maze->Height = static_cast<int>(rows.size());
    maze->Width = static_cast<int>(rows[0].size());
    std::string cells;
    for (const std::string& r : rows) cells += r;
    maze->szCells = static_cast<char*>(malloc(cells.size() + 1));
    memcpy(maze->szCells, cells.c_str(), cells.size() + 1);
    if (!Maze_Make_Sectors(maze)) abort();
    return maze;
}

inline int Raster_Side(const Maze* maze) {
    return 10 * (maze->Height > maze->Width ? maze->Height : maze->Width);
}

// Computes every list; returns them as index lists.
inline std::vector<std::vector<int>> Maze_Compute_PVS(Maze* maze, int flag = 1) {
    std::vector<std::vector<int>> lists;
    if (!Raytracer_Init(Raster_Side(maze))) abort();
    Raytracer_Build_Map(maze);
    for (int i = 0; i < maze->nSectors; ++i) {
        Sector& s = maze->pSectors[i];
        if (!Sector_Make_PVS(&s, maze, flag)) abort();
        std::vector<int> l;
        for (int k = 0; k < s.PVS_Num; ++k) l.push_back(s.PVS[k]->nIndex);
        lists.push_back(l);
    }
    Raytracer_Free();
    return lists;
}

inline std::vector<int> Range(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i) v.push_back(i);
    return v;
}
