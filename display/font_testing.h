// Test seam of the font: a font image made by the test instead of "Font.bmp".
#pragma once

#include "images/image.h"

// Makes image the font (the font owns it from then on; Font_Free frees it) and sets the
// target size.
void Font_Install(Image* image, int width, int height);
