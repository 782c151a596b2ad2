// Seed corpus of the level target: the maze files of the sample levels.
#include "assets/sample_data/sample_data.h"

#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    namespace fs = std::filesystem;
    const fs::path made = fs::path(argv[1]) / "sample";
    if (!Sample_Data_Make(made.string().c_str())) return 1;
    std::error_code ec;
    int n = 0;
    for (const auto& entry : fs::directory_iterator(made / "Levels", ec))
        if (fs::copy_file(entry.path(), fs::path(argv[1]) / entry.path().filename(), ec)) n++;
    fs::remove_all(made, ec);
    return n > 0 ? 0 : 1;
}
