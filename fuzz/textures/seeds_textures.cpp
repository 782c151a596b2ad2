// Writes seed files for the texture reader fuzz targets into the folder argv[1].
#include "assets/textures/texture_writers.h"

#include <string>
#include <vector>

// Returns 2 without a folder, 1 at the first file that cannot be written, and 0 otherwise. The
// seeds are written as seed0, seed1 and so on, in the order they were pushed.
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string dir = argv[1];
    std::vector<uint32_t> small = {0x000000, 0xFFFFFF, 0x808080, 0x123456};
    // 300 entries of a single colour, against the four different colours of small.
    std::vector<uint32_t> wide(300, 0x405060);
    std::vector<std::string> seeds;
#ifdef QV_FUZZ_ATX
    seeds.push_back(ATX_Bytes(ATX_Make(2, 2, 1, 1, small)));
    seeds.push_back(ATX_Bytes(ATX_Make(4, 4, 3, 3, small)));
    seeds.push_back(ATX_Bytes(ATX_Make(8, 2, 5, 2, small)));
    seeds.push_back(ATX_Bytes(ATX_Make(4, 4, 2, 1, wide)));
    seeds.push_back(ATX_Bytes(ATX_Make(6, 3, 2, 1, small)));
#else
    seeds.push_back(PIC_Bytes(PIC_Make(4, 4, small, true, true)));
    seeds.push_back(PIC_Bytes(PIC_Make(8, 8, small, false, false)));
    seeds.push_back(PIC_Bytes(PIC_Make(8, 4, small, true, false)));
    seeds.push_back(PIC_Bytes(PIC_Make(4, 4, wide, true, true)));
    seeds.push_back(PIC_Bytes(PIC_Make(2, 1, small, false, false)));
    // Enough ramps that the missing levels are halved through the colour grid.
    std::vector<uint32_t> many;
    // Each colour is i * 0x0305A1 cut to 24 bits: i = 1 gives 0x0305A1 and i = 2 gives 0x060B42.
    for (uint32_t i = 0; i < 600; i++) many.push_back(i * 0x0305A1u & 0xFFFFFF);
    seeds.push_back(PIC_Bytes(PIC_Make(16, 16, many, false, false)));
#endif
    // Seed i goes to the file "seed<i>"; the loop stops at the first failed write.
    for (size_t i = 0; i < seeds.size(); i++)
        if (!Asset_Write_File(dir + "/seed" + std::to_string(i), seeds[i])) return 1;
    return 0;
}
