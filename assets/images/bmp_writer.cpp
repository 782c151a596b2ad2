#include "assets/images/image_writers.h"

#include <cstdio>

bool Bytes_Save(const std::string& name, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(name.c_str(), "wb");
    if (!file) return false;
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

void Bytes_Put_U16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    if (bytes.size() < at + 2) bytes.resize(at + 2);
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

void Bytes_Put_U32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    Bytes_Put_U16(bytes, at, value);
    Bytes_Put_U16(bytes, at + 2, value >> 16);
}

std::vector<uint8_t> Bmp_Bytes(const Pixels& pixels, uint8_t pad) {
    size_t row_bytes = (3 * size_t(pixels.width) + 3) & ~size_t(3);
    size_t image_bytes = row_bytes * pixels.height;
    std::vector<uint8_t> out(54, 0);
    out[0] = 'B';
    out[1] = 'M';
    Bytes_Put_U32(out, 2, uint32_t(54 + image_bytes));
    Bytes_Put_U32(out, 10, 54);
    Bytes_Put_U32(out, 14, 40);
    Bytes_Put_U32(out, 18, uint32_t(pixels.width));
    Bytes_Put_U32(out, 22, uint32_t(pixels.height));
    Bytes_Put_U16(out, 26, 1);
    Bytes_Put_U16(out, 28, 24);
    Bytes_Put_U32(out, 34, uint32_t(image_bytes));
    Bytes_Put_U32(out, 38, 2835);
    Bytes_Put_U32(out, 42, 2835);
    out.reserve(54 + image_bytes);
    for (int y = pixels.height - 1; y >= 0; y--) {
        for (int x = 0; x < pixels.width; x++) {
            uint32_t p = pixels.at(x, y);
            out.push_back(uint8_t(p));       // blue
            out.push_back(uint8_t(p >> 8));  // green
            out.push_back(uint8_t(p >> 16)); // red
        }
        for (size_t k = 3 * size_t(pixels.width); k < row_bytes; k++) out.push_back(pad);
    }
    return out;
}
