// Writes seed files for the particles fuzz target into the folder argv[1].
#include <string>
#include <vector>

#include "assets/particles/particles_ini.h"

int main(int argc, char** argv) {
    // Without an output folder in argv[1] it returns 2; a failed write returns 1.
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    std::vector<Particles_Ini> seeds;
    // The first seed is the game's own particles file.
    seeds.push_back(Particles_Ini_Game());
    // The second field runs through empty, 0, -1 and the int maximum 2147483647, with one default
    // emitter or none.
    seeds.push_back(Particles_Ini{{Particles_Ini_Emitter{}}, "", false});
    seeds.push_back(Particles_Ini{{}, "0", false});
    seeds.push_back(Particles_Ini{{Particles_Ini_Emitter{}}, "-1", false});
    seeds.push_back(Particles_Ini{{Particles_Ini_Emitter{}}, "2147483647", false});
    // Four emitters with values at or past their edges: a 300-character name, a Particle_Buffer of
    // 5 below a Quantum of 9, zero interval and life, huge deltas, and negative velocity and
    // buffer.
    Particles_Ini odd;
    odd.emitters.resize(4);
    odd.emitters[0]
        .Set("Name", std::string(300, 'n'))
        .Set("Quantum", "9")
        .Set("Particle_Buffer", "5");
    // Set returns the emitter, so the calls chain.
    odd.emitters[1].Set("Interval", "0").Set("Life_Min", "0").Set("Angle_Min", "90");
    odd.emitters[2].Set("Id", "1").Set("Accel_Min", "0.01").Set("Allow_Gravity", "2");
    odd.emitters[2].Set("Life_Dta", "2000000000").Set("Size_Dta", "1e30").Set("Vel_Dta", "-5");
    odd.emitters[3].Set("Material", "Flare_Blue").Set("Particle_Buffer", "-4");
    seeds.push_back(odd);
    // Copy of odd whose fourth emitter leaves Light_B out entirely.
    Particles_Ini missing = odd;
    missing.emitters[3].omit.insert("Light_B");
    seeds.push_back(missing);
    // Seeds are written as seed0 to seed7; the first failed write ends the run with 1.
    for (size_t i = 0; i < seeds.size(); i++)
        if (!Particles_Ini_Write(dir + "/seed" + std::to_string(i), seeds[i])) return 1;
    return 0;
}
