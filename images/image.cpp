#include "images/image.h"

// Placeholder until the readers land.
Image* Image_Load(const char*) {
    return nullptr;
}
int Image_Save_BMP(const char*, const Image*) {
    return 0;
}
