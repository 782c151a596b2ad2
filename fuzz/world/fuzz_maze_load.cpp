// Maze_Load on any file (the display is not set up, so every progress frame is skipped).
#include "fuzz/fuzz_file.h"
#include "world/maze_load.h"
#include "world/sector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& name = Fuzz_File_Name("maze");
    if (!Fuzz_Write_File(name, data, size)) return 0;
    Maze* maze = Maze_Load(name.c_str(), 320, 200, nullptr);
    if (maze) {
        // Every list member must be a sector of the maze.
        for (int i = 0; i < maze->nSectors; ++i)
            for (int k = 0; k < maze->pSectors[i].PVS_Num; ++k)
                if (maze->pSectors[i].PVS[k]->nIndex < 0 ||
                    maze->pSectors[i].PVS[k]->nIndex >= maze->nSectors)
                    __builtin_trap();
    }
    Maze_Free(maze);
    return 0;
}
