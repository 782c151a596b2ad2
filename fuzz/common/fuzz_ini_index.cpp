// The one-pass key index against the per-key readers over a fuzzed file: every key of
// three families must read the same (result, value, list) both ways, and of a fourth of
// two numbers its result and value. The input's first
// byte is the number of keys per family, its second picks the line piece length, the
// next line is the prefix of the third family, the rest is the file.
#include "common/ini.h"
#include "fuzz/fuzz_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kMax = 8;
// Pairs read back per side: each read is a scan of the file.
constexpr int kPairSide = 12;

void Check(bool same) {
    if (!same) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int count = data[0];
    const int pick = data[1];
    const int piece = pick < 128 ? INI_PIECE_GAME : pick < 192 ? INI_PIECE_TOOL : 1 + pick % 48;
    data += 2, size -= 2;
    const uint8_t* newline = static_cast<const uint8_t*>(memchr(data, '\n', size < 24 ? size : 24));
    const size_t prefix_size = newline ? size_t(newline - data) : 0;
    std::string prefix(reinterpret_cast<const char*>(data), prefix_size);
    if (prefix.find('\0') != std::string::npos || prefix.find('%') != std::string::npos) return 0;
    const size_t skip = newline ? prefix_size + 1 : 0;
    const std::string& name = Fuzz_File_Name("ini_index");
    if (!Fuzz_Write_File(name, data + skip, size - skip)) return 0;

    const std::string third = prefix + "%d]";
    const char* formats[4] = {"PVS_Num[%d]", "PVS[%d]", third.c_str(), "PVS[%d].x[%d]"};
    Ini_Index* index = Ini_Index_Build(name.c_str(), formats, 4, count, piece);
    if (!index) return 0;
    for (int k = 0; k < 3; ++k) {
        for (int n = 0; n < count; ++n) {
            char key[64];
            snprintf(key, sizeof key, formats[k], n);
            int a = -7, b = -7;
            Check(Ini_Read_Int_Piece(name.c_str(), key, &a, piece) ==
                  Ini_Index_Read_Int(index, k, n, &b));
            Check(a == b);
            int la[kMax] = {}, lb[kMax] = {};
            int* pa = la;
            int* pb = lb;
            int sa = -1, sb = -1;
            const int max = 1 + (n % kMax);
            Check(Ini_Read_Int_List_Piece(name.c_str(), key, &pa, max, &sa, piece) ==
                  Ini_Index_Read_Int_List(index, k, n, &pb, max, &sb));
            Check(sa == sb && memcmp(la, lb, sizeof la) == 0);
        }
    }
    const int side = count < kPairSide ? count : kPairSide;
    for (int n = 0; n < side; ++n)
        for (int m = 0; m < side; ++m) {
            char key[64];
            snprintf(key, sizeof key, formats[3], n, m);
            int a = -7, b = -7;
            Check(Ini_Read_Int_Piece(name.c_str(), key, &a, piece) ==
                  Ini_Index_Read_Int_Pair(index, 3, n, m, &b));
            Check(a == b);
        }
    Ini_Index_Free(index);
    return 0;
}
