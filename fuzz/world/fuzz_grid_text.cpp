// The maze file tool's text grid reader on any file, and the default maze file written
// around what it read.
#include "fuzz/fuzz_file.h"
#include "tools/grid_builder.h"

#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& name = Fuzz_File_Name("grid");
    if (!Fuzz_Write_File(name, data, size)) return 0;
    if (!Maze_Read_Text(name.c_str())) return 0;
    // Every cell comes from the file, the first row from its first bytes.
    const size_t cells = size_t(MazeWidth) * size_t(MazeHeight);
    if (MazeWidth < 1 || MazeHeight < 1 || cells > size || MazeText[cells] != '\0' ||
        memcmp(MazeText, data, size_t(MazeWidth)) != 0)
        __builtin_trap();
    const std::string out = name + ".maze";
    if (Maze_Write_Default(out.c_str()) != 1) __builtin_trap();
    for (size_t i = 0; i < cells; i++)
        if (MazeText[i] != 'A') __builtin_trap();
    std::remove(out.c_str());
    return 0;
}
