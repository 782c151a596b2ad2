// Span_Draw: pixels per second and, on x86, cycles per pixel (time stamp counter) for
// point and bilinear sampling, three-light and offset-mapped spans, over span lengths and
// two texture sizes. The spans carry perspective, changing light and about 0.7 texel per
// pixel.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "images/texture.h"
#include "models/model.h"
#include "render/span_draw.h"

namespace {

// Elsewhere there is no counter to read: the benchmark reports its time alone.
#if defined(__x86_64__) || defined(__i386__)
constexpr bool kCycles = true;
// __rdtsc reads the time stamp counter around the 64 draws only.
inline uint64_t Cycles() {
    return __rdtsc();
}
#else
constexpr bool kCycles = false;
// Always 0, so cycles stays 0 and kCycles suppresses the counter.
inline uint64_t Cycles() {
    return 0;
}
#endif

struct Bench_Texture {
    Material material{};
    Bench_Texture(int size, int type) {
        Texture* t = Texture_Create();
        material.pTexture = t;
        material.nType = type;
        t->nWidth = t->nHeight = size;
        t->nLevels = 1;
        // Adds 256 ramps whose colours are r·0x010305 masked to 24 bits.
        for (int r = 0; r < 256; r++)
            Texture_Add_Ramp((uint32_t)r * 0x010305u & 0xFFFFFF, &material);
        t->nFrames = 1;
        // A single frame holding a single level. calloc leaves its level pointer null until it is
        // set below.
        t->pFrames = (Texture_Frame*)calloc(1, sizeof(Texture_Frame));
        t->pCurFrame = t->pFrames;
        t->pFrames[0].pLevels = (uint16_t**)calloc(1, sizeof(uint16_t*));
        uint16_t* texels = (uint16_t*)malloc((size_t)size * size * sizeof(uint16_t));
        // Every texel value falls in 0..255, matching the 256 ramps added above.
        for (int i = 0; i < size * size; i++) texels[i] = (uint16_t)((i * 7 + (i >> 5)) & 255);
        t->pFrames[0].pLevels[0] = texels;
        // Called after width, height and level count are set, since the masks are computed from
        // the texture's fields.
        Texture_Calc_Level_Masks(t);
        if (type == 3) {
            material.pOffsetMap = (int*)malloc(65536 * sizeof(int));
            // 65536 entries, each masked into 0..16383.
            for (int i = 0; i < 65536; i++) material.pOffsetMap[i] = (i * 37) & 0x3FFF;
        }
    }
    ~Bench_Texture() { Model_Free_Material(&material); }
};

void BM_Span_Draw(benchmark::State& state, int filter, int type) {
    const int length = (int)state.range(0);
    const int size = (int)state.range(1);
    Bench_Texture tex(size, type);
    // Called in every run so that each benchmark uses its own filter.
    Span_Init(640, 480, filter);
    std::vector<uint32_t> row(640);
    Span s{};
    s.pMaterial = &tex.material;
    s.fInvZ0 = 0.5f;
    s.fInvZDx = 0.0004f;
    s.fUZ0 = 3.0f, s.fUZDx = 0.35f;
    s.fVZ0 = 5.0f, s.fVZDx = 0.12f;
    s.fRZ0 = 60.0f, s.fRZDx = 0.05f;
    s.fGZ0 = 50.0f, s.fGZDx = 0.06f;
    s.fBZ0 = 40.0f, s.fBZDx = 0.07f;
    s.fSZ0 = 10.0f, s.fSZDx = 0.4f;
    s.fTZ0 = 20.0f, s.fTZDx = 0.1f;
    s.nXStart = 0;
    s.nXEnd = length;
    int64_t pixels = 0;
    uint64_t cycles = 0;
    for (auto _ : state) {
        const uint64_t t0 = Cycles();
        // 64 draws per iteration spread the cost of the two counter reads. The pixel count below
        // matches, for example 64 × 640 = 40960 at length 640.
        for (int i = 0; i < 64; i++) Span_Draw(&s, row.data());
        cycles += Cycles() - t0;
        benchmark::DoNotOptimize(row.data());
        benchmark::ClobberMemory();
        pixels += 64 * (int64_t)length;
    }
    state.SetItemsProcessed(pixels);
    // Total cycles divided by total pixels over all iterations.
    if (kCycles) state.counters["cyc/px"] = (double)cycles / (double)pixels;
}

void Lengths(benchmark::internal::Benchmark* b) {
    // Ten runs: five lengths, including 15 and 16 side by side, crossed with texture sizes 64 and
    // 256.
    b->ArgNames({"len", "tex"})->ArgsProduct({{1, 15, 16, 64, 640}, {64, 256}});
}

// The captured arguments are the filter (0 point, 1 bilinear) and the material type (0, or 3 with
// an offset map).
BENCHMARK_CAPTURE(BM_Span_Draw, point_rgb, 0, 0)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_Span_Draw, bilinear_rgb, 1, 0)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_Span_Draw, point_offset, 0, 3)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_Span_Draw, bilinear_offset, 1, 3)->Apply(Lengths);

} // namespace

BENCHMARK_MAIN();
