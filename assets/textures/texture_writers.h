// Writers of the game's paletted texture files ".atx" and ".pic". Every field is set
// by the caller, so that fixtures can also break any rule of the formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ATX_Frame_Data {
    uint16_t nDuration = 0;
    // Level l holds (W >> l) x (H >> l) indices, written as given.
    std::vector<std::vector<uint16_t>> levels;
};

struct ATX_File_Data {
    char magic[3] = {'A', 'T', 'x'};
    uint8_t byte3 = 0;
    int16_t version = 20;
    int16_t palette_count = 0; // written as it stands, whatever the palette holds
    int16_t level_count = 1;
    int16_t frame_count = 1;
    int16_t width = 0;
    int16_t height = 0;
    int16_t index_size = 8; // 8: one byte per index, else two
    std::vector<uint32_t> palette;
    std::vector<ATX_Frame_Data> frames;
    uint8_t separator = 0xFF;   // byte before every level but the first
    size_t truncate = SIZE_MAX; // keep only this many bytes
};

struct PIC_File_Data {
    char magic[2] = {'t', 'x'};
    char zero = '0';
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t palette_count = 0;
    uint16_t index_size = 8;
    std::vector<uint32_t> palette;
    std::vector<uint16_t> level0;
    int marker1 = -1;             // byte after level 0, or -1 for none (the file ends)
    std::vector<uint16_t> level1; // written after marker1 when it is 'm'
    int marker2 = -1;             // byte after level 1 (only when marker1 is 'm'), -1 for none
    std::vector<uint16_t> level2; // written after marker2 when it is 'm'
    size_t truncate = SIZE_MAX;
};

std::string ATX_Bytes(const ATX_File_Data& data);
std::string PIC_Bytes(const PIC_File_Data& data);

// A consistent file: counts taken from the data, levels filled by a pattern
// (index (x + 3 y + 5 level + 7 frame) modulo the palette size).
ATX_File_Data ATX_Make(int width, int height, int levels, int frames,
                       const std::vector<uint32_t>& palette);
PIC_File_Data PIC_Make(int width, int height, const std::vector<uint32_t>& palette,
                       bool store_level1, bool store_level2);

// 1 when the bytes were written, else 0.
int Asset_Write_File(const std::string& path, const std::string& bytes);
