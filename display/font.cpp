/*
 * Draws text onto a 32-bit frame from a font image whose cells hold characters 32..127, in three
 * ways: non-zero glyph pixels replace the frame's, every glyph pixel replaces it, or the colours
 * are added with a cap. Font_Init or Font_Install must set the font and the frame size first.
 * Without a font every call draws nothing.
 */
#include "display/font.h"

#include "display/font_testing.h"
#include "images/image.h"

#include <algorithm>

namespace {

// Cells sit 16 to a row in the font image; lines of text are 14 pixels apart, one more than a
// cell's height.
constexpr int kCellWidth = 11;
constexpr int kCellHeight = 13;
constexpr int kLineHeight = 14;

Image* pFont = nullptr;
int nFontScreenWidth = 0;
int nFontScreenHeight = 0;

enum class Glyph_Mode { Transparent, Opaque, Add };

// Adds the blue, green and red bytes, each with a cap at 255: 0xC8 + 0x64 gives 0xFF, not 0x2C.
// The top byte of the result is always 0.
uint32_t Add_Saturated(uint32_t s, uint32_t d) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t sum = ((s >> shift) & 255) + ((d >> shift) & 255);
        out |= std::min<uint32_t>(sum, 255) << shift;
    }
    return out;
}

// Draws the cell of code with its top-left corner at (x, y). Only frame pixels with
// 0 < x < width and 0 < y < height are touched. Codes outside 32..127 have no glyph and
// draw nothing; a font image smaller than its six cell rows is read only where it is.
void Put_Glyph(int64_t x, int64_t y, int code, uint32_t* frame, Glyph_Mode mode) {
    if (!pFont || !frame || code < 32 || code > 127) return;
    // Cell of the code in a 16-wide grid starting at 32: 'A' (65) is column 1, row 2, so its
    // cell's top-left is at (11, 26).
    int64_t left = int64_t(code % 16) * kCellWidth;
    int64_t top = int64_t((code - 32) / 16) * kCellHeight; // code is 32..127 here
    int64_t i0 = std::max<int64_t>({0, 1 - x, -left});
    int64_t i1 = std::min<int64_t>({kCellWidth, nFontScreenWidth - x, pFont->nWidth - left});
    int64_t j0 = std::max<int64_t>({0, 1 - y, -top});
    int64_t j1 = std::min<int64_t>({kCellHeight, nFontScreenHeight - y, pFont->nHeight - top});
    for (int64_t j = j0; j < j1; j++) {
        const uint32_t* src = pFont->pPixels + (top + j) * pFont->nWidth + left;
        uint32_t* dst = frame + (y + j) * nFontScreenWidth + x;
        for (int64_t i = i0; i < i1; i++) {
            uint32_t s = src[i];
            switch (mode) {
            case Glyph_Mode::Transparent:
                if (s) dst[i] = s;
                break;
            case Glyph_Mode::Opaque:
                dst[i] = s;
                break;
            case Glyph_Mode::Add:
                dst[i] = Add_Saturated(s, dst[i]);
                break;
            }
        }
    }
}

void Print(const char* text, int x, int y, uint32_t* frame, Glyph_Mode mode) {
    if (!text || !pFont) return;
    int64_t row = y;
    int64_t k = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; c++) {
        if (*c == '\n') {
            row += kLineHeight;
            k = 0;
            continue;
        }
        Put_Glyph(x + kCellWidth * k, row, *c, frame, mode);
        k++;
    }
}

} // namespace

// Frees any earlier font before loading, so a failed load leaves none and every print draws
// nothing.
int Font_Init(int width, int height) {
    Font_Free();
    nFontScreenWidth = width;
    nFontScreenHeight = height;
    pFont = Image_Load("Font.bmp");
    return pFont ? 1 : 0;
}

void Font_Install(Image* image, int width, int height) {
    Font_Free();
    pFont = image;
    nFontScreenWidth = width;
    nFontScreenHeight = height;
}

void Font_Free() {
    Image_Free(pFont);
    pFont = nullptr;
}

void Font_Put_Char(int x, int y, int code, uint32_t* frame) {
    Put_Glyph(x, y, code, frame, Glyph_Mode::Transparent);
}
void Font_Put_Char_Opaque(int x, int y, int code, uint32_t* frame) {
    Put_Glyph(x, y, code, frame, Glyph_Mode::Opaque);
}
void Font_Put_Char_Add(int x, int y, int code, uint32_t* frame) {
    Put_Glyph(x, y, code, frame, Glyph_Mode::Add);
}
void Font_Print(const char* text, int x, int y, uint32_t* frame) {
    Print(text, x, y, frame, Glyph_Mode::Transparent);
}
void Font_Print_Opaque(const char* text, int x, int y, uint32_t* frame) {
    Print(text, x, y, frame, Glyph_Mode::Opaque);
}
void Font_Print_Add(const char* text, int x, int y, uint32_t* frame) {
    Print(text, x, y, frame, Glyph_Mode::Add);
}
