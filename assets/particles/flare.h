// The particles' flare textures: a soft round spot, bright in the middle and fading to
// black at the rim, as an ".atx" file of one frame.
#pragma once

#include <cstdint>
#include <string>

#include "assets/textures/texture_writers.h"

// A side x side spot (side a power of two from 1 to 1024) in `levels` mip levels, of
// 16 ramps from black to the colour (0x00RRGGBB).
ATX_File_Data Flare_ATX(int side, uint32_t colour, int levels = 1);
// Writes Flare_ATX to a file; 1 or 0.
int Flare_Write(const std::string& path, int side, uint32_t colour, int levels = 1);

// The flare colours of the game's emitters, by material name.
struct Flare_Material {
    const char* name;
    uint32_t colour;
};
extern const Flare_Material Flare_Materials[3];

// Writes the game's "Particles.ini" (Particles_Ini_Game) and its flare textures
// (side x side) into the folder dir; 1 when every file was written, else 0.
int Particles_Write_Game_Files(const std::string& dir, int side = 32);
