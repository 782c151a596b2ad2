#include "common/ini.h"
#include "shell/shell.h"

int nWindowWidth = 0;
int nWindowHeight = 0;

namespace {
// Larger than any display; a size outside 1..kMaxSide cannot make a window or a frame.
constexpr int kMaxSide = 16384;
} // namespace

void Screen_Read_Size() {
    int width = 0, height = 0;
    if (Ini_Read_Int("System.ini", "Width", &width) == 1 &&
        Ini_Read_Int("System.ini", "Height", &height) == 1 && width >= 1 && height >= 1 &&
        width <= kMaxSide && height <= kMaxSide) {
        nWindowWidth = width;
        nWindowHeight = height;
        return;
    }
    nWindowWidth = 320;
    nWindowHeight = 200;
}
