// The visibility tool's loader and writer on any file. Mazes whose PVS computation would
// take more than a moment are skipped: their cost is quadratic in the cells.
#include "common/ini.h"
#include "fuzz/fuzz_file.h"
#include "tools/sight_tool.h"
#include "world/sector.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The tool's progress goes to stdout; keep it out of the fuzzer's log.
    if (!freopen("/dev/null", "w", stdout)) abort();
    // The tool writes "PVS.txt" into the working folder: one of this process's own,
    // removed when the fuzzer ends.
    static const std::string dir = "/tmp/qv-fuzz-sight-" + std::to_string(getpid());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || chdir(dir.c_str()) != 0) abort();
    atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& name = Fuzz_File_Name("sight");
    if (!Fuzz_Write_File(name, data, size)) return 0;
    int w = 0, h = 0;
    if (Ini_Read_Int_Piece(name.c_str(), "Width", &w, INI_PIECE_TOOL) == 1 &&
        Ini_Read_Int_Piece(name.c_str(), "Height", &h, INI_PIECE_TOOL) == 1 && w > 0 && h > 0 &&
        (w > 16 || h > 16 || w * h > 64))
        return 0;
    Maze* maze = PVS_Load_Maze(name.c_str());
    if (maze) PVS_Save(maze);
    Maze_Free(maze);
    return 0;
}
