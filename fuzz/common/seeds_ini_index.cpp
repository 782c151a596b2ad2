// Seeds of fuzz_ini_index: a key count, a piece choice, a prefix line, then a file.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // Each seed is built as a std::string sum so the escapes end where intended: written as one
    // literal, "\xf0" followed by "aa" would be read as a single longer hex escape.
    const std::string seeds[] = {
        std::string("\x10\x01") + "K[\nPVS_Num[0] = 2;\nPVS[0] = {0, 1};\nPVS_Num[1] = 0;\n",
        std::string("\x20\x02") + "Material[\nMaterial[1] = \"a\";\nMaterial[10] = \"b\";\n",
        std::string("\x0c\xc5") + "PVS[\nPVS[12] = {3}; PVS[1] = {4};\nPVS[1] = {5};\n",
        std::string("\x08\x03") + "X\nNote PVS[3] and PVS_Num[03] = 1; PVS[3]\nX2] = 4;\n",
        std::string("\x40\xc0") + "\nPVS[2] = {1,\n2};\n7] = 9; 12] = {1, 2}\n",
        std::string("\x05\xf0") + "aa\naaa1] = 3;\naa2]aa3] = {1,2,3};\n",
        std::string("\x06\x04") + "Q\nPVS[1].x[2] = 3; PVS[1].x[02] = 4;\nPVS[11].x[1] = 5;\n",
    };
    int n = 0;
    for (const std::string& seed : seeds) {
        std::string name = std::string(argv[1]) + "/seed" + std::to_string(n++);
        FILE* f = fopen(name.c_str(), "wb");
        if (!f) return 1;
        // fwrite with the string's size writes every byte, where fputs would stop at the first
        // zero byte.
        fwrite(seed.data(), 1, seed.size(), f);
        fclose(f);
    }
    return 0;
}
