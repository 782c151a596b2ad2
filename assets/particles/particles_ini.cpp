/*
 * Describes particle emitters as value text and renders them as "Particles.ini". Field finds an
 * emitter's 22 strings by key name through a pointer table that follows Particles_Ini_Fields; Set
 * edits a value by name. Particles_Ini_Text walks the emitters and that key list, skipping omitted
 * keys. Particles_Ini_Number formats numeric values, and Particles_Ini_Game builds the game's
 * emitters through the local Make.
 */
#include "assets/particles/particles_ini.h"

#include <cstdio>
#include <fstream>

// This order sets both the order of the written lines and the index Field uses to reach a member,
// so a new key must take the same place in both tables.
const char* const Particles_Ini_Fields[22] = {
    "Name",          "Id",       "Material", "Particle_Buffer", "Quantum",   "Interval",
    "Allow_Gravity", "Life_Min", "Life_Dta", "Vel_Min",         "Vel_Dta",   "Accel_Min",
    "Accel_Dta",     "Size_Min", "Size_Dta", "Angle_Min",       "Angle_Dta", "Spread_Min",
    "Spread_Dta",    "Light_R",  "Light_G",  "Light_B"};

std::string* Particles_Ini_Emitter::Field(const std::string& name) {
    // The non-const overload reuses the const lookup. Removing const is well defined because the
    // pointer names a member of an object reached as non-const.
    return const_cast<std::string*>(static_cast<const Particles_Ini_Emitter*>(this)->Field(name));
}

const std::string* Particles_Ini_Emitter::Field(const std::string& name) const {
    const std::string* fields[22] = {
        &Name,          &Id,       &Material, &Particle_Buffer, &Quantum,   &Interval,
        &Allow_Gravity, &Life_Min, &Life_Dta, &Vel_Min,         &Vel_Dta,   &Accel_Min,
        &Accel_Dta,     &Size_Min, &Size_Dta, &Angle_Min,       &Angle_Dta, &Spread_Min,
        &Spread_Dta,    &Light_R,  &Light_G,  &Light_B};
    // Linear search over 22 names; an unknown or misspelt name gives null.
    for (int i = 0; i < 22; i++)
        if (name == Particles_Ini_Fields[i]) return fields[i];
    return nullptr;
}

Particles_Ini_Emitter& Particles_Ini_Emitter::Set(const std::string& name,
                                                  const std::string& value) {
    // Unknown names change nothing. Returning *this allows chained calls such as e.Set("Quantum",
    // "x").Set("Id", "-1").
    if (std::string* field = Field(name)) *field = value;
    return *this;
}

std::string Particles_Ini_Text(const Particles_Ini& ini) {
    std::string out;
    // omit_count drops the line entirely. Otherwise a non-empty count is written verbatim, so text
    // like "abc" or a wrong number can be produced.
    if (!ini.omit_count)
        out += "Emitter_Num = " +
               (ini.count.empty() ? std::to_string(ini.emitters.size()) : ini.count) + ";\n";
    for (size_t i = 0; i < ini.emitters.size(); i++) {
        const Particles_Ini_Emitter& e = ini.emitters[i];
        for (const char* field : Particles_Ini_Fields) {
            // omit holds key names, so an entry spelt differently from Particles_Ini_Fields leaves
            // its line in.
            if (e.omit.count(field)) continue;
            // Never null, because field always comes from Particles_Ini_Fields, and Field
            // recognises each of those names.
            const std::string& value = *e.Field(field);
            // Only Name and Material get quotes; every other value is written bare, exactly as
            // stored.
            const bool quoted = std::string(field) == "Name" || std::string(field) == "Material";
            out += "Emitter[" + std::to_string(i) + "]." + field + " = " +
                   (quoted ? "\"" + value + "\"" : value) + ";\n";
        }
    }
    return out;
}

int Particles_Ini_Write(const std::string& path, const Particles_Ini& ini) {
    std::ofstream out(path, std::ios::binary);
    out << Particles_Ini_Text(ini);
    out.close();
    // Checked after close, so a failed flush also gives 0.
    return out.good() ? 1 : 0;
}

std::string Particles_Ini_Number(double value) {
    char text[64];
    // Up to nine significant digits, with trailing zeros dropped: 0.0003 gives "0.0003", -0.00002
    // gives "-2e-05" and 255 gives "255".
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

namespace {

// The arguments follow the order of Particles_Ini_Fields, minus Accel_Min and Accel_Dta, which
// keep their default "0". Buffer, counts and lifetimes are written as integers; the other numbers
// go through Particles_Ini_Number.
Particles_Ini_Emitter Make(std::string name, int id, std::string material, int buffer, int quantum,
                           int interval, double gravity, int life_min, int life_dta, double vel_min,
                           double vel_dta, double size_min, double size_dta, double angle_min,
                           double angle_dta, double spread_min, double spread_dta, double r,
                           double g, double b) {
    Particles_Ini_Emitter e;
    e.Name = std::move(name);
    e.Id = std::to_string(id);
    e.Material = std::move(material);
    e.Particle_Buffer = std::to_string(buffer);
    e.Quantum = std::to_string(quantum);
    e.Interval = std::to_string(interval);
    e.Allow_Gravity = Particles_Ini_Number(gravity);
    e.Life_Min = std::to_string(life_min);
    e.Life_Dta = std::to_string(life_dta);
    e.Vel_Min = Particles_Ini_Number(vel_min);
    e.Vel_Dta = Particles_Ini_Number(vel_dta);
    e.Size_Min = Particles_Ini_Number(size_min);
    e.Size_Dta = Particles_Ini_Number(size_dta);
    e.Angle_Min = Particles_Ini_Number(angle_min);
    e.Angle_Dta = Particles_Ini_Number(angle_dta);
    e.Spread_Min = Particles_Ini_Number(spread_min);
    e.Spread_Dta = Particles_Ini_Number(spread_dta);
    e.Light_R = Particles_Ini_Number(r);
    e.Light_G = Particles_Ini_Number(g);
    e.Light_B = Particles_Ini_Number(b);
    return e;
}

} // namespace

Particles_Ini Particles_Ini_Game() {
    // Flames rise against the gravity the game passes (y down) and shrink as they go;
    // the fountain is thrown up and falls back.
    Particles_Ini ini;
    // The Ids are the powers of two from 1 to 32, one bit per emitter.
    ini.emitters.push_back(Make("Torch", 1, "Flare", 48, 3, 40, -0.00002, 500, 400, 0.02, 0.02, 6,
                                4, 0, 20, -2, 4, 255, 180, 100));
    ini.emitters.push_back(Make("Torch_Sm", 2, "Flare", 24, 2, 50, -0.00002, 400, 300, 0.015, 0.01,
                                4, 2, 0, 20, -1, 2, 200, 140, 80));
    ini.emitters.push_back(Make("Teleport", 4, "Flare_Green", 64, 4, 30, 0, 900, 300, 0.03, 0.02, 5,
                                3, 0, 10, -20, 40, 80, 255, 120));
    ini.emitters.push_back(Make("Fountain", 8, "Flare_Blue", 96, 4, 20, 0.0003, 1500, 500, 0.15,
                                0.05, 4, 2, 0, 15, -2, 4, 100, 140, 255));
    ini.emitters.push_back(Make("Blue_Light", 16, "Flare_Blue", 32, 2, 60, 0, 700, 300, 0.01, 0.01,
                                8, 4, 0, 180, -3, 6, 90, 110, 255));
    ini.emitters.push_back(Make("Menu_Light", 32, "Flare", 32, 2, 60, -0.00001, 800, 400, 0.01,
                                0.01, 8, 4, 0, 30, -3, 6, 255, 220, 160));
    return ini;
}
