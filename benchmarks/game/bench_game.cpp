// The game on its sample data: the in-game frame at positions along each level's
// route, against two floors (drawing its final spans alone, and the plainest texel
// fetch over their pixels) and against the z-buffer reference drawing the same world
// from the same view; the start-up from WinMain to the first intro frame; and each
// level's Level_Load.
#include "assets/sample_data/sample_data.h"
#include "benchmarks/reference/zbuffer.h"
#include "common/clock.h"
#include "game/frame.h"
#include "game/game.h"
#include "game/levels.h"
#include "images/texture.h"
#include "platform/platform_testing.h"
#include "platform/win32.h"
#include "render/raster.h"
#include "render/sbuffer.h"
#include "render/span_draw.h"
#include "tests/support/level_route.h"
#include "world/maze.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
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
    static const auto dir =
        std::filesystem::temp_directory_path() / ("qv-bench-game-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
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

// Of a list that is never empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The player at the centre of a route cell, facing the next one, his eye where
// Level_Load puts it.
void Place_Player(int cell, int toward) {
    const int w = pLevel->Width;
    Matrix_Identity(&pPlayer->mView);
    const float a = std::atan2(float(toward % w - cell % w), float(toward / w - cell / w));
    Matrix_Rotate_Y(&pPlayer->mView, a);
    pPlayer->mView.m[12] = float(cell % w) * 100.0f;
    pPlayer->mView.m[13] = -50.0f;
    pPlayer->mView.m[14] = float(cell / w) * 100.0f;
    pPlayer->fPitch = 0;
}

// 16.16 of a value; 0 where it is not a number or does not fit.
int32_t Fix16(double v) {
    v *= 65536.0;
    return std::fabs(v) < 2147483647.0 ? int32_t(v) : 0;
}

// The yardstick: every pixel of the final spans, one texel of the span's texture at
// affine coordinates (the perspective divide at the two ends only), its colour from the
// palette, one store.
void Fetch_Spans(const std::vector<Final_Span>& spans, uint32_t* frame, int width) {
    for (const Final_Span& f : spans) {
        const Span& s = f.span;
        const int x0 = std::max(s.nXStart, 0), x1 = std::min(s.nXEnd, width);
        const int n = x1 - x0;
        if (n < 1) continue;
        const Texture* t = s.pMaterial->pTexture;
        const int level = s.nMipLevel;
        const uint16_t* texels = t->pCurFrame->pLevels[level];
        const Shade_Ramp* palette = t->pPalette;
        const int mask_u = t->pMipMaskU[level], mask_v = t->pMipMaskV[level];
        const int shift_v = t->pMipShiftV[level];
        const double z0 = 1.0 / (s.fInvZ0 + double(x0) * s.fInvZDx);
        const double z1 = 1.0 / (s.fInvZ0 + double(x1) * s.fInvZDx);
        int32_t u = Fix16((s.fUZ0 + double(x0) * s.fUZDx) * z0);
        int32_t v = Fix16((s.fVZ0 + double(x0) * s.fVZDx) * z0);
        const int32_t du = int32_t((Fix16((s.fUZ0 + double(x1) * s.fUZDx) * z1) - int64_t(u)) / n);
        const int32_t dv = int32_t((Fix16((s.fVZ0 + double(x1) * s.fVZDx) * z1) - int64_t(v)) / n);
        uint32_t* p = frame + size_t(f.y) * size_t(width) + x0;
        for (int i = 0; i < n; i++) {
            p[i] = palette[texels[((v >> shift_v) & mask_v) + ((u >> 16) & mask_u)]].entry[15];
            u += du;
            v += dv;
        }
    }
}

enum Mode { kFrame, kWorld, kZBuffer, kFloor, kFetch, kModes };

// Rounds over the positions in one benchmark iteration: every position and mode gets at
// least this many samples.
constexpr int kRounds = 5;

// Level x size x detail: every 4th cell of the level's route. At every position, in
// every round, each of the modes is drawn once, their order turning by one from one
// position to the next and from one round to the next: the whole frame as play draws it
// (on the uncleared frame), the world alone, the z-buffer reference, the floor (the
// position's final spans through the span drawer) and the fetch yardstick over the same
// spans. The ratios are of the sums of the per-position medians; the ns per pixel are
// over the pixels of the final spans.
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
    if (at.empty()) {
        Level_Unload();
        Game_Shutdown();
        state.SkipWithError("no route");
        return;
    }
    std::vector<uint32_t> frame(size_t(width) * height);

    // Each position's final spans, and the pixels they cover.
    std::vector<std::vector<Final_Span>> final_spans(at.size());
    double pixels = 0;
    for (size_t p = 0; p < at.size(); p++) {
        Place_Player(route[at[p]], route[at[p] + 1]);
        SBuffer_Clear();
        World_Draw();
        SBuffer_Flush(frame.data());
        final_spans[p] = Final_Spans(height);
        for (const Final_Span& f : final_spans[p])
            pixels += std::max(0, std::min(f.span.nXEnd, width) - std::max(f.span.nXStart, 0));
    }

    std::vector<std::vector<double>> times(at.size() * kModes);
    ZBuffer_Frame z;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; round++) {
            for (size_t p = 0; p < at.size(); p++) {
                Place_Player(route[at[p]], route[at[p] + 1]);
                // Turned by the round too: a count of positions that the modes divide
                // would otherwise give every position one order in every round.
                const size_t turn = p + size_t(round);
                for (int k = 0; k < kModes; k++) {
                    const Mode mode = Mode((turn + size_t(k)) % kModes);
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
                    case kFloor:
                        for (const Final_Span& s : final_spans[p])
                            Span_Draw(&s.span, frame.data() + size_t(s.y) * size_t(width));
                        break;
                    default:
                        Fetch_Spans(final_spans[p], frame.data(), width);
                        break;
                    }
                    benchmark::ClobberMemory();
                    times[p * kModes + mode].push_back(Thread_Seconds() - t0);
                }
            }
        }
    }
    double sum[kModes] = {};
    size_t samples_min = SIZE_MAX;
    for (size_t p = 0; p < at.size(); p++)
        for (int m = 0; m < kModes; m++) {
            sum[m] += Median(times[p * kModes + m]);
            samples_min = std::min(samples_min, times[p * kModes + m].size());
        }
    const double n = double(at.size());
    state.counters["positions"] = n;
    state.counters["samples_min"] = double(samples_min);
    state.counters["covered"] = pixels / (n * width * height);
    state.counters["ms_frame"] = sum[kFrame] / n * 1e3;
    state.counters["ms_world"] = sum[kWorld] / n * 1e3;
    state.counters["ms_floor"] = sum[kFloor] / n * 1e3;
    state.counters["ms_fetch"] = sum[kFetch] / n * 1e3;
    state.counters["ms_zbuf"] = sum[kZBuffer] / n * 1e3;
    state.counters["frame/floor"] = sum[kFrame] / sum[kFloor];
    state.counters["frame/fetch"] = sum[kFrame] / sum[kFetch];
    state.counters["frame/zb"] = sum[kFrame] / sum[kZBuffer];
    state.counters["world/floor"] = sum[kWorld] / sum[kFloor];
    state.counters["world/zb"] = sum[kWorld] / sum[kZBuffer];
    state.counters["ns_px"] = sum[kFrame] / pixels * 1e9;
    state.counters["ns_px_floor"] = sum[kFloor] / pixels * 1e9;
    state.counters["ns_px_fetch"] = sum[kFetch] / pixels * 1e9;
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
