// Seed corpus of the object loader: conforming "Objects.ini" files.
#include "fuzz/objects/object_fixture.h"

#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    int n = 0;
    for (const auto& entries : Fuzz_Objects_Seeds()) {
        const std::string name = std::string(argv[1]) + "/objects" + std::to_string(n++) + ".ini";
        if (!Objects_Ini_Write(entries, name)) return 1;
    }
    return 0;
}
