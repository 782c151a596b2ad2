#include "display/screen.h"
#include "common/ini.h"
#include "images/image.h"

#include <cstdint>

int nWindowWidth = 0;
int nWindowHeight = 0;

namespace {
// Larger than any display; a larger side cannot make a window or a frame.
constexpr int kMaxSide = 16384;

// The least sides whose HUD images, made at 0.4 of the width and 0.2 of the height, keep
// a pixel each.
constexpr int kMinWidth = 3, kMinHeight = 5;

// A size every part of the game can serve: a window and frame buffers, and the images
// made at the frame's size (the loading screen, the menu backgrounds) or a part of it.
bool Size_Runs(int width, int height) {
    return width >= kMinWidth && height >= kMinHeight && width <= kMaxSide && height <= kMaxSide &&
           int64_t(width) * height <= IMAGE_MAX_PIXELS;
}
} // namespace

void Screen_Read_Size() {
    int width = 0, height = 0;
    if (Ini_Read_Int("System.ini", "Width", &width) == 1 &&
        Ini_Read_Int("System.ini", "Height", &height) == 1 && Size_Runs(width, height)) {
        nWindowWidth = width;
        nWindowHeight = height;
        return;
    }
    nWindowWidth = 320;
    nWindowHeight = 200;
}
