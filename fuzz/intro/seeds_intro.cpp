// Writes the seed "Intro.ini" files of the intro's fuzz target into the folder argv[1].
#include "assets/scenes/scenes.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // With no folder given it prints its usage and returns 2; a failed write returns 1.
    if (argc < 2) {
        fprintf(stderr, "usage: seeds_intro FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    using Lines = std::vector<std::vector<int>>;
    // 260 values: even positions climb 0, 2, ..., 258 while odd ones fall 200, 199, ..., 71, so
    // the line is far longer than any other.
    std::vector<int> long_line;
    for (int i = 0; i < 260; i++) long_line.push_back(i % 2 ? 200 - i / 2 : i);
    // Each pair is a file name and its "Intro.ini" text; the seeds vary the value counts (odd,
    // short, empty), coordinates far off screen and near the int limits, and very long lines.
    const std::pair<const char*, std::string> seeds[] = {
        {"game.ini", Asset_Intro_Ini(Asset_Intro_Lines())},
        {"two_lines.ini", Asset_Intro_Ini(Lines{{0, 0, 320, 0, 320, 200}, {0, 200, 160, 100}})},
        {"odd_and_short.ini", Asset_Intro_Ini(Lines{{10, 20, 30}, {5, 5}, {}, {1, 2, 3, 4, 5}})},
        {"edges.ini",
         Asset_Intro_Ini(Lines{{-400, -100, 700, 400}, {2000000000, 0, -2000000000, 9}})},
        {"long.ini", Asset_Intro_Ini(Lines{long_line, long_line, long_line})},
        {"missing_line.ini", "Line_Count = 3;\nLine[0] = {1, 2, 3, 4};\nLine[2] = {5, 6, 7, 8};\n"},
    };
    for (const auto& [name, text] : seeds) {
        FILE* f = fopen((folder + "/" + name).c_str(), "wb");
        if (!f) return 1;
        // A seed counts only if every byte is written and fclose succeeds; either failure ends the
        // run with 1.
        bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
        if (fclose(f) != 0 || !ok) return 1;
    }
    return 0;
}
