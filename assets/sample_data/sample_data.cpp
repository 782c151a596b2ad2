/*
 * Builds the sample data folder. Sample_Data_Make creates the target folder, moves the process's
 * working folder into it, runs the writers in one fixed chain, then moves back. Every writer saves
 * relative paths through Sample_Save or Sample_Save_Jpeg. The chain stops at the first writer that
 * fails.
 */
#include "assets/sample_data/sample_data.h"

#include "assets/images/image_writers.h"
#include "assets/particles/flare.h"
#include "assets/sample_data/sample_pieces.h"

#include <filesystem>
#include <fstream>

bool Sample_Save(const std::string& name, const std::string& bytes) {
    std::error_code ec;
    const std::filesystem::path path(name);
    // Parent folders are made first so nested names such as "Menus/Main.jpg" can be opened. A
    // failure to make them shows up when the stream fails to open.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // trunc replaces any earlier file, so a second run overwrites the data instead of appending to
    // it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    // The stream's state after close reports a failed open, write or close together.
    return bool(out);
}

bool Sample_Save_Jpeg(const std::string& name, const Pixels& pixels) {
    const std::vector<uint8_t> bytes = Jpeg_Bytes(pixels, 3, 95);
    // Empty bytes from the encoder count as a failure, so no empty file is written.
    return !bytes.empty() && Sample_Save(name, std::string(bytes.begin(), bytes.end()));
}

namespace {

bool Write_All() {
    // No "Game.ini": the game's defaults apply until the player saves his settings.
    return Sample_Save("System.ini", "Width = 640;\nHeight = 480;\n") && Sample_Write_Images() &&
           Particles_Write_Game_Files("") == 1 && Sample_Write_World_Textures() &&
           Sample_Write_Objects() && Sample_Write_Menus() && Sample_Write_Screens() &&
           Sample_Write_Levels();
}

} // namespace

int Sample_Data_Make(const char* dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path old = std::filesystem::current_path(ec);
    // The writers and the tools' code work in the working folder, as the tools do.
    std::filesystem::current_path(dir, ec);
    // ec now holds only the result of entering dir. If that fails, nothing is written into the
    // caller's folder.
    if (ec) return 0;
    const bool ok = Write_All();
    // The previous folder is restored whether or not the writers succeeded.
    std::filesystem::current_path(old, ec);
    return ok ? 1 : 0;
}
