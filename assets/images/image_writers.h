// Writers of our own for the image files the game reads: 24-bit BMP, TGA and JPEG, and
// the generated bitmap font "Font.bmp". Each makes the file's bytes; Bytes_Save writes
// them to a file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A picture to write: width x height pixels, top row first, 0x00RRGGBB (the top byte is
// the alpha of a 32-bit TGA; an index or a grey level in the low byte for the mapped and
// grey TGA types and the grey JPEG).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> data;

    Pixels() = default;
    Pixels(int w, int h, uint32_t fill = 0) : width(w), height(h), data(size_t(w) * h, fill) {}
    uint32_t& at(int x, int y) { return data[size_t(y) * width + x]; }
    uint32_t at(int x, int y) const { return data[size_t(y) * width + x]; }
};

bool Bytes_Save(const std::string& name, const std::vector<uint8_t>& bytes);

// Little-endian stores, also for patching headers of written files.
void Bytes_Put_U16(std::vector<uint8_t>& bytes, size_t at, uint32_t value);
void Bytes_Put_U32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);

// The longer forms of a 24-bit BMP that editors and converters write: their rows start
// at the offset of byte 10, past the info header and the colour table.
struct Bmp_Options {
    uint8_t pad = 0;       // the fill at the end of each row
    int info_bytes = 40;   // 40, 108 or 124
    int colours = 0;       // colour table entries (colours used); a 24-bit file ignores them
    int profile_bytes = 0; // a colour profile after the rows (124-byte header only)
};
// A 24-bit uncompressed BMP, rows bottom-up, each filled to 4 bytes with pad.
std::vector<uint8_t> Bmp_Bytes(const Pixels& pixels, uint8_t pad = 0);
std::vector<uint8_t> Bmp_Bytes(const Pixels& pixels, const Bmp_Options& options);

struct Tga_Options {
    int type = 2;              // 1, 2, 3, or the run-length forms 9, 10, 11
    int depth = 24;            // true colour: 16, 24 or 32 bits a pixel
    bool top_down = false;     // descriptor bit 5: the first stored row is the top row
    std::vector<uint32_t> map; // colour map (0x00RRGGBB), written whenever not empty
    int map_bits = 24;         // 15, 16, 24 or 32
    int map_first = 0;         // the first entry index field
    std::string id;            // the image id after the header
};
// The TGA file: run-length types are packed row by row (runs of 2 or more equal
// values, raw packets otherwise, at most 128 pixels a packet).
std::vector<uint8_t> Tga_Bytes(const Pixels& pixels, const Tga_Options& options);
// The 18 header bytes alone, for hand-made pixel data.
std::vector<uint8_t> Tga_Header_Bytes(int type, int width, int height, int depth,
                                      int descriptor = 0, int map_length = 0, int map_bits = 0);

// A baseline JPEG with 4:4:4 sampling made by libjpeg: 3 components (RGB), 1 (grey from
// the low byte) or 4 (CMYK samples from bits 16..23, 8..15, 0..7, 24..31). Empty on
// failure.
std::vector<uint8_t> Jpeg_Bytes(const Pixels& pixels, int components = 3, int quality = 100);

// The font image: 16 cells of 11 x 13 pixels a row, characters 32..127 in six rows
// (176 x 78), each glyph a small pixel font in the colour given for its code, on black.
constexpr int FONT_CELL_WIDTH = 11;
constexpr int FONT_CELL_HEIGHT = 13;
// The glyphs' own box: 5 columns, and 9 rows of which the last two hold the descenders
// of g, j, p, q and y; capitals stand on row FONT_GLYPH_BASELINE.
constexpr int FONT_GLYPH_COLUMNS = 5;
constexpr int FONT_GLYPH_ROWS = 9;
constexpr int FONT_GLYPH_BASELINE = 6;
Pixels Font_Pixels(const std::function<uint32_t(int code)>& colour = nullptr);
// Whether the glyph of code sets the pixel (x, y) of its cell.
bool Font_Glyph_Bit(int code, int x, int y);
// "Font.bmp" as a 24-bit BMP.
std::vector<uint8_t> Font_Bmp_Bytes(const std::function<uint32_t(int code)>& colour = nullptr);

// The same written straight to a file; false when it cannot be written.
inline bool Bmp_Save(const std::string& name, const Pixels& pixels) {
    return Bytes_Save(name, Bmp_Bytes(pixels));
}
inline bool Tga_Save(const std::string& name, const Pixels& pixels, const Tga_Options& options) {
    return Bytes_Save(name, Tga_Bytes(pixels, options));
}
inline bool Jpeg_Save(const std::string& name, const Pixels& pixels, int components = 3,
                      int quality = 100) {
    std::vector<uint8_t> bytes = Jpeg_Bytes(pixels, components, quality);
    return !bytes.empty() && Bytes_Save(name, bytes);
}
inline bool Font_Bmp_Save(const std::string& name = "Font.bmp",
                          const std::function<uint32_t(int code)>& colour = nullptr) {
    return Bytes_Save(name, Font_Bmp_Bytes(colour));
}
