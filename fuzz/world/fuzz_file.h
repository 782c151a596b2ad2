// The fuzz input as a file under /tmp with a per-process name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

inline const std::string& Fuzz_File_Name(const char* kind) {
    static const std::string name =
        "/tmp/qv-fuzz-" + std::string(kind) + "-" + std::to_string(getpid()) + ".txt";
    return name;
}

inline bool Fuzz_File_Write(const std::string& name, const uint8_t* data, size_t size) {
    FILE* f = fopen(name.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}
