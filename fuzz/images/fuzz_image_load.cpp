// Image_Load over a fuzzed file: the BMP path for files beginning with "BM", the JPEG
// path for any other. A small result also goes through the image operations.
#include "fuzz/fuzz_file.h"
#include "images/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& name = Fuzz_File_Name("image");
    if (!Fuzz_Write_File(name, data, size)) return 0;
    Image* image = Image_Load(name.c_str());
    if (image && int64_t(image->nWidth) * image->nHeight <= 4096) {
        Image_Swap_RB(image);
        Image* resized = Image_Resize(image, 5, 3);
        if (resized) image = resized;
    }
    Image_Free(image);
    return 0;
}
