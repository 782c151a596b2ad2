/*
 * Empty font routines: Font_Init returns 0, and every put or print call leaves the frame buffer
 * unchanged.
 */
#include "shell/font.h"

// Placeholder until the font lands.
int Font_Init(int, int) {
    return 0;
}
void Font_Free() {}
void Font_Put_Char(int, int, int, uint32_t*) {}
void Font_Put_Char_Opaque(int, int, int, uint32_t*) {}
void Font_Put_Char_Add(int, int, int, uint32_t*) {}
void Font_Print(const char*, int, int, uint32_t*) {}
void Font_Print_Opaque(const char*, int, int, uint32_t*) {}
void Font_Print_Add(const char*, int, int, uint32_t*) {}
