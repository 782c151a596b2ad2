/*
 * Turns texture descriptions into little-endian byte strings and builds descriptions whose counts
 * agree with their data. ATX_Bytes and PIC_Bytes write the header fields in a fixed order, then
 * the palette as 32-bit words, then the index levels at one or two bytes per index, and finally
 * cut the result to the truncate length. ATX_Make and PIC_Make fill those descriptions from a
 * palette and Pattern's indices. Asset_Write_File then puts any such byte string on disk.
 */
#include "assets/textures/texture_writers.h"

#include <cstdio>

namespace {

// Low byte first. Bits above 16 are dropped, so 0x12345 is written as 45 23.
void Put16(std::string& out, unsigned v) {
    out.push_back(char(v & 255));
    out.push_back(char((v >> 8) & 255));
}

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(char((v >> (8 * i)) & 255));
}

// An index_size of 8 keeps only the low byte, so index 300 is written as 44. Any other size writes
// two bytes.
void Put_Indices(std::string& out, const std::vector<uint16_t>& level, int index_size) {
    for (uint16_t t : level) {
        if (index_size == 8)
            out.push_back(char(t & 255));
        else
            Put16(out, t);
    }
}

// Returns an empty level when a side is not positive or the palette is empty, which also keeps the
// modulo off zero. For example, x 1, y 2, level 0, frame 0 with 4 colours gives (1 + 6) % 4 = 3.
std::vector<uint16_t> Pattern(int w, int h, int level, int frame, size_t colours) {
    std::vector<uint16_t> out;
    if (w <= 0 || h <= 0 || colours == 0) return out;
    out.reserve(size_t(w) * size_t(h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            out.push_back(uint16_t((x + 3 * y + 5 * level + 7 * frame) % colours));
    return out;
}

std::string Cut(std::string bytes, size_t truncate) {
    // A truncate at or past the size leaves the bytes whole, so the default SIZE_MAX never cuts.
    if (truncate < bytes.size()) bytes.resize(truncate);
    return bytes;
}

} // namespace

std::string ATX_Bytes(const ATX_File_Data& d) {
    // The header is 3 magic bytes, byte3 and seven 16-bit fields, 18 bytes in all. Negative fields
    // go out as their two's-complement bit patterns.
    std::string out(d.magic, 3);
    out.push_back(char(d.byte3));
    Put16(out, uint16_t(d.version));
    Put16(out, uint16_t(d.palette_count));
    Put16(out, uint16_t(d.level_count));
    Put16(out, uint16_t(d.frame_count));
    Put16(out, uint16_t(d.width));
    Put16(out, uint16_t(d.height));
    Put16(out, uint16_t(d.index_size));
    for (uint32_t c : d.palette) Put32(out, c);
    for (const ATX_Frame_Data& f : d.frames) {
        Put16(out, f.nDuration);
        // The separator goes between levels only, never before the first or after the last.
        // Nothing checks the header counts against the vectors.
        for (size_t l = 0; l < f.levels.size(); l++) {
            if (l > 0) out.push_back(char(d.separator));
            Put_Indices(out, f.levels[l], d.index_size);
        }
    }
    return Cut(std::move(out), d.truncate);
}

std::string PIC_Bytes(const PIC_File_Data& d) {
    std::string out(d.magic, 2);
    out.push_back(d.zero);
    Put16(out, d.width);
    Put16(out, d.height);
    Put16(out, d.palette_count);
    Put16(out, d.index_size);
    for (uint32_t c : d.palette) Put32(out, c);
    Put_Indices(out, d.level0, d.index_size);
    // Any marker byte other than 'm' ends the levels. marker2 is reached only after level 1 has
    // been written.
    if (d.marker1 >= 0) {
        out.push_back(char(d.marker1));
        if (d.marker1 == 'm') {
            Put_Indices(out, d.level1, d.index_size);
            if (d.marker2 >= 0) {
                out.push_back(char(d.marker2));
                if (d.marker2 == 'm') Put_Indices(out, d.level2, d.index_size);
            }
        }
    }
    return Cut(std::move(out), d.truncate);
}

ATX_File_Data ATX_Make(int width, int height, int levels, int frames,
                       const std::vector<uint32_t>& palette) {
    ATX_File_Data d;
    d.width = int16_t(width);
    d.height = int16_t(height);
    d.level_count = int16_t(levels);
    d.frame_count = int16_t(frames);
    d.palette = palette;
    d.palette_count = int16_t(palette.size());
    // One-byte indices only reach 0..255, so palettes of more than 256 colours get two-byte
    // indices.
    d.index_size = palette.size() > 256 ? 16 : 8;
    for (int f = 0; f < frames; f++) {
        ATX_Frame_Data fr;
        fr.nDuration = uint16_t(100 * (f + 1));
        for (int l = 0; l < levels; l++)
            fr.levels.push_back(Pattern(width >> l, height >> l, l, f, palette.size()));
        d.frames.push_back(std::move(fr));
    }
    return d;
}

PIC_File_Data PIC_Make(int width, int height, const std::vector<uint32_t>& palette,
                       bool store_level1, bool store_level2) {
    PIC_File_Data d;
    d.width = uint16_t(width);
    d.height = uint16_t(height);
    d.palette = palette;
    d.palette_count = uint16_t(palette.size());
    d.index_size = palette.size() > 256 ? 16 : 8;
    d.level0 = Pattern(width, height, 0, 0, palette.size());
    if (store_level1) {
        d.marker1 = 'm';
        d.level1 = Pattern(width / 2, height / 2, 1, 0, palette.size());
        if (store_level2) {
            d.marker2 = 'm';
            d.level2 = Pattern(width / 4, height / 4, 2, 0, palette.size());
        } else {
            // 'x' stops the file after level 1.
            d.marker2 = 'x';
        }
    } else {
        d.marker1 = 'x';
    }
    return d;
}

int Asset_Write_File(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    size_t n = std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Success needs both the full write and a clean fclose, because buffered data can fail only
    // when it is flushed at close.
    int ok = std::fclose(f) == 0 && n == bytes.size();
    return ok ? 1 : 0;
}
