// Feeds any bytes to Particles_Init as "Particles.ini" beside the game's flare textures,
// then creates a system of every template, runs it over a fake clock, draws it into a
// small frame and deletes it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "assets/particles/flare.h"
#include "common/clock_testing.h"
#include "fuzz/fuzz_file.h"
#include "particles/particles.h"
#include "render/raster.h"
#include "render/sbuffer.h"

namespace {

constexpr int W = 32, H = 24;
// Bigger buffers are valid but only cost time here.
constexpr int kMostParticles = 512;

// The folder of this process's files: the textures are found by bare names, so each
// input runs there (and the fuzzer's own paths stay as given).
const std::string& Work_Dir() {
    static const std::string dir = "/tmp/qv-fuzz-particles-" + std::to_string(getpid());
    return dir;
}

void Set_Up() {
    std::filesystem::create_directories(Work_Dir());
    atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(Work_Dir(), ec);
    });
    for (const Flare_Material& f : Flare_Materials)
        Flare_Write(Work_Dir() + "/" + f.name + ".atx", 8, f.colour);
    if (!Raster_Init(W, H, 0)) abort();
}

void Run(const uint8_t* data, size_t size);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (Set_Up(), true);
    (void)ready;
    const std::filesystem::path back = std::filesystem::current_path();
    std::filesystem::current_path(Work_Dir());
    Run(data, size);
    std::filesystem::current_path(back);
    return 0;
}

namespace {

void Run(const uint8_t* data, size_t size) {
    if (!Fuzz_Write_File("Particles.ini", data, size)) return;
    Clock_Set_Fake(5000);
    std::srand(1);
    const int ok = Particles_Init("Particles.ini");
    if (ok && Emitter_Num < 0) __builtin_trap();

    Matrix place, camera;
    Matrix_Identity(&place);
    Matrix_Rotate_Z(&place, 0.4f);
    Matrix_Translate(&place, 3.0f, -2.0f, 40.0f);
    Matrix_Identity(&camera);
    std::vector<uint32_t> frame(W * H, 0);
    std::vector<int> handles;
    for (int i = 0; ok && i < Emitter_Num; i++) {
        // A system is made from the first template of its Id, which need not be this one.
        const Particle_System* t = Particles_Find_Emitter(Emitter[i].Id);
        if (!t || t->Particle_Buffer > kMostParticles) continue;
        const int h = Particles_Create_System(Emitter[i].Id, &place, 0.0f, 1.0f, 0.0f);
        if (h != (int)handles.size()) __builtin_trap();
        handles.push_back(h);
    }
    for (int step = 0; step < 12; step++) {
        Clock_Advance_Fake(step % 3 == 0 ? 250 : 17);
        SBuffer_Clear();
        for (int h : handles) {
            Particles_Update_System(h);
            if (Particles_Draw_System(h, frame.data(), &camera) != 1) __builtin_trap();
        }
        for (uint32_t p : frame)
            if (p >> 24) __builtin_trap();
    }
    Particles_Update_System(-1);
    Particles_Update_System(nLiveSystems);
    if (Particles_Draw_System(nLiveSystems, frame.data(), &camera) != 0) __builtin_trap();
    for (size_t i = handles.size(); i-- > 0;)
        if (Particles_Delete_System(handles[i]) != (int)i) __builtin_trap();
    Particles_Free();
}

} // namespace
