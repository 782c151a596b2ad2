// Helpers of the image tests: patterns, expected channel orders, loading written bytes.
#pragma once

#include "assets/images/image_writers.h"
#include "images/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

struct Image_Deleter {
    void operator()(Image* image) const { Image_Free(image); }
};
using Image_Ptr = std::unique_ptr<Image, Image_Deleter>;

// A picture whose pixels all differ in every channel.
inline Pixels Pattern(int w, int h) {
    Pixels p(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            p.at(x, y) = uint32_t((x * 37 + y * 11 + 5) & 255) << 16 |
                         uint32_t((x * 13 + y * 71 + 90) & 255) << 8 |
                         uint32_t((x * 7 + y * 29 + 200) & 255);
    return p;
}

inline uint32_t Swapped(uint32_t p) {
    return (p & 255) << 16 | (p & 0xFF00) | ((p >> 16) & 255);
}

inline Image_Ptr Load_Bytes(Image* (*load)(const char*), const std::vector<uint8_t>& bytes,
                            const char* name = "image.bin") {
    EXPECT_TRUE(Bytes_Save(name, bytes));
    return Image_Ptr(load(name));
}

// Each channel of a within tolerance of b.
inline bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance) return false;
    return true;
}
