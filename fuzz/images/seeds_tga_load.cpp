// Seeds of fuzz_tga_load: every type the reader takes, both origins, each depth and
// colour map entry size.
#include "assets/images/image_writers.h"

#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string dir = argv[1];
    // Even rows hold varied colours, while odd rows repeat x/3 (0,0,0,1,1,1,2,2,2), which gives
    // the run-length types runs to pack.
    Pixels p(9, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 9; x++)
            p.at(x, y) = y % 2 ? uint32_t(x / 3) : uint32_t(x * 0x1F2F3F + y);
    bool ok = true;
    int n = 0;
    // Six types, two origins and three depths give 36 files, tga0 to tga35.
    for (int type : {1, 2, 3, 9, 10, 11})
        for (bool top : {false, true})
            for (int bits : {16, 24, 32}) {
                Tga_Options o;
                o.type = type;
                o.top_down = top;
                o.depth = bits;
                // The colour map entry size follows the pixel depth, so each entry size is tried
                // with each type and origin.
                o.map_bits = bits;
                o.id = "seed";
                // type & 7 takes the run-length types onto their plain ones (9 to 1, 10 to 2, 11
                // to 3); only the colour-mapped ones get a 256-entry map.
                if ((type & 7) == 1)
                    for (uint32_t i = 0; i < 256; i++) o.map.push_back(i * 0x010203);
                Pixels q = p;
                // For every type but true colour, each pixel is cut to 0..255, an index into the
                // map or a grey level.
                if ((type & 7) != 2)
                    for (uint32_t& v : q.data) v &= 255;
                ok &= Bytes_Save(dir + "/tga" + std::to_string(n++), Tga_Bytes(q, o));
            }
    return ok ? 0 : 1;
}
