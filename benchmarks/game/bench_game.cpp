// The game on its sample data: the in-game frame at positions along each level's
// route, against the floor of drawing its final spans alone and against the z-buffer
// reference drawing the same world from the same view; the start-up from WinMain to
// the first intro frame; and each level's Level_Load.
#include "assets/sample_data/sample_data.h"
#include "benchmarks/reference/zbuffer.h"
#include "common/clock.h"
#include "game/frame.h"
#include "game/game.h"
#include "game/levels.h"
#include "platform/platform_testing.h"
#include "render/raster.h"
#include "render/sbuffer.h"
#include "render/span_draw.h"
#include "shell/shell.h"
#include "tests/support/level_route.h"
#include "world/maze.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The sample data, written once per process into a folder of its own, which becomes the
// working folder.
void Enter_Sample_Data() {
    static bool made = false;
    if (made) return;
    made = true;
    const auto dir =
        std::filesystem::temp_directory_path() / ("qv-bench-game-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    Sample_Data_Make(".");
}

double Thread_Seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Wall_Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n ? (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2])) : 0;
}

// The player at the centre of a route cell, facing the next one.
void Place_Player(int cell, int toward) {
    const int w = pLevel->Width;
    Matrix_Identity(&pPlayer->mView);
    const float a = std::atan2(float(toward % w - cell % w), float(toward / w - cell / w));
    Matrix_Rotate_Y(&pPlayer->mView, a);
    pPlayer->mView.m[12] = float(cell % w) * 100.0f;
    pPlayer->mView.m[14] = float(cell / w) * 100.0f;
    pPlayer->fPitch = 0;
}

enum Mode { kFrame, kWorld, kZBuffer, kFloor, kModes };

// Level x size x detail: every 4th cell of the level's route, each drawn four ways in
// turn; the ratios are of the sums of the per-position medians.
void BM_Game_Frame(benchmark::State& state) {
    const int level = int(state.range(0)), width = int(state.range(1));
    const int height = width == 320 ? 200 : 480, gfx = int(state.range(2));
    Enter_Sample_Data();
    if (!Game_Init(width, height, nullptr)) {
        state.SkipWithError("Game_Init failed");
        return;
    }
    Raster_Set_GFX_Level(gfx);
    if (level >= Level_Count || !Level_Load(LevelNames[level])) {
        Game_Shutdown();
        state.SkipWithError("Level_Load failed");
        return;
    }
    Route_Search search(pLevel, Route_Cells(pLevel, pWorld));
    std::vector<int> route;
    for (const Route_State& r : search.Collect_Then_Exit()) route.push_back(r.cell);
    std::vector<int> at;
    for (size_t i = 0; i + 1 < route.size(); i += 4) at.push_back(int(i));
    std::vector<uint32_t> frame(size_t(width) * height);
    std::vector<std::vector<double>> times(at.size() * kModes);
    ZBuffer_Frame z;
    int turn = 0;
    for (auto _ : state) {
        for (size_t p = 0; p < at.size(); p++) {
            Place_Player(route[at[p]], route[at[p] + 1]);
            std::fill(frame.begin(), frame.end(), 0);
            std::vector<Final_Span> final_spans;
            for (int k = 0; k < kModes; k++) {
                const Mode mode = Mode((turn + k) % kModes);
                if (mode == kFloor && final_spans.empty()) continue;
                const double t0 = Thread_Seconds();
                switch (mode) {
                case kFrame:
                    Game_Draw_Frame(frame.data());
                    break;
                case kWorld:
                    SBuffer_Clear();
                    World_Draw();
                    SBuffer_Flush(frame.data());
                    break;
                case kZBuffer:
                    ZBuffer_Begin(&z, width, height);
                    World_Draw();
                    ZBuffer_End(&z, frame.data());
                    break;
                default:
                    for (const Final_Span& s : final_spans)
                        Span_Draw(&s.span, frame.data() + size_t(s.y) * size_t(width));
                    break;
                }
                benchmark::ClobberMemory();
                times[p * kModes + mode].push_back(Thread_Seconds() - t0);
                if (mode == kWorld) final_spans = Final_Spans(height);
            }
            turn++;
        }
    }
    double sum[kModes] = {};
    for (size_t p = 0; p < at.size(); p++)
        for (int m = 0; m < kModes; m++) sum[m] += Median(times[p * kModes + m]);
    const double n = double(at.size());
    state.counters["positions"] = n;
    state.counters["ms_frame"] = sum[kFrame] / n * 1e3;
    state.counters["ms_world"] = sum[kWorld] / n * 1e3;
    state.counters["ms_floor"] = sum[kFloor] / n * 1e3;
    state.counters["ms_zbuf"] = sum[kZBuffer] / n * 1e3;
    state.counters["frame/floor"] = sum[kFrame] / sum[kFloor];
    state.counters["frame/zb"] = sum[kFrame] / sum[kZBuffer];
    state.counters["world/floor"] = sum[kWorld] / sum[kFloor];
    state.counters["world/zb"] = sum[kWorld] / sum[kZBuffer];
    state.SetLabel(LevelNames[level]);
    Level_Unload();
    Game_Shutdown();
}

BENCHMARK(BM_Game_Frame)
    ->ArgsProduct({{0, 1, 2}, {320, 640}, {0, 3}})
    ->ArgNames({"level", "w", "gfx"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

// Each level's Level_Load at 640 x 480 (the maze file with its lists, the world built
// and lit, the textures), after the game's start-up.
void BM_Level_Load(benchmark::State& state) {
    const int level = int(state.range(0));
    Enter_Sample_Data();
    if (!Game_Init(640, 480, nullptr)) {
        state.SkipWithError("Game_Init failed");
        return;
    }
    if (level >= Level_Count) {
        Game_Shutdown();
        state.SkipWithError("no such level");
        return;
    }
    for (auto _ : state) {
        if (!Level_Load(LevelNames[level])) state.SkipWithError("Level_Load failed");
        state.PauseTiming();
        Level_Unload();
        state.ResumeTiming();
    }
    state.SetLabel(LevelNames[level]);
    Game_Shutdown();
}

BENCHMARK(BM_Level_Load)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// From WinMain to the first intro frame presented, on the sample data at its own size
// (640 x 480), under the dummy video driver; the window is closed right after.
double g_start = 0, g_first_frame = 0;
int g_timers = 0;

void On_Timer() {
    // The first timer message draws the first intro frame; the hook before the second
    // one sees it presented.
    if (++g_timers == 2) {
        g_first_frame = Wall_Seconds();
        SDL_Event e{};
        e.type = SDL_QUIT;
        Platform_Inject_Event(&e);
    }
}

void BM_Startup(benchmark::State& state) {
    Enter_Sample_Data();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Platform_On_Timer(On_Timer);
    std::vector<double> times;
    for (auto _ : state) {
        g_timers = 0;
        g_start = Wall_Seconds();
        char commandLine[] = "";
        WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT);
        times.push_back(g_first_frame - g_start);
        state.SetIterationTime(g_first_frame - g_start);
    }
    Platform_On_Timer(nullptr);
    state.counters["ms_to_first_frame"] = Median(times) * 1e3;
}

BENCHMARK(BM_Startup)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
