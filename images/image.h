// The image record, its readers (BMP, JPEG, TGA), the BMP writer and the image
// operations.
#pragma once

#include <cstdint>

struct Image {
    uint32_t* pPixels; // nWidth x nHeight, top row first
    int nWidth;
    int nHeight;
};

// Most pixels a reader decodes: far above any screen, low enough that a hostile header
// cannot make a reader allocate gigabytes. The fuzz build takes less, so that no single
// input of garbage runs into the fuzzer's time limit.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr int64_t IMAGE_MAX_PIXELS = int64_t(1) << 22;
#else
constexpr int64_t IMAGE_MAX_PIXELS = int64_t(1) << 26;
#endif

// A new image of width x height pixels, all 0; null when a side is not positive, the
// size is above IMAGE_MAX_PIXELS or memory runs out. Images are made with malloc.
Image* Image_Create(int width, int height);
// Frees the pixels and then the record; null is fine.
void Image_Free(Image* image);

// A file beginning with "BM" is read as a 24-bit uncompressed BMP (0x00RRGGBB), its rows
// from the offset at byte 10 (right after the 54 header bytes when it points into them);
// any other file as JPEG (red and blue exchanged). Null on failure.
Image* Image_Load(const char* name);
// Red and blue exchanged: blue in bits 16..23, red in bits 0..7.
Image* Image_Load_JPEG(const char* name);
// 1 when written, 0 on failure. Each pixel is stored as bits 16..23, 8..15, 0..7, the
// places of blue, green and red in a BMP: an image in the JPEG/TGA order keeps its
// colours, one in 0x00RRGGBB is written (and read back) with red and blue exchanged.
int Image_Save_BMP(const char* name, const Image* image);

// The decoded JPEG handed from JPEG_Load to Image_Load_JPEG.
struct JPEG_Buffer {
    int nComponents; // bytes per pixel in pData
    int nWidth;
    int nHeight;
    unsigned char* pData; // rows top first, nComponents bytes a pixel
};

struct jpeg_decompress_struct;
// 4 bytes a pixel (byte 0 blue, byte 2 red), or null. Free pData and then the record.
JPEG_Buffer* JPEG_Load(const char* name);
// Decodes the whole image of a decompressor whose source is set into buffer. Errors
// go to the decompressor's error manager.
void JPEG_Decode(jpeg_decompress_struct* cinfo, JPEG_Buffer* buffer);

// Types 1, 2, 3 and their run-length forms 9, 10, 11; red and blue exchanged (a 32-bit
// file keeps its alpha in the top byte). Null on failure.
Image* TGA_Load(const char* name);

// Exchanges bits 0..7 and 16..23 of every pixel and clears the top byte.
void Image_Swap_RB(Image* image);
// The image scaled to w x h: the source itself when it has that size already; else a
// new image, and the source is freed. Null (the source untouched) when the result
// cannot be made or the source is under 2 pixels wide or high.
Image* Image_Resize(Image* source, int w, int h);
// A full-screen picture: the image scaled to Screen's size with red and blue exchanged.
// Null, with the image freed, when it cannot be scaled.
Image* Image_Fit_Screen(Image* image);
// Blends the width x height rectangle at (sx, sy) of image into the frame at (x, y) by
// the low byte of the mask pixel at the same place; the frame is Screen.nWidth x
// Screen.nHeight pixels. The rectangle is clipped to the image, the mask and the frame.
void Image_Blend_Masked(uint32_t* frame, int x, int y, const Image* image, const Image* mask,
                        int sx, int sy, int width, int height);
// The image with each pixel's blend by the mask worked out ahead, for an image blended
// many times: the image's part of every channel, and 255 - the mask's low byte in the top
// byte. As large as the part the image and the mask share; null when that is empty or
// memory runs out.
Image* Image_Premultiply(const Image* image, const Image* mask);
// Image_Blend_Masked of the image and mask that Image_Premultiply was given: the same
// bytes, reading one pixel a pixel instead of two.
void Image_Blend_Premultiplied(uint32_t* frame, int x, int y, const Image* premultiplied, int sx,
                               int sy, int width, int height);
