// The bitmap font "Font.bmp": 11 x 13 glyph cells, characters 32..127.
#pragma once

#include <cstdint>

// Frees any font held, then loads "Font.bmp" for a width x height frame; 1 when loaded, 0 when
// not, leaving no font.
int Font_Init(int width, int height);
void Font_Free();
void Font_Put_Char(int x, int y, int code, uint32_t* frame);
void Font_Put_Char_Opaque(int x, int y, int code, uint32_t* frame);
void Font_Put_Char_Add(int x, int y, int code, uint32_t* frame);
void Font_Print(const char* text, int x, int y, uint32_t* frame);
void Font_Print_Opaque(const char* text, int x, int y, uint32_t* frame);
void Font_Print_Add(const char* text, int x, int y, uint32_t* frame);
