// The image record and its readers.
#pragma once

#include <cstdint>

struct Image {
    uint32_t* pPixels; // nWidth x nHeight, top row first
    int nWidth;
    int nHeight;
};

Image* Image_Load(const char* name);
int Image_Save_BMP(const char* name, const Image* image);
