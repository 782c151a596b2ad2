// The definition reader over a fuzzed file: the first line of the input is the key,
// the rest the file, read by every reader with both line piece sizes.
#include "common/ini.h"
#include "fuzz/fuzz_file.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* newline = static_cast<const uint8_t*>(memchr(data, '\n', size < 64 ? size : 64));
    size_t key_size = newline ? size_t(newline - data) : 0;
    std::string key(reinterpret_cast<const char*>(data), key_size);
    if (key.find('\0') != std::string::npos) return 0;
    size_t skip = newline ? key_size + 1 : 0;
    const std::string& name = Fuzz_File_Name("ini");
    if (!Fuzz_Write_File(name, data + skip, size - skip)) return 0;

    for (int piece : {INI_PIECE_GAME, INI_PIECE_TOOL}) {
        int i = 0;
        float f = 0;
        Ini_Read_Int_Piece(name.c_str(), key.c_str(), &i, piece);
        Ini_Read_Float_Piece(name.c_str(), key.c_str(), &f, piece);
    }
    int i = 0, count = 0, stored = 0;
    float f = 0;
    char text[32];
    char* p = text;
    int list[16];
    int* lp = list;
    Ini_Read_Int(name.c_str(), key.c_str(), &i);
    Ini_Read_Float(name.c_str(), key.c_str(), &f);
    Ini_Read_String(name.c_str(), key.c_str(), &p, sizeof text);
    Ini_Read_Int_List(name.c_str(), key.c_str(), &lp, 16);
    Ini_Read_Int_List_Stored(name.c_str(), key.c_str(), &lp, 16, &stored);
    Ini_Count_List(name.c_str(), key.c_str(), &count);
    return 0;
}
