// TGA_Load over a fuzzed file.
#include "fuzz/fuzz_file.h"
#include "images/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& name = Fuzz_File_Name("tga");
    // An input whose file cannot be written is skipped, so the loader never reads the previous
    // input's bytes.
    if (!Fuzz_Write_File(name, data, size)) return 0;
    // The result is freed at once, so no image outlives its input.
    Image_Free(TGA_Load(name.c_str()));
    return 0;
}
