// The TGA reader's pieces (TGA_Load itself is declared in images/image.h).
#pragma once

#include <cstdint>
#include <cstdio>

struct TGA_Header {
    uint8_t nIdLength;
    uint8_t nColourMapType;
    uint8_t nImageType; // bit 3: run-length encoded; bits 0..2: 1 mapped, 2 true colour, 3 grey
    uint16_t nColourMapFirst;
    uint16_t nColourMapLength;
    uint8_t nColourMapEntryBits;
    uint16_t nOriginX;
    uint16_t nOriginY;
    uint16_t nWidth;
    uint16_t nHeight;
    uint8_t nPixelDepth;
    uint8_t nDescriptor; // bit 5: first stored row is the top row
};

// Reads the 18 header bytes; the fields past the end of a short file are 0.
void TGA_Read_Header(TGA_Header* header, FILE* file);

// Decode one row of run-length packets into the row's width cells. A packet reaching
// past the row end is read whole and its surplus dropped; the end of the file ends the
// row, leaving its remaining cells as they were.
void TGA_Unpack_RLE8(uint32_t* row, int width, FILE* file);  // stores the index
void TGA_Unpack_RLE16(uint32_t* row, int width, FILE* file); // stores the pixel
void TGA_Unpack_RLE24(uint32_t* row, int width, FILE* file);
void TGA_Unpack_RLE32(uint32_t* row, int width, FILE* file);
