/*
 * Builds one sector per maze cell from the '#' grid: its index, column and row, four edges with
 * inward unit normals (each a wall or a portal), and pointers to its open neighbours.
 * Maze_Make_Sectors needs Width, Height and szCells set. It makes all edges before any links,
 * because a link checks the neighbour's stored column and row. Maze_Read_Grid reads such letter
 * grids from an ini key, and Maze_Free releases a maze with all its tables and PVS lists.
 */
#include "world/sector.h"

#include "common/ini.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Neighbour cell offsets, north, east, south, west.
const int kStepX[4] = {0, 1, 0, -1};
// The index k is shared by kStepX/kStepY, Edges[k] and pNeighbour[k]: edge k is the side that
// faces neighbour k.
const int kStepY[4] = {-1, 0, 1, 0};

bool Cell_Solid(const Maze* maze, int x, int y) {
    // There is no bounds check here; callers test Cell_Inside first.
    return maze->szCells[y * maze->Width + x] == '#';
}

bool Cell_Inside(const Maze* maze, int x, int y) {
    return x >= 0 && x < maze->Width && y >= 0 && y < maze->Height;
}

// The four edges of a sector whose nIndex, nColumn and nRow are set.
void Sector_Make_Edges(Sector* sector, const Maze* maze) {
    const int x = sector->nColumn;
    const int y = sector->nRow;
    // Corners visited (x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1): normals point inwards.
    const int cornerX[5] = {x, x + 1, x + 1, x, x};
    const int cornerY[5] = {y, y, y + 1, y + 1, y};
    const bool solid = Cell_Solid(maze, x, y);
    for (int k = 0; k < 4; ++k) {
        Sector_Edge& e = sector->Edges[k];
        const int nx = x + kStepX[k];
        const int ny = y + kStepY[k];
        // A solid sector, the grid border or a solid neighbour makes a wall, so cell (0, 0) always
        // has walls to the north and west.
        const bool wall = solid || !Cell_Inside(maze, nx, ny) || Cell_Solid(maze, nx, ny);
        e.nType = wall ? EDGE_WALL : EDGE_PORTAL;
        e.fX1 = static_cast<float>(cornerX[k]);
        e.fY1 = static_cast<float>(cornerY[k]);
        e.fX2 = static_cast<float>(cornerX[k + 1]);
        e.fY2 = static_cast<float>(cornerY[k + 1]);
        Sector_Edge_Line(e.fX1, e.fY1, e.fX2, e.fY2, &e.fA, &e.fB, &e.fC);
    }
}

// 1, or 0 when a neighbour's slot in pSectors does not hold that neighbour.
int Sector_Link_Neighbours(Sector* sector, Maze* maze) {
    for (int k = 0; k < 4; ++k) {
        const int nx = sector->nColumn + kStepX[k];
        const int ny = sector->nRow + kStepY[k];
        // Cleared first, so off-grid and solid neighbours stay null.
        sector->pNeighbour[k] = nullptr;
        if (!Cell_Inside(maze, nx, ny)) continue;
        Sector* n = &maze->pSectors[ny * maze->Width + nx];
        // Returns 0 when the slot's stored column and row differ from the neighbour's place.
        if (n->nColumn != nx || n->nRow != ny) return 0;
        if (!Cell_Solid(maze, nx, ny)) sector->pNeighbour[k] = n;
    }
    return 1;
}

// Every sector's index, place and edges, with the progress step after each one.
template <typename Step> void Make_Edges(Maze* maze, Sector* sectors, int n, Step step) {
    for (int i = 0; i < n; ++i) {
        sectors[i].nIndex = i;
        sectors[i].nColumn = i % maze->Width;
        sectors[i].nRow = i / maze->Width;
        Sector_Make_Edges(&sectors[i], maze);
        step(i + 1);
    }
}

} // namespace

void Sector_Edge_Line(float x1, float y1, float x2, float y2, float* a, float* b, float* c) {
    // The normal is (y1 - y2, x2 - x1) over the length. The north edge (x, y) to (x + 1, y) gives
    // a = 0, b = 1 and c = -y, so the cell centre scores +0.5, positive inside.
    float len = std::sqrt((y1 - y2) * (y1 - y2) + (x2 - x1) * (x2 - x1));
    *a = (y1 - y2) / len;
    *b = (x2 - x1) / len;
    *c = -(*a * x1 + *b * y1);
}

int Maze_Size_Valid(int width, int height) {
    if (width < 1 || height < 1) return 0;
    // The product is taken in 64 bits, so a large width and height cannot overflow before the
    // compare.
    return static_cast<int64_t>(width) * height <= MAZE_MAX_CELLS;
}

int Maze_Read_Grid(const char* file, const char* key, int cells, char** grid) {
    // Zeroed, with one byte past cells, so the text is always terminated.
    char* text = static_cast<char*>(calloc(static_cast<size_t>(cells) + 1, 1));
    if (!text) return 0;
    *grid = text;
    // *grid is already set, so the caller frees it on failure too. A 4 x 3 maze needs exactly 12
    // letters; 11 give 0.
    if (Ini_Read_String(file, key, &text, cells + 1, INI_MAX_BYTES_MAZE) != 1) return 0;
    return strlen(text) == static_cast<size_t>(cells);
}

int Maze_Make_Sectors(Maze* maze, Sector_Progress progress, void* user) {
    if (!Maze_Size_Valid(maze->Width, maze->Height) || !maze->szCells) return 0;
    const int n = maze->Width * maze->Height;
    // calloc leaves every PVS and neighbour pointer null until it is set.
    Sector* sectors = static_cast<Sector*>(calloc(static_cast<size_t>(n), sizeof(Sector)));
    if (!sectors) return 0;
    maze->nSectors = n;
    maze->pSectors = sectors;
    // Without a progress callback the loop has no test for one.
    if (progress)
        Make_Edges(maze, sectors, n, [&](int made) { progress(made, user); });
    else
        Make_Edges(maze, sectors, n, [](int) {});
    // Links only once every sector knows its column and row.
    for (int i = 0; i < n; ++i) Sector_Link_Neighbours(&sectors[i], maze);
    return 1;
}

void Maze_Free(Maze* maze) {
    if (!maze) return;
    // The name tables are freed entry by entry up to their counts, and then the tables themselves.
    if (maze->pMaterialNames)
        for (int k = 0; k < maze->Material_Num; ++k) free(maze->pMaterialNames[k]);
    if (maze->pObjectNames)
        for (int k = 0; k < maze->Object_Num; ++k) free(maze->pObjectNames[k]);
    free(maze->pMaterialNames);
    free(maze->pObjectNames);
    if (maze->pSectors)
        for (int i = 0; i < maze->nSectors; ++i) free(maze->pSectors[i].PVS);
    free(maze->pSectors);
    free(maze->szCells);
    free(maze->szObjectMap);
    free(maze->pCellObject);
    free(maze->szFloorMap);
    free(maze->szCeilingMap);
    free(maze->szWallMap);
    free(maze);
}
