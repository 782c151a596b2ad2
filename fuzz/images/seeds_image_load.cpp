// Seeds of fuzz_image_load: BMPs of every row fill and JPEGs of 1, 3 and 4 components.
#include "assets/images/image_writers.h"

#include <string>

namespace {

Pixels Gradient(int w, int h) {
    Pixels p(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            p.at(x, y) = uint32_t(x * 255 / w) << 16 | uint32_t(y * 255 / h) << 8 | uint32_t(x ^ y);
    return p;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string dir = argv[1];
    bool ok = true;
    for (int w = 1; w <= 4; w++)
        ok &= Bytes_Save(dir + "/bmp" + std::to_string(w), Bmp_Bytes(Gradient(w, 3), 0xEE));
    ok &= Bytes_Save(dir + "/bmp_font", Font_Bmp_Bytes());
    for (int components : {1, 3, 4})
        for (int quality : {50, 100})
            ok &= Bytes_Save(dir + "/jpeg" + std::to_string(components) + "_" +
                                 std::to_string(quality),
                             Jpeg_Bytes(Gradient(24, 17), components, quality));
    return ok ? 0 : 1;
}
