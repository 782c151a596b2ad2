// Drawing by code for the sample data: tileable noise, colour pictures, quantising a
// picture to a palette, and the paletted texture files made from it. Everything is a
// pure function of its arguments, so the data comes out the same on every run.
#pragma once

#include "assets/images/image_writers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb Rgb_Mix(Rgb a, Rgb b, float t);
Rgb Rgb_Scale(Rgb a, float k);
uint32_t Rgb_Pack(Rgb c); // 0x00RRGGBB, each channel clamped to 0..255
Rgb Rgb_Unpack(uint32_t c);

// A hash of three integers: the seed of every pattern.
uint32_t Paint_Hash(int x, int y, uint32_t seed);
// 0..1 from the hash.
float Paint_Random(int x, int y, uint32_t seed);
// Smooth value noise over a lattice of period x period cells that wraps around, at the
// point (u, v) in lattice units: 0..1, tileable when the picture spans the period.
float Paint_Noise(float u, float v, int period, uint32_t seed);
// Octaves of noise from the given period upwards (period doubling), 0..1.
float Paint_Fractal(float u, float v, int period, int octaves, uint32_t seed);

// A picture of floating-point colours, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> px;

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), px(size_t(w) * h) {}
    Rgb& at(int x, int y) { return px[size_t(y) * width + x]; }
    const Rgb& at(int x, int y) const { return px[size_t(y) * width + x]; }
};

// The picture drawn by the function of each pixel.
Picture Picture_Draw(int width, int height, const std::function<Rgb(int x, int y)>& pixel);
// Half the size, each pixel the mean of four.
Picture Picture_Half(const Picture& picture);
Pixels Picture_Pixels(const Picture& picture);

// A palette: `steps` shades of each colour, from dark (0.3 of it) to a highlight (1.2).
std::vector<uint32_t> Palette_Shades(const std::vector<Rgb>& colours, int steps);
// The index of the nearest palette colour to each pixel.
std::vector<uint16_t> Palette_Quantise(const Picture& picture,
                                       const std::vector<uint32_t>& palette);

// ".atx" bytes: every frame with mip levels down to 4 x 4, each level the halved picture
// quantised anew; frames last duration milliseconds each.
std::string Texture_ATX_Bytes(const std::vector<Picture>& frames,
                              const std::vector<uint32_t>& palette, int duration = 0);
// ".pic" bytes with its three levels stored.
std::string Texture_PIC_Bytes(const Picture& picture, const std::vector<uint32_t>& palette);

// Whether the font's glyph of code sets its pixel (gx, gy), in the glyph's own box of
// FONT_GLYPH_COLUMNS x FONT_GLYPH_ROWS.
bool Paint_Glyph_Bit(int code, int gx, int gy);
// Text drawn with the bitmap font's glyphs, descenders included, each glyph pixel a
// scale x scale block.
void Paint_Text(Pixels& pixels, int x, int y, const std::string& text, int scale, uint32_t colour);
// Width in pixels of such a text.
int Paint_Text_Width(const std::string& text, int scale);
