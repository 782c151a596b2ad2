// SBuffer_Add_Span: spans per second against the number of live spans a row holds.
// A row of 640 pixels gets four layers of spans at different depths, each layer tiling
// the row with `live` spans and shifted by a third of a span against the one before, so
// that most insertions cut spans; the layers go in front to back, back to front, or in
// a random order of all spans.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "render/sbuffer.h"

namespace {

enum Order { FRONT_TO_BACK, BACK_TO_FRONT, RANDOM };

std::vector<Span> Make_Spans(int live, Order order) {
    constexpr int kLayers = 4;
    const int width = 640 / live;
    std::vector<Span> spans;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> slope(-0.0005f, 0.0005f);
    for (int layer = 0; layer < kLayers; layer++) {
        const int shift = (width / 3) * layer;
        for (int i = 0; i < live; i++) {
            Span s{};
            s.nXStart = i * width + shift - (layer ? width : 0);
            s.nXEnd = s.nXStart + width;
            if (s.nXStart < 0) s.nXStart = 0;
            if (s.nXEnd > 640) s.nXEnd = 640;
            if (s.nXEnd <= s.nXStart) continue;
            s.fInvZDx = slope(rng);
            // Layer 0 is the nearest.
            s.fInvZ0 =
                1.0f / (1.0f + (float)layer) - s.fInvZDx * (float)(s.nXStart + s.nXEnd) * 0.5f;
            spans.push_back(s);
        }
    }
    if (order == BACK_TO_FRONT) std::reverse(spans.begin(), spans.end());
    if (order == RANDOM) std::shuffle(spans.begin(), spans.end(), rng);
    return spans;
}

void BM_Add_Span(benchmark::State& state) {
    const int live = (int)state.range(0);
    const Order order = (Order)state.range(1);
    Span_Pool_Init();
    Span_Line line{};
    Span_Pool_Alloc_Chain(20, &line);
    const std::vector<Span> spans = Make_Spans(live, order);
    int64_t inserted = 0, live_total = 0, rounds = 0;
    for (auto _ : state) {
        line.nUsed = 0;
        for (const Span& s : spans) {
            Span n = s;
            SBuffer_Add_Span(&n, &line);
        }
        benchmark::DoNotOptimize(line.nUsed);
        inserted += (int64_t)spans.size();
        live_total += line.nUsed;
        rounds++;
    }
    state.SetItemsProcessed(inserted);
    state.counters["live"] = (double)live_total / (double)rounds;
    state.counters["ns/span"] = benchmark::Counter(
        (double)inserted, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Span_Pool_Free();
}

BENCHMARK(BM_Add_Span)
    ->ArgNames({"live", "order"})
    ->ArgsProduct({{1, 8, 32, 128}, {FRONT_TO_BACK, BACK_TO_FRONT, RANDOM}});

} // namespace

BENCHMARK_MAIN();
