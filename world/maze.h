// The maze record: one Sector per cell, each with its four edges, neighbour links and
// the list of sectors potentially visible from it.
#pragma once

constexpr int EDGE_WALL = 1;
constexpr int EDGE_PORTAL = 2;

// Sides, and the order of Edges and pNeighbour.
constexpr int EDGE_NORTH = 0;
constexpr int EDGE_EAST = 1;
constexpr int EDGE_SOUTH = 2;
constexpr int EDGE_WEST = 3;

// Most cells a maze may have: every grid must fit in one line of the definition reader,
// 65534 characters, with its key; the longest is 'Maze.Ceiling = "...";', 18 more.
constexpr int MAZE_MAX_CELLS = 65534 - 18;

// One side of a cell, in cell units. fA * x + fB * y + fC > 0 inside the cell.
struct Sector_Edge {
    float fX1, fY1;
    float fX2, fY2;
    float fA, fB, fC;
    int nType;
};

struct Sector {
    int nIndex;
    int nColumn;
    int nRow;
    Sector_Edge Edges[4];  // north, east, south, west
    Sector* pNeighbour[4]; // same order; null outside the grid or towards a solid cell
    int PVS_Num;
    Sector** PVS; // ascending index order; null when PVS_Num is 0
};

struct Maze {
    int Width;
    int Height;
    char* szCells; // '#' = solid
    int Material_Num;
    char** pMaterialNames;
    int Object_Num;
    char** pObjectNames;
    char* szObjectMap;
    int* pCellObject; // built by the level builder
    char* szFloorMap;
    char* szCeilingMap;
    char* szWallMap;
    int nSectors;
    Sector* pSectors;
    float Ratio_2D;
    float Ratio_3D;
    float Start_X;
    float Start_Y;
    int nAmbient; // 0x00RRGGBB
};
