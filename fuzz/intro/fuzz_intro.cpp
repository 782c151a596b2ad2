// The intro over a fuzzed "Intro.ini", with a small scene of our own: Intro_Init, a few
// frames across the intro's time (the camera, the offset maps, the end) and Escape.
#include "assets/scenes/scenes.h"
#include "common/clock_testing.h"
#include "fuzz/fuzz_file.h"
#include "game/game.h"
#include "game/intro.h"
#include "game/intro_testing.h"
#include "images/screen.h"
#include "render/raster.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int W = 64, H = 48;

// The intro reads its files from the working folder: one of its own per process, made
// once with the scene and its textures, removed at the end.
bool Prepare() {
    if (!Fuzz_Enter_Own_Folder("intro")) return false;
    if (!Asset_Write_Intro("", Asset_Intro_Scene(), Asset_Intro_Lines())) return false;
    Screen = {W, H};
    // Two frames keep an input fast; the stamping and the frames' use are the same.
    Intro_Testing_Set_Frames(2);
    return Raster_Init(W, H, 1) == 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Prepare();
    if (!ready) abort();
    if (!Fuzz_Write_File("Intro.ini", data, size)) return 0;
    if (!Intro_Init()) return 0;
    GameState = STATE_INTRO;
    nIntroStart = 1000;
    std::vector<uint32_t> frame(W * H);
    for (uint32_t ms : {0u, 7000u, 20000u, 23000u}) {
        Clock_Set_Fake(1000 + ms);
        Intro_Frame(frame.data());
    }
    Intro_Skip();
    return 0;
}
