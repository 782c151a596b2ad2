// Seeds of fuzz_image_load: BMPs of every row fill and of the longer header forms, and
// JPEGs of 1, 3 and 4 components.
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
    // Rows past a longer info header, a colour table, or before a profile.
    const struct {
        const char* name;
        Bmp_Options options;
    } forms[] = {
        {"bmp_header108", {.pad = 0xEE, .info_bytes = 108}},
        {"bmp_header124", {.pad = 0xEE, .info_bytes = 124}},
        {"bmp_colour_table", {.pad = 0xEE, .info_bytes = 40, .colours = 4}},
        {"bmp_profile", {.pad = 0xEE, .info_bytes = 124, .profile_bytes = 64}},
    };
    for (const auto& form : forms)
        ok &= Bytes_Save(dir + "/" + form.name, Bmp_Bytes(Gradient(3, 3), form.options));
    std::vector<uint8_t> past_end = Bmp_Bytes(Gradient(3, 3));
    Bytes_Put_U32(past_end, 10, uint32_t(past_end.size()));
    ok &= Bytes_Save(dir + "/bmp_offset_past_end", past_end);
    for (int components : {1, 3, 4})
        for (int quality : {50, 100})
            ok &= Bytes_Save(dir + "/jpeg" + std::to_string(components) + "_" +
                                 std::to_string(quality),
                             Jpeg_Bytes(Gradient(24, 17), components, quality));
    return ok ? 0 : 1;
}
