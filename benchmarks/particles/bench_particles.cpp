// Raster_Draw_Sprite per sprite for squares of 4, 16 and 64 pixels over empty S-buffer
// rows and over rows full of nearer spans (every row skipped after its query), and
// Particles_Update_System per live particle.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "assets/particles/flare.h"
#include "assets/particles/particles_ini.h"
#include "common/clock_testing.h"
#include "images/texture.h"
#include "images/texture_files.h"
#include "models/model.h"
#include "particles/particles.h"
#include "render/raster.h"
#include "render/render.h"
#include "render/sbuffer.h"

namespace {

// W and H size both the rasterizer and the frame in BM_Sprite; BM_Update does not use them.
constexpr int W = 320, H = 200;

// The game's flare, through its file.
struct Flare {
    // Filled by Texture_Load_ATX; BM_Sprite treats a null pTexture after construction as a failed
    // set-up.
    Material material{};
    Flare() {
        // The process id keeps two benchmark processes from writing the same file, and the file is
        // removed once loaded, so only the loaded texture outlives the constructor.
        const std::string path = "/tmp/qv-bench-flare-" + std::to_string(getpid()) + ".atx";
        Flare_Write(path, 32, 0x806040);
        Texture_Load_ATX(path.c_str(), &material);
        std::remove(path.c_str());
    }
    ~Flare() { Texture_Free(material.pTexture); }
};

void BM_Sprite(benchmark::State& state) {
    const int side = (int)state.range(0);
    const bool covered = state.range(1) != 0;
    Flare flare;
    if (!flare.material.pTexture || !Raster_Init(W, H, 0)) {
        state.SkipWithError("set-up failed");
        return;
    }
    // Clearing first gives the uncovered runs empty rows and the covered runs rows holding only
    // the spans added below.
    SBuffer_Clear();
    if (covered) {
        // 32 spans of 10 pixels per row, all nearer than the sprite.
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x += 10) {
                Span s{};
                // A 1/z of 2 (depth 0.5) is nearer than the sprite's depth z of 1.
                // Value-initialisation leaves fInvZDx at zero, so the depth is flat. Starts 0, 10,
                // …, 310 tile all 320 pixels with 32 spans.
                s.fInvZ0 = 2.0f;
                s.nXStart = x;
                s.nXEnd = x + 10;
                SBuffer_Add_Span(&s, &pSBuffer[y]);
            }
    }
    std::vector<uint32_t> frame(W * H, 0);
    // Chosen so that size * fProjection / z equals side, the on-screen width that the pixel
    // counter below assumes.
    const float z = 1.0f, size = (float)side * z / fProjection;
    for (auto _ : state) {
        Raster_Draw_Sprite(flare.material.pTexture, 0.01f, 0.01f, z, size, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations());
    // Counts side² pixels per draw, for example 256 for side 16, even in covered runs where the
    // sprite is skipped.
    state.counters["pixels"] = benchmark::Counter((double)side * side * (double)state.iterations(),
                                                  benchmark::Counter::kIsRate);
    Raster_Free();
}
// Six runs: sides 4, 16 and 64, each uncovered and covered.
BENCHMARK(BM_Sprite)->ArgNames({"side", "covered"})->ArgsProduct({{4, 16, 64}, {0, 1}});

void BM_Update(benchmark::State& state) {
    const int count = (int)state.range(0);
    const std::string dir = "/tmp/qv-bench-particles-" + std::to_string(getpid());
    const std::string ini = dir + "-Particles.ini";
    Flare_Write(dir + "-Flare.atx", 8, 0xFFFFFF);
    Particles_Ini file;
    file.emitters.resize(1);
    // Particle_Buffer and Quantum both equal count and Life_Min is very large, so the first update
    // fills every slot and none expire while timed.
    file.emitters[0]
        .Set("Material", dir + "-Flare")
        .Set("Particle_Buffer", std::to_string(count))
        .Set("Quantum", std::to_string(count))
        .Set("Interval", "0")
        .Set("Life_Min", "2000000000")
        .Set("Vel_Dta", "0.1")
        .Set("Angle_Dta", "60")
        .Set("Accel_Min", "0.001")
        .Set("Allow_Gravity", "1");
    Particles_Ini_Write(ini, file);
    // Particles_Init has read both files by the time it returns, so they are deleted straight
    // away.
    const int ok = Particles_Init(ini.c_str());
    std::remove(ini.c_str());
    std::remove((dir + "-Flare.atx").c_str());
    Matrix m;
    Matrix_Identity(&m);
    // The fake clock is set before the system is created, and each timed update advances it by 1.
    Clock_Set_Fake(1000);
    // A failed Particles_Init also yields -1, so both failures share one skip path.
    const int h = ok ? Particles_Create_System(1, &m, 0.0f, 0.001f, 0.0f) : -1;
    if (h < 0) {
        state.SkipWithError("set-up failed");
        return;
    }
    Particles_Update_System(h); // every slot born
    // Raised only after the first update has filled the buffer, so the timed updates move existing
    // particles rather than emitting new ones.
    pLiveSystems[h].Interval = INT_MAX;
    for (auto _ : state) {
        Clock_Advance_Fake(1);
        Particles_Update_System(h);
    }
    // Reported per live particle: iterations times count.
    state.SetItemsProcessed(state.iterations() * count);
    Particles_Free();
    Clock_Clear_Fake();
}
BENCHMARK(BM_Update)->Arg(64)->Arg(1024)->Arg(16384);

} // namespace

BENCHMARK_MAIN();
