/*
 * Painting helpers for the sample writers: colour arithmetic on float Rgb values packed to
 * 0xRRGGBB, value noise from a seeded hash and its tiling fractal sum, float Pictures halved into
 * mipmap levels, palettes quantised by nearest colour into ATX and PIC texture bytes, and glyphs
 * of the bitmap font drawn in scaled blocks. Every result depends only on its arguments and seeds,
 * so each run gives the same bytes.
 */
#include "assets/sample_data/sample_paint.h"

#include "assets/textures/texture_writers.h"

#include <algorithm>
#include <cmath>

// t of 0 gives a and 1 gives b. Nothing is clamped here; Rgb_Pack clamps later.
Rgb Rgb_Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Rgb_Scale(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}

// Each channel is rounded, then clamped to 0..255. For example, 255 × 1.25 = 318.75 rounds to 319
// and is stored as 255. Red goes in bits 16 to 23.
uint32_t Rgb_Pack(Rgb c) {
    auto channel = [](float v) {
        const int i = int(std::lround(v));
        return uint32_t(std::clamp(i, 0, 255));
    };
    return channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// Reverses Rgb_Pack; the top byte is ignored.
Rgb Rgb_Unpack(uint32_t c) {
    return {float(c >> 16 & 255), float(c >> 8 & 255), float(c & 255)};
}

uint32_t Paint_Hash(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u ^ uint32_t(x) * 0x85EBCA6Bu ^ uint32_t(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// The top 24 bits of the hash over 2^24 give a value in [0, 1) that a float holds exactly.
float Paint_Random(int x, int y, uint32_t seed) {
    return float(Paint_Hash(x, y, seed) >> 8) / float(1 << 24);
}

// Value noise: random values at the four surrounding integer corners are blended, first along u
// and then along v. Corners are wrapped by period, so the noise repeats every period units. For
// negative corners, x = -1 with period 20 wraps to 19.
float Paint_Noise(float u, float v, int period, uint32_t seed) {
    const float fu = std::floor(u), fv = std::floor(v);
    const int x0 = int(fu), y0 = int(fv);
    float tu = u - fu, tv = v - fv;
    // The smoothstep weight 3t² − 2t³ has zero slope at cell edges, so the blend shows no creases
    // along the grid.
    tu = tu * tu * (3 - 2 * tu);
    tv = tv * tv * (3 - 2 * tv);
    auto corner = [&](int x, int y) {
        const int px = ((x % period) + period) % period, py = ((y % period) + period) % period;
        return Paint_Random(px, py, seed);
    };
    const float top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * tu;
    const float bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * tu;
    return top + (bottom - top) * tv;
}

// Octave o doubles both the frequency and the period, so every octave still repeats at the first
// period. Amplitude halves each time, and dividing by the weight sum keeps the result in [0, 1):
// four octaves weigh 1 + 0.5 + 0.25 + 0.125 = 1.875. seed + o gives each octave its own random
// values.
float Paint_Fractal(float u, float v, int period, int octaves, uint32_t seed) {
    float sum = 0, weight = 0, amplitude = 1;
    for (int o = 0; o < octaves; o++) {
        const int scale = 1 << o;
        sum += amplitude * Paint_Noise(u * scale, v * scale, period * scale, seed + o);
        weight += amplitude;
        amplitude *= 0.5f;
    }
    return sum / weight;
}

Picture Picture_Draw(int width, int height, const std::function<Rgb(int x, int y)>& pixel) {
    Picture p(width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) p.at(x, y) = pixel(x, y);
    return p;
}

// A 2 × 2 box average. An odd last row or column is dropped, so 5 × 3 becomes 2 × 1.
Picture Picture_Half(const Picture& picture) {
    Picture half(picture.width / 2, picture.height / 2);
    for (int y = 0; y < half.height; y++)
        for (int x = 0; x < half.width; x++) {
            const Rgb& a = picture.at(2 * x, 2 * y);
            const Rgb& b = picture.at(2 * x + 1, 2 * y);
            const Rgb& c = picture.at(2 * x, 2 * y + 1);
            const Rgb& d = picture.at(2 * x + 1, 2 * y + 1);
            half.at(x, y) = {(a.r + b.r + c.r + d.r) / 4, (a.g + b.g + c.g + d.g) / 4,
                             (a.b + b.b + c.b + d.b) / 4};
        }
    return half;
}

Pixels Picture_Pixels(const Picture& picture) {
    Pixels out(picture.width, picture.height);
    for (size_t i = 0; i < picture.px.size(); i++) out.data[i] = Rgb_Pack(picture.px[i]);
    return out;
}

std::vector<uint32_t> Palette_Shades(const std::vector<Rgb>& colours, int steps) {
    std::vector<uint32_t> palette;
    for (const Rgb& c : colours)
        for (int s = 0; s < steps; s++) {
            // Shades run from 0.3 to 1.2 of the colour; steps 4 gives 0.3, 0.6, 0.9, 1.2. The
            // index is colour × steps + s.
            const float k = steps > 1 ? 0.3f + 0.9f * float(s) / float(steps - 1) : 1.0f;
            palette.push_back(Rgb_Pack(Rgb_Scale(c, k)));
        }
    return palette;
}

std::vector<uint16_t> Palette_Quantise(const Picture& picture,
                                       const std::vector<uint32_t>& palette) {
    std::vector<Rgb> colours;
    for (uint32_t c : palette) colours.push_back(Rgb_Unpack(c));
    std::vector<uint16_t> out(picture.px.size());
    for (size_t i = 0; i < picture.px.size(); i++) {
        const Rgb& p = picture.px[i];
        // The search tries every palette entry, and the strict < keeps the lowest index on ties.
        float best = 1e30f;
        for (size_t k = 0; k < colours.size(); k++) {
            const float dr = p.r - colours[k].r, dg = p.g - colours[k].g, db = p.b - colours[k].b;
            // Green weighs most, blue least, roughly as the eye sees them.
            const float d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (d < best) {
                best = d;
                out[i] = uint16_t(k);
            }
        }
    }
    return out;
}

std::string Texture_ATX_Bytes(const std::vector<Picture>& frames,
                              const std::vector<uint32_t>& palette, int duration) {
    ATX_File_Data data;
    const Picture& first = frames.front();
    int levels = 1;
    while ((first.width >> levels) >= 4 && (first.height >> levels) >= 4) levels++;
    data.palette = palette;
    data.palette_count = int16_t(palette.size());
    data.level_count = int16_t(levels);
    data.frame_count = int16_t(frames.size());
    data.width = int16_t(first.width);
    data.height = int16_t(first.height);
    for (const Picture& frame : frames) {
        ATX_Frame_Data f;
        f.nDuration = uint16_t(duration);
        // Each frame is halved on its own, but the header sizes come from the first frame only.
        Picture level = frame;
        for (int l = 0; l < levels; l++) {
            if (l) level = Picture_Half(level);
            f.levels.push_back(Palette_Quantise(level, palette));
        }
        data.frames.push_back(std::move(f));
    }
    return ATX_Bytes(data);
}

// PIC always holds three levels (full, half and quarter) with an 'm' marker before each smaller
// level.
std::string Texture_PIC_Bytes(const Picture& picture, const std::vector<uint32_t>& palette) {
    PIC_File_Data data;
    data.width = uint16_t(picture.width);
    data.height = uint16_t(picture.height);
    data.palette = palette;
    data.palette_count = uint16_t(palette.size());
    data.level0 = Palette_Quantise(picture, palette);
    const Picture half = Picture_Half(picture);
    data.marker1 = 'm';
    data.level1 = Palette_Quantise(half, palette);
    data.marker2 = 'm';
    data.level2 = Palette_Quantise(Picture_Half(half), palette);
    return PIC_Bytes(data);
}

namespace {

// The columns of the font cell that glyphs use: found once from the glyph of 'H'.
int Glyph_Left() {
    // Column by column, finds the first column where 'H' has a set bit; returns 0 if none.
    for (int x = 0; x < FONT_CELL_WIDTH; x++)
        for (int y = 0; y < FONT_CELL_HEIGHT; y++)
            if (Font_Glyph_Bit('H', x, y)) return x;
    return 0;
}

int Glyph_Top() {
    for (int y = 0; y < FONT_CELL_HEIGHT; y++)
        for (int x = 0; x < FONT_CELL_WIDTH; x++)
            if (Font_Glyph_Bit('H', x, y)) return y;
    return 0;
}

// One blank column separates neighbouring glyphs.
constexpr int kGlyphAdvance = FONT_GLYPH_COLUMNS + 1;

} // namespace

bool Paint_Glyph_Bit(int code, int gx, int gy) {
    // The static offsets are found on the first call only. gx and gy count from the glyph's
    // top-left set bit.
    static const int left = Glyph_Left(), top = Glyph_Top();
    return Font_Glyph_Bit(code, left + gx, top + gy);
}

// Each set glyph bit becomes a scale × scale block of the packed colour, and parts off the image
// are skipped.
void Paint_Text(Pixels& pixels, int x, int y, const std::string& text, int scale, uint32_t colour) {
    for (size_t i = 0; i < text.size(); i++) {
        const int code = (unsigned char)text[i];
        for (int gy = 0; gy < FONT_GLYPH_ROWS; gy++)
            for (int gx = 0; gx < FONT_GLYPH_COLUMNS; gx++) {
                if (!Paint_Glyph_Bit(code, gx, gy)) continue;
                const int px = x + (int(i) * kGlyphAdvance + gx) * scale, py = y + gy * scale;
                for (int dy = 0; dy < scale; dy++)
                    for (int dx = 0; dx < scale; dx++) {
                        const int qx = px + dx, qy = py + dy;
                        if (qx >= 0 && qy >= 0 && qx < pixels.width && qy < pixels.height)
                            pixels.at(qx, qy) = colour;
                    }
            }
    }
}

int Paint_Text_Width(const std::string& text, int scale) {
    // n characters span n advances less the trailing blank column, all times scale.
    return text.empty() ? 0 : (int(text.size()) * kGlyphAdvance - 1) * scale;
}
