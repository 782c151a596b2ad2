// The PVS computation of every sector, as the visibility tool runs it, over generated
// mazes: all open, a serpentine corridor, and 30% solid cells at random.
#include "assets/maze/maze_file.h"
#include "tests/world/pvs_helpers.h"

#include <benchmark/benchmark.h>

namespace {

enum Layout { OPEN, CORRIDOR, RANDOM30 };

std::vector<std::string> Rows(int layout, int side) {
    switch (layout) {
    case OPEN:
        return Maze_Rows_Open(side, side);
    case CORRIDOR:
        return Maze_Rows_Corridor(side, side);
    default:
        return Maze_Rows_Random(side, side, 30, 12345);
    }
}

void BM_Make_PVS(benchmark::State& state) {
    Maze* maze =
        Maze_From_Rows(Rows(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    if (!Raytracer_Init(Raster_Side(maze))) abort();
    Raytracer_Build_Map(maze);
    // The counters accumulate over every timed iteration, so they are zeroed here and divided by
    // the iteration count below to give per-frame figures.
    RaytracerCounters = {0, 0};
    uint64_t members = 0;
    for (auto _ : state) {
        // Reset per iteration so the counter ends as the total PVS size of one pass over all
        // sectors, not of every pass.
        members = 0;
        for (int i = 0; i < maze->nSectors; ++i) {
            Sector_Make_PVS(&maze->pSectors[i], maze, 1);
            members += maze->pSectors[i].PVS_Num;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["rays"] = static_cast<double>(RaytracerCounters.nRays) / n;
    state.counters["steps"] = static_cast<double>(RaytracerCounters.nSteps) / n;
    // kIsRate divides the total steps by the elapsed time, which is wall time here through
    // UseRealTime.
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(RaytracerCounters.nSteps),
                                                   benchmark::Counter::kIsRate);
    state.counters["members"] = static_cast<double>(members);
    Raytracer_Free();
    Maze_Free(maze);
}

} // namespace

// Six runs: each of the three layouts at sides 16 and 32.
BENCHMARK(BM_Make_PVS)
    ->ArgNames({"layout", "side"})
    ->ArgsProduct({{OPEN, CORRIDOR, RANDOM30}, {16, 32}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
