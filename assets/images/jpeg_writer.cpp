/*
 * Encodes pixels to an in-memory JPEG with libjpeg. Jpeg_Bytes unpacks each pixel into interleaved
 * samples for 1, 3 or 4 components. Compress then runs the library with a memory destination,
 * sampling factor 1 on every component, and an error handler that jumps back so that failures
 * return false. The buffer libjpeg allocates is copied into the result and freed.
 */
#include "assets/images/image_writers.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

struct Writer_Error {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// Replaces the library's error exit with a jump to Compress's setjmp; this relies on pub being the
// first member, so cinfo->err can be cast to Writer_Error.
void Writer_Error_Exit(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<Writer_Error*>(cinfo->err)->jump, 1);
}

// The compressor's part, free of objects with destructors as it may be left by a jump.
bool Compress(const Pixels& pixels, int components, int quality, const JSAMPLE* samples,
              unsigned char** data, unsigned long* size) {
    jpeg_compress_struct cinfo;
    Writer_Error error;
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = Writer_Error_Exit;
    // A nonzero return means an error jumped here: the compressor is destroyed and the call fails.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, data, size);
    cinfo.image_width = JDIMENSION(pixels.width);
    cinfo.image_height = JDIMENSION(pixels.height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Sampling factor 1 on every component gives 4:4:4, with no subsampled chroma.
    for (int c = 0; c < cinfo.num_components; c++) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    size_t stride = size_t(pixels.width) * components;
    // One row per call, each row stride bytes further into samples.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(samples + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

std::vector<uint8_t> Jpeg_Bytes(const Pixels& pixels, int components, int quality) {
    // Any other component count gives an empty vector.
    if (components != 1 && components != 3 && components != 4) return {};
    std::vector<JSAMPLE> samples;
    samples.reserve(pixels.data.size() * components);
    for (uint32_t p : pixels.data) {
        if (components == 1) {
            samples.push_back(JSAMPLE(p));
            continue;
        }
        samples.push_back(JSAMPLE(p >> 16));
        samples.push_back(JSAMPLE(p >> 8));
        samples.push_back(JSAMPLE(p));
        if (components == 4) samples.push_back(JSAMPLE(p >> 24));
    }
    unsigned char* data = nullptr;
    unsigned long size = 0;
    bool ok = Compress(pixels, components, quality, samples.data(), &data, &size);
    std::vector<uint8_t> out;
    // On failure nothing is copied. data is freed either way, and free on null does nothing.
    if (ok && data) out.assign(data, data + size);
    free(data);
    return out;
}
