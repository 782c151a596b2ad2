// Level_Build of generated mazes (every cell open; a serpentine corridor) with a torch in
// every fifth open cell, and the two passes that dominate it, timed alone on the built
// world: the vertex normals and the lighting. The lists are shaped like a real maze's:
// every cell sees the cells within four columns and rows.
#include "assets/maze/maze_file.h"
#include "assets/objects/object_models.h"
#include "assets/objects/objects_ini.h"
#include "assets/tiles/tiles.h"
#include "particles/particles.h"
#include "tests/support/test_dir.h"
#include "tests/world/pvs_helpers.h"
#include "world/level_build.h"
#include "world/lighting.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// A malloc copy of s, including its terminating zero, in the same C-style storage as the other
// maze arrays built here.
char* Copy(const std::string& s) {
    char* p = (char*)malloc(s.size() + 1);
    memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

Maze* Make_Maze(int side, bool corridor, int* torches) {
    Maze* maze =
        Maze_From_Rows(corridor ? Maze_Rows_Corridor(side, side) : Maze_Rows_Open(side, side));
    const int n = maze->nSectors;
    std::string objects(n, '.');
    int open = 0;
    *torches = 0;
    for (int i = 0; i < n; i++)
        if (maze->szCells[i] != '#' && open++ % 5 == 0) {
            objects[i] = 'a';
            ++*torches;
        }
    // Every cell gets the same letter in each map, so one material per surface covers the whole
    // maze.
    maze->szFloorMap = Copy(std::string(n, 'a'));
    maze->szWallMap = Copy(std::string(n, 'b'));
    maze->szCeilingMap = Copy(std::string(n, 'c'));
    maze->szObjectMap = Copy(objects);
    maze->Material_Num = 3;
    maze->pMaterialNames = (char**)calloc(3, sizeof(char*));
    for (int k = 0; k < 3; k++)
        maze->pMaterialNames[k] = Copy(k == 0 ? "Floor" : k == 1 ? "Brick" : "Roof");
    maze->Object_Num = 1;
    maze->pObjectNames = (char**)calloc(1, sizeof(char*));
    maze->pObjectNames[0] = Copy("Torch");
    maze->nAmbient = 0x202020;
    for (int i = 0; i < n; i++) {
        Sector& s = maze->pSectors[i];
        std::vector<Sector*> list;
        // A 9 x 9 window clipped at the border, the cell itself included: a corner cell lists 25
        // cells and an interior one 81. Sectors are indexed row by row, side cells to a row.
        for (int r = s.nRow - 4; r <= s.nRow + 4; r++)
            for (int c = s.nColumn - 4; c <= s.nColumn + 4; c++)
                if (r >= 0 && r < side && c >= 0 && c < side)
                    list.push_back(&maze->pSectors[r * side + c]);
        s.PVS_Num = (int)list.size();
        s.PVS = (Sector**)malloc(sizeof(Sector*) * list.size());
        memcpy(s.PVS, list.data(), sizeof(Sector*) * list.size());
    }
    return maze;
}

// The data folder of the builds: tiles, the torch and "Objects.ini", and the torch's
// emitter template.
struct Data {
    Test_Dir dir;
    Particle_System torch_template = {};
    Data() {
        torch_template.Id = 1;
        torch_template.Particle_Buffer = 64;
        torch_template.Light_R = 200;
        torch_template.Light_G = 120;
        torch_template.Light_B = 40;
        // The globals point into this object, so the destructor clears them before torch_template
        // goes away.
        Emitter = &torch_template;
        Emitter_Num = 1;
        Tiles_Write(".");
        Object_Model_Save("Objects/Torch.3ds", Object_Model_Torch());
        Objects_Ini_Entry torch;
        torch.Name = "Torch";
        torch.Lightparticle = "Torch";
        Objects_Ini_Model m;
        // The model path is written with '\' as its separator.
        m.Name = "Objects\\Torch.3ds";
        torch.Models = {m};
        Objects_Ini_Write({torch});
    }
    ~Data() {
        Emitter = nullptr;
        Emitter_Num = 0;
    }
};

// Takes back the light systems of one build, newest first.
void Delete_Systems(int before) {
    while (nLiveSystems > before) Particles_Delete_System(nLiveSystems - 1);
}

void BM_Level_Build(benchmark::State& state) {
    Data data;
    int torches = 0;
    Maze* maze = Make_Maze((int)state.range(0), state.range(1) != 0, &torches);
    // Taken once so that each iteration removes only the light systems its own build added.
    const int before = nLiveSystems;
    for (auto _ : state) {
        Model* world = Level_Build(maze);
        if (!world) state.SkipWithError("build failed");
        // Freeing is left out of the timing, so each sample is Level_Build alone.
        state.PauseTiming();
        Level_Free_World(world);
        Delete_Systems(before);
        state.ResumeTiming();
    }
    state.counters["cells"] = maze->nSectors;
    state.counters["torches"] = torches;
    Maze_Free(maze);
}

// Pass 0 times the vertex normals and pass 1 the lighting, each repeated on one world built before
// the loop.
template <int Pass> void BM_Level_Pass(benchmark::State& state) {
    Data data;
    int torches = 0;
    Maze* maze = Make_Maze((int)state.range(0), state.range(1) != 0, &torches);
    Model* world = Level_Build(maze);
    if (!world) state.SkipWithError("build failed");
    for (auto _ : state) {
        if (!world) break;
        if (Pass == 0)
            Level_Vertex_Normals(world, maze);
        else
            Level_Light(world, maze, maze->nAmbient);
    }
    Level_Free_World(world);
    // Removes every live system, not only those of this build.
    Delete_Systems(0);
    Maze_Free(maze);
}

// Six argument pairs: sides 16, 32 and 64, each with corridor off and on.
void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"side", "corridor"});
    for (int side : {16, 32, 64})
        for (int corridor : {0, 1}) b->Args({side, corridor});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Level_Build)->Apply(Sizes);
BENCHMARK(BM_Level_Pass<0>)->Name("BM_Level_Vertex_Normals")->Apply(Sizes);
BENCHMARK(BM_Level_Pass<1>)->Name("BM_Level_Light")->Apply(Sizes);

BENCHMARK_MAIN();
