// Maze_Load of a 64 x 64 corridor maze with its PVS lines: two key scans of the whole
// file per cell. The lists are shaped like a corridor's (each open cell sees its own row
// and the rows beside it), so that the file has the size of a real one.
#include "assets/maze/maze_file.h"
#include "tests/support/test_dir.h"
#include "world/maze_load.h"
#include "world/sector.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Maze_Load(benchmark::State& state) {
    Test_Dir dir;
    const int side = 64;
    Maze_File file = Maze_File_From_Rows(Maze_Rows_Corridor(side, side));
    file.PVS.resize(static_cast<size_t>(side) * side);
    for (int i = 0; i < side * side; ++i) {
        if (file.Cells[i] == '#') continue;
        const int row = i / side;
        for (int r = row - 1; r <= row + 1; ++r)
            for (int c = 0; r >= 0 && r < side && c < side; ++c)
                file.PVS[i].push_back(r * side + c);
    }
    const std::string text = Maze_File_Join(Maze_File_Lines(file));
    Maze_File_Write("maze.txt", text);
    for (auto _ : state) {
        Maze* maze = Maze_Load("maze.txt", 640, 480, nullptr);
        if (!maze) state.SkipWithError("load failed");
        Maze_Free(maze);
    }
    state.counters["file_bytes"] = static_cast<double>(text.size());
}

} // namespace

BENCHMARK(BM_Maze_Load)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();
