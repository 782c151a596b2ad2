// The fuzz targets' input file: one per process under /tmp, rewritten for every input;
// and the working folder of the targets that read the game's files from it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// The file is removed when the fuzzer ends.
inline const std::string& Fuzz_File_Name(const char* kind) {
    static const std::string name =
        "/tmp/qv-fuzz-" + std::string(kind) + "-" + std::to_string(getpid()) + ".bin";
    static const bool registered = [] { return atexit([] { remove(name.c_str()); }) == 0; }();
    (void)registered;
    return name;
}

inline bool Fuzz_Write_File(const std::string& name, const uint8_t* data, size_t size) {
    FILE* file = fopen(name.c_str(), "wb");
    if (!file) return false;
    bool ok = size == 0 || fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && ok;
}

// Makes a folder of the target's own under /tmp and works in it; the folder is removed
// when the fuzzer ends.
inline bool Fuzz_Enter_Own_Folder(const char* kind) {
    static std::string folder;
    std::string name = "/tmp/qv-fuzz-" + std::string(kind) + "-XXXXXX";
    if (!mkdtemp(name.data())) return false;
    folder = name;
    atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return chdir(folder.c_str()) == 0;
}
