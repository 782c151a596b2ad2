// Writer of "Particles.ini" emitter files, for tests, fuzz seeds and the sample data.
// Every value is the text written after "=", so fixtures can also write what the game
// must refuse; any key can be left out.
#pragma once

#include <set>
#include <string>
#include <vector>

// The 22 keys of one emitter after "Emitter[%d].", in the order the game reads them.
extern const char* const Particles_Ini_Fields[22];

struct Particles_Ini_Emitter {
    std::string Name = "Flare";     // written in quotes
    std::string Material = "Flare"; // written in quotes; the texture is Material + ".atx"
    std::string Id = "1";
    std::string Particle_Buffer = "32";
    std::string Quantum = "4";
    std::string Interval = "100";
    std::string Allow_Gravity = "0";
    std::string Life_Min = "1000";
    std::string Life_Dta = "0";
    std::string Vel_Min = "0.01";
    std::string Vel_Dta = "0";
    std::string Accel_Min = "0";
    std::string Accel_Dta = "0";
    std::string Size_Min = "4";
    std::string Size_Dta = "0";
    std::string Angle_Min = "0";
    std::string Angle_Dta = "0";
    std::string Spread_Min = "0";
    std::string Spread_Dta = "0";
    std::string Light_R = "255";
    std::string Light_G = "255";
    std::string Light_B = "255";
    std::set<std::string> omit; // fields (as in Particles_Ini_Fields) not written

    // The value text of a field by its name; null for an unknown name.
    std::string* Field(const std::string& name);
    const std::string* Field(const std::string& name) const;
    // Sets the value text of a field by its name (unknown names are ignored).
    Particles_Ini_Emitter& Set(const std::string& name, const std::string& value);
};

struct Particles_Ini {
    std::vector<Particles_Ini_Emitter> emitters;
    std::string count;       // the "Emitter_Num" value; empty: the number of emitters
    bool omit_count = false; // no "Emitter_Num" line at all
};

// The file's text: "Emitter_Num" first, then each emitter's lines in reading order.
std::string Particles_Ini_Text(const Particles_Ini& ini);
// 1 when the file was written, else 0.
int Particles_Ini_Write(const std::string& path, const Particles_Ini& ini);

// A number as the reader reads it back exactly.
std::string Particles_Ini_Number(double value);

// The emitters a complete game needs: torch (1), small torch (2), teleport (4),
// fountain (8), blue light (16) and the difficulty screen's light (32), with the
// materials "Flare", "Flare_Blue" and "Flare_Green".
Particles_Ini Particles_Ini_Game();
