// The intro's start-up work (the scene, 400 ripple steps of 256 x 256 and 200 averaged
// frames) and one intro frame at 640 x 480: the offsets of a ripple frame and the scene.
// The goal: Intro_Init under 150 ms, so that the whole start-up stays under half a second.
#include "assets/scenes/scenes.h"
#include "common/clock_testing.h"
#include "game/game.h"
#include "game/intro.h"
#include "game/intro_testing.h"
#include "game/ripple.h"
#include "images/screen.h"
#include "render/raster.h"
#include "tests/support/test_dir.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_Intro_Init(benchmark::State& state) {
    Test_Dir dir;
    Asset_Write_Intro("", Asset_Intro_Scene(), Asset_Intro_Lines());
    for (auto _ : state) {
        if (!Intro_Init()) state.SkipWithError("Intro_Init failed");
        Intro_Skip();
    }
}

// The ripple alone: 400 steps of the stamped field.
void BM_Ripple_Steps(benchmark::State& state) {
    for (auto _ : state) {
        Ripple_Field* f = Ripple_Create(256, 256);
        for (int y = 60; y < 200; y += 7) Ripple_Drop(f, 128, y, 0, 0, 0, 8);
        for (int i = 0; i < 400; i++) Ripple_Step(f);
        benchmark::DoNotOptimize(f->pMap[5000]);
        Ripple_Free(f);
    }
}

void BM_Intro_Frame(benchmark::State& state) {
    Test_Dir dir;
    const int w = 640, h = 480;
    Screen = {w, h};
    Raster_Init(w, h, 1);
    Asset_Write_Intro("", Asset_Intro_Scene(), Asset_Intro_Lines());
    if (!Intro_Init()) state.SkipWithError("Intro_Init failed");
    GameState = STATE_INTRO;
    nIntroStart = 0;
    std::vector<uint32_t> frame(size_t(w) * h);
    uint32_t ms = 0;
    for (auto _ : state) {
        // Across the flight, never to its end.
        Clock_Set_Fake(ms);
        ms = (ms + 37) % 20000;
        Intro_Frame(frame.data());
    }
    Intro_Skip();
    Raster_Free();
    Clock_Clear_Fake();
}

// The 3 x 3 averages of the 199 frames after the first.
void BM_Intro_Build_Frames(benchmark::State& state) {
    Ripple_Field* f = Ripple_Create(256, 256);
    for (int i = 0; i < 20; i++) Ripple_Drop(f, 10 + 11 * i, 128, 1, 2, 3, 4);
    Ripple_Step(f);
    std::vector<uint8_t> out(65536);
    for (auto _ : state) {
        for (int i = 0; i < 199; i++) Intro_Build_Frame(f, 1, out.data());
        benchmark::DoNotOptimize(out[100]);
    }
    Ripple_Free(f);
}

void BM_Intro_Offsets(benchmark::State& state) {
    std::vector<uint8_t> bytes(65536);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = uint8_t(i * 2654435761u >> 24);
    std::vector<int> offsets(65536);
    for (auto _ : state) {
        Intro_Fill_Offsets(bytes.data(), offsets.data());
        benchmark::DoNotOptimize(offsets[77]);
    }
}

} // namespace

BENCHMARK(BM_Intro_Init)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ripple_Steps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Intro_Build_Frames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Intro_Frame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Intro_Offsets)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
