// What the window half and the DirectDraw half of the platform layer share.
#pragma once

#include "platform/win32.h"

#include <SDL.h>
#include <cstdint>

// The SDL window behind a live window handle, or null.
SDL_Window* Platform_SDL_Window(HWND window);

// The display of DirectDraw's exclusive mode: the window made desktop full screen with a
// width x height picture scaled into it. 1 or 0.
int Platform_Display_Open(HWND window, int width, int height);
void Platform_Display_Present(const uint32_t* pixels, int width, int height);
// Drops the renderer and leaves full screen; harmless when nothing is open.
void Platform_Display_Close();
// The size of the display mode set, or 0 x 0.
void Platform_Display_Size(int* width, int* height);
