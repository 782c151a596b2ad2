/*
 * Makes the round flare textures that particle emitters draw, and writes them beside the game's
 * "Particles.ini". Flare_ATX builds a one-frame palette texture in memory, and Flare_Write
 * serialises it with ATX_Bytes and saves it. Particles_Write_Game_Files writes the emitter file
 * and one texture for each entry of Flare_Materials.
 */
#include "assets/particles/flare.h"

#include <cmath>

#include "assets/particles/particles_ini.h"

const Flare_Material Flare_Materials[3] = {
    {"Flare", 0xFFB060}, {"Flare_Blue", 0x6090FF}, {"Flare_Green", 0x60FF90}};

ATX_File_Data Flare_ATX(int side, uint32_t colour, int levels) {
    ATX_File_Data d;
    d.width = int16_t(side);
    d.height = int16_t(side);
    d.level_count = int16_t(levels);
    d.frame_count = 1;
    d.index_size = 8;
    const int r = (colour >> 16) & 255, g = (colour >> 8) & 255, b = colour & 255;
    for (int k = 0; k < 16; k++)
        d.palette.push_back(uint32_t((r * k / 15) << 16 | (g * k / 15) << 8 | (b * k / 15)));
    d.palette_count = int16_t(d.palette.size());
    ATX_Frame_Data frame;
    for (int l = 0; l < levels; l++) {
        // Each level halves the side: side 32 with 3 levels gives 32, 16 and 8 texels across.
        const int n = side >> l;
        std::vector<uint16_t> texels;
        for (int y = 0; y < n; y++)
            for (int x = 0; x < n; x++) {
                // Distance of the texel's centre from the middle, 1 at the rim.
                const double dx = (x + 0.5) / n * 2.0 - 1.0, dy = (y + 0.5) / n * 2.0 - 1.0;
                const double t = 1.0 - std::sqrt(dx * dx + dy * dy);
                // t of 0.5 gives a shade of 0.5 and index lround(7.5) = 8. Texels at or beyond the
                // rim get index 0, which is black.
                const double shade = t <= 0.0 ? 0.0 : t * t * (3.0 - 2.0 * t); // soft edge
                texels.push_back(uint16_t(std::lround(shade * 15.0)));
            }
        frame.levels.push_back(std::move(texels));
    }
    d.frames.push_back(std::move(frame));
    return d;
}

int Flare_Write(const std::string& path, int side, uint32_t colour, int levels) {
    return Asset_Write_File(path, ATX_Bytes(Flare_ATX(side, colour, levels)));
}

int Particles_Write_Game_Files(const std::string& dir, int side) {
    // An empty dir writes into the working folder.
    const std::string prefix = dir.empty() ? "" : dir + "/";
    int ok = Particles_Ini_Write(prefix + "Particles.ini", Particles_Ini_Game());
    for (const Flare_Material& f : Flare_Materials)
        ok &= Flare_Write(prefix + f.name + ".atx", side, f.colour);
    return ok;
}
