/*
 * Turns pixels into 24-bit uncompressed BMP bytes and saves byte vectors to files. Bmp_Bytes
 * writes the 14-byte file header and an info header of the chosen size, with masks, colour space
 * and profile fields for the longer forms. It then adds an optional colour table, the rows
 * bottom-up in blue, green, red order padded to 4 bytes, and any profile bytes. The Bytes_Put
 * helpers store little-endian fields at given offsets and grow the vector when needed.
 */
#include "assets/images/image_writers.h"

#include <cstdio>

bool Bytes_Save(const std::string& name, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(name.c_str(), "wb");
    if (!file) return false;
    // An empty vector skips fwrite but still creates an empty file; the file is closed even when
    // the write fell short.
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

void Bytes_Put_U16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    // Writing past the end first grows the vector with zero bytes.
    if (bytes.size() < at + 2) bytes.resize(at + 2);
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

void Bytes_Put_U32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    Bytes_Put_U16(bytes, at, value);
    Bytes_Put_U16(bytes, at + 2, value >> 16);
}

std::vector<uint8_t> Bmp_Bytes(const Pixels& pixels, uint8_t pad) {
    Bmp_Options options;
    options.pad = pad;
    return Bmp_Bytes(pixels, options);
}

std::vector<uint8_t> Bmp_Bytes(const Pixels& pixels, const Bmp_Options& options) {
    // Each row is rounded up to a multiple of 4: width 5 gives 15 bytes of pixels, stored in 16.
    size_t row_bytes = (3 * size_t(pixels.width) + 3) & ~size_t(3);
    size_t image_bytes = row_bytes * pixels.height;
    // The rows start after the 14-byte file header, the info header and 4 bytes per colour entry.
    size_t offset = 14 + size_t(options.info_bytes) + 4 * size_t(options.colours);
    size_t profile_at = offset + image_bytes;
    size_t file_bytes = profile_at + size_t(options.profile_bytes);
    // out starts zeroed, so every header field not set below is 0.
    std::vector<uint8_t> out(offset, 0);
    out[0] = 'B';
    out[1] = 'M';
    Bytes_Put_U32(out, 2, uint32_t(file_bytes));
    Bytes_Put_U32(out, 10, uint32_t(offset));
    Bytes_Put_U32(out, 14, uint32_t(options.info_bytes));
    Bytes_Put_U32(out, 18, uint32_t(pixels.width));
    Bytes_Put_U32(out, 22, uint32_t(pixels.height));
    Bytes_Put_U16(out, 26, 1);
    Bytes_Put_U16(out, 28, 24);
    Bytes_Put_U32(out, 34, uint32_t(image_bytes));
    Bytes_Put_U32(out, 38, 2835);
    Bytes_Put_U32(out, 42, 2835);
    Bytes_Put_U32(out, 46, uint32_t(options.colours));
    if (options.info_bytes >= 108) {
        // Channel masks, as converters write them even for uncompressed rows, and the
        // colour space: sRGB, or the profile embedded after the rows.
        Bytes_Put_U32(out, 54, 0x00FF0000);
        Bytes_Put_U32(out, 58, 0x0000FF00);
        Bytes_Put_U32(out, 62, 0x000000FF);
        Bytes_Put_U32(out, 70, options.profile_bytes ? 0x4D424544 : 0x73524742);
    }
    if (options.info_bytes >= 124) {
        Bytes_Put_U32(out, 122, 4); // rendering intent: pictures
        if (options.profile_bytes) {
            // The profile's place counts from the start of the info header.
            Bytes_Put_U32(out, 126, uint32_t(profile_at - 14));
            Bytes_Put_U32(out, 130, uint32_t(options.profile_bytes));
        }
    }
    // Table entries count down from white: entry 0 is 0x00FFFFFF and entry 2 is 0x00FDFDFD.
    for (int i = 0; i < options.colours; i++)
        Bytes_Put_U32(out, 14 + size_t(options.info_bytes) + 4 * size_t(i),
                      0x00FFFFFFu - uint32_t(i) * 0x010101u);
    out.reserve(file_bytes);
    // The file's first row is the picture's bottom row.
    for (int y = pixels.height - 1; y >= 0; y--) {
        for (int x = 0; x < pixels.width; x++) {
            uint32_t p = pixels.at(x, y);
            out.push_back(uint8_t(p));       // blue
            out.push_back(uint8_t(p >> 8));  // green
            out.push_back(uint8_t(p >> 16)); // red
        }
        for (size_t k = 3 * size_t(pixels.width); k < row_bytes; k++) out.push_back(options.pad);
    }
    // The profile is a filler pattern of i * 7 + 1 at the requested length.
    for (int i = 0; i < options.profile_bytes; i++) out.push_back(uint8_t(i * 7 + 1));
    return out;
}
