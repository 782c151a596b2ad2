// The fuzz targets' input file: one per process under /tmp, rewritten for every input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

inline const std::string& Fuzz_File_Name(const char* kind) {
    static const std::string name =
        "/tmp/qv-fuzz-" + std::string(kind) + "-" + std::to_string(getpid()) + ".bin";
    return name;
}

inline bool Fuzz_Write_File(const std::string& name, const uint8_t* data, size_t size) {
    FILE* file = fopen(name.c_str(), "wb");
    if (!file) return false;
    bool ok = size == 0 || fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && ok;
}
