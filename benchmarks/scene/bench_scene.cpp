// Frames of generated scenes: the S-buffer, the z-buffer reference, and the floor of
// drawing the final spans alone, timed side by side in one run; the S-buffer frame is
// reported as ratios to the floor and to the z-buffer, with the spans inserted and the
// live spans per row.
#include "benchmarks/reference/scenes.h"
#include "benchmarks/reference/zbuffer.h"
#include "models/model.h"
#include "render/raster.h"
#include "render/sbuffer.h"
#include "render/span_draw.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum Mode { kSBuffer, kZBuffer, kFloor, kModes };

std::string Scene_Name(int kind) {
    if (kind == 0) return "corridor";
    if (kind == 1) return "box";
    return "overdraw" + std::to_string(kind - 1);
}

void Draw_Floor(const std::vector<Final_Span>& spans, uint32_t* frame, int width) {
    for (const Final_Span& s : spans) Span_Draw(&s.span, frame + size_t(s.y) * size_t(width));
}

// Processor time of this thread: the machine may be shared while the figures are taken.
double Thread_Seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Every iteration draws the scene three ways back to back, in an order that turns from
// one iteration to the next so that none always finds the caches warmed by another: an
// S-buffer frame, a z-buffer reference frame, and the floor (the S-buffer frame's final
// spans drawn alone). The ratios are those of the median frame times of one process.
void BM_Scene(benchmark::State& state) {
    const int kind = int(state.range(0));
    const int width = int(state.range(1)), height = width == 320 ? 200 : 480;
    const int gfx = int(state.range(2));
    // The scenes' textures, in a folder of this process removed when it ends.
    static const std::string dir =
        (std::filesystem::temp_directory_path() / ("qv-bench-" + std::to_string(getpid())))
            .string() +
        "/";
    static const bool made = [] {
        std::filesystem::create_directories(dir);
        atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        return true;
    }();
    (void)made;
    W3ds_Scene scene = Scene_Of_Kind(kind);
    if (!Raster_Init(width, height, gfx) || !Scene_Write_Textures(scene, dir)) {
        state.SkipWithError("set-up failed");
        return;
    }
    Model* model = Scene_Load(scene, dir);
    if (!model) {
        Raster_Free();
        state.SkipWithError("scene failed to load");
        return;
    }
    std::vector<uint32_t> frame(size_t(width) * size_t(height));

    // One S-buffer frame gives the counts and the final spans.
    long inserted = 0;
    SBuffer_Count_Spans(&inserted);
    SBuffer_Clear();
    Scene_Draw(model);
    SBuffer_Count_Spans(nullptr);
    int live = SBuffer_Flush(frame.data());
    std::vector<Final_Span> final_spans = Final_Spans(height);

    ZBuffer_Frame z;
    std::vector<double> times[kModes];
    int turn = 0;
    for (auto _ : state) {
        for (int k = 0; k < kModes; k++) {
            const Mode mode = Mode((turn + k) % kModes);
            const double t0 = Thread_Seconds();
            switch (mode) {
            case kSBuffer:
                SBuffer_Clear();
                Scene_Draw(model);
                SBuffer_Flush(frame.data());
                break;
            case kZBuffer:
                ZBuffer_Begin(&z, width, height);
                Scene_Draw(model);
                ZBuffer_End(&z, frame.data());
                break;
            default:
                Draw_Floor(final_spans, frame.data(), width);
                break;
            }
            benchmark::ClobberMemory();
            times[mode].push_back(Thread_Seconds() - t0);
        }
        turn++;
    }
    const double sb = Median(times[kSBuffer]), zb = Median(times[kZBuffer]),
                 fl = Median(times[kFloor]);
    state.counters["ms_sbuf"] = sb * 1e3;
    state.counters["ms_zbuf"] = zb * 1e3;
    state.counters["ms_floor"] = fl * 1e3;
    state.counters["sb/floor"] = sb / fl;
    state.counters["sb/zb"] = sb / zb;
    state.counters["spans_in"] = double(inserted);
    state.counters["live_row"] = double(live) / double(height);
    state.SetLabel(Scene_Name(kind));
    Model_Free(model);
    Raster_Free();
}

void Args(benchmark::internal::Benchmark* b) {
    for (int kind : {0, 1, 2, 3, 5, 9})
        for (int width : {320, 640})
            for (int gfx : {0, 3}) b->Args({kind, width, gfx});
}

BENCHMARK(BM_Scene)->Apply(Args)->ArgNames({"scene", "w", "gfx"})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
