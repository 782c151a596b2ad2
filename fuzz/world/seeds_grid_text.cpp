// Seed corpus of the text grid reader: grids with both line endings, blank lines at the
// end, a long row cut to the first, and a ragged grid it refuses.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string grids[] = {
        "#\n",
        "########\n#..#...#\n#......#\n########\n",
        "#.#\r\n...\r\n#.#",
        "#.#\n...\n\n\r\n\n",
        "###\n#..#\n###\n",
        "####\n#.\n####\n",
        std::string(300, '.') + "\n" + std::string(300, '#') + "\n",
    };
    int n = 0;
    for (const std::string& g : grids) {
        const std::string name = std::string(argv[1]) + "/grid" + std::to_string(n++) + ".txt";
        FILE* f = fopen(name.c_str(), "wb");
        if (!f) return 1;
        const bool ok = fwrite(g.data(), 1, g.size(), f) == g.size();
        if (fclose(f) != 0 || !ok) return 1;
    }
    return 0;
}
