// "Particles.ini" files with their flare textures, written into the test's folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/particles/flare.h"
#include "assets/particles/particles_ini.h"
#include "particles/particles.h"
#include "tests/support/test_dir.h"

class Particles_Test : public ::testing::Test {
protected:
    void TearDown() override { Particles_Free(); }

    // Writes the file (and "Flare.atx") and reads it with Particles_Init.
    int Load(const Particles_Ini& ini) {
        Flare_Write("Flare.atx", 16, 0xFFC080);
        Particles_Ini_Write("Particles.ini", ini);
        return Particles_Init("Particles.ini");
    }
    int Load(const std::vector<Particles_Ini_Emitter>& emitters) {
        Particles_Ini ini;
        ini.emitters = emitters;
        return Load(ini);
    }

    Test_Dir dir;
};
