// Seeds of fuzz_ini: a key line, then a definition file.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    // Without an output folder in argv[1] it returns 2, kept apart from the 1 returned when a seed
    // file cannot be opened.
    if (argc < 2) return 2;
    // Each seed's first line is the key line and the rest is the file: repeated keys, a key that
    // prefixes another, an exponent, a number with no leading digit, quoted text, a list broken
    // over lines, and empty or unterminated values.
    const char* seeds[] = {
        "Width\nWidth = 640;\nHeight = 480;\n",
        "Maze\nMaze.Floor = 7;\nMaze = 3;\n",
        "Speed\nSpeed = -1.5e1;\nHalf = .5;\n",
        "Name\nName = \"Torch light\";\nOther = \"x\";\n",
        "List\nList = {1, 2, -3, 40000};\nCount = 4;\n",
        "List\nList = {1, 2\n, 3};\n",
        "Key\nKey = ;\nKey = \"unterminated\n",
        "Levels\nLevels = 3;\nLevel0 = \"maze1.txt\";\nLevel1 = \"maze2.txt\";\n",
    };
    int n = 0;
    for (const char* seed : seeds) {
        // Files are named seed0, seed1 and so on in the order of the array.
        std::string name = std::string(argv[1]) + "/seed" + std::to_string(n++);
        FILE* f = fopen(name.c_str(), "wb");
        if (!f) return 1;
        fputs(seed, f);
        fclose(f);
    }
    return 0;
}
