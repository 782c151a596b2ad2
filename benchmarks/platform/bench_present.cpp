// One present of a 640 x 480 frame on the display at hand (DISPLAY, or SDL_VIDEODRIVER),
// in processor time of the whole process, since a GL that the processor draws spends it
// in worker threads: the game's DD_Flip against SDL's default renderer showing the same
// frame in a desktop-sized window as well.
#include "display/display.h"
#include "platform/win32.h"
#include "tests/support/test_dir.h"
#include "tests/support/test_window.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int W = 640, H = 480;

double Process_Seconds() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// A frame that is not one colour, so that no step can take a short cut.
void Paint(uint32_t* frame, int n) {
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) frame[y * W + x] = (uint32_t)(x * 3 + y * 5 + n) * 0x010203u;
}

// Keeps the window system's queue drained, as the message loop does.
void Drain() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
}

// SDL's default renderer on a window of its own, showing the frame as a streaming
// texture that is cleared and copied every frame.
struct Reference {
    SDL_Window* sdl = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;

    bool Open() {
        SDL_Rect desktop = {0, 0, W, H};
        SDL_GetDisplayBounds(0, &desktop);
        sdl = SDL_CreateWindow("Reference", desktop.x, desktop.y, desktop.w, desktop.h,
                               SDL_WINDOW_BORDERLESS);
        renderer = sdl ? SDL_CreateRenderer(sdl, -1, 0) : nullptr;
        texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                               SDL_TEXTUREACCESS_STREAMING, W, H)
                           : nullptr;
        if (texture) SDL_RenderSetLogicalSize(renderer, W, H);
        return texture != nullptr;
    }
    void Present(const uint32_t* frame) {
        SDL_UpdateTexture(texture, nullptr, frame, W * 4);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
    ~Reference() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (sdl) SDL_DestroyWindow(sdl);
    }
};

// Each iteration presents one frame through the game's display and one through the
// reference, in turn which goes first.
void BM_Present(benchmark::State& state) {
    // "DirectX.log" goes to a folder of its own.
    Test_Dir dir;
    HWND window = Test_Window_Open("Present", W, H);
    if (!window) {
        state.SkipWithError("no display");
        return;
    }
    ShowWindow(window, SW_SHOWDEFAULT);
    uint32_t* frame = nullptr;
    Reference reference;
    if (DD_Init(window, W, H) != 0 || !DD_Lock(&frame) || !reference.Open()) {
        state.SkipWithError("no display set-up");
        DestroyWindow(window);
        return;
    }
    std::vector<uint32_t> copy((size_t)W * H);
    double game = 0, sdl = 0;
    int n = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; k++) {
            const bool ours = (n + k) % 2 == 0;
            Paint(ours ? frame : copy.data(), n);
            const double start = Process_Seconds();
            if (ours) {
                DD_Flip();
                DD_Lock(&frame);
            } else {
                reference.Present(copy.data());
            }
            (ours ? game : sdl) += Process_Seconds() - start;
            Drain();
        }
        n++;
    }
    const double presents = (double)state.iterations();
    state.counters["game_cpu_ms"] = game * 1e3 / presents;
    state.counters["sdl_default_cpu_ms"] = sdl * 1e3 / presents;
    state.counters["game_to_sdl_default"] = sdl > 0 ? game / sdl : 0;
    DD_Flip();
    DestroyWindow(window);
}

BENCHMARK(BM_Present)->UseRealTime()->MinTime(4.0);

} // namespace

BENCHMARK_MAIN();
