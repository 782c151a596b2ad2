/*
 * Loads pictures into Image records of one 32-bit word a pixel, top row first, and saves Images as
 * 24-bit BMP. Image_Load reads the BMP header and hands the open file to Bmp_Read. When the file
 * does not start with BM, it reopens the file by name as JPEG. The JPEG path decodes with libjpeg,
 * and every fatal error, scan overrun or size refusal longjmps back to Jpeg_Decode_File. JPEG_Load
 * turns the samples into four bytes a pixel, and Image_Load_JPEG packs them into an Image.
 */
#include "images/image.h"

#include "common/path.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {

constexpr int kBmpHeaderBytes = 54;
// A progressive stream is decoded once per scan; real files have a few dozen.
constexpr int kJpegMaxScans = 500;

// Fields are little-endian: the bytes 36 00 00 00 read by Get_U32 give 54.
uint32_t Get_U16(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t Get_U32(const unsigned char* p) {
    return Get_U16(p) | Get_U16(p + 2) << 16;
}
void Put_U16(unsigned char* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put_U32(unsigned char* p, uint32_t v) {
    Put_U16(p, v);
    Put_U16(p + 2, v >> 16);
}

int64_t Bmp_Row_Bytes(int64_t width) {
    // Each row is padded to a multiple of four bytes: width 5 takes 15 bytes, rounded up to 16,
    // and width 4 takes exactly 12.
    return (3 * width + 3) & ~int64_t(3);
}

// The 24-bit BMP after its 54 header bytes; null on any fault.
Image* Bmp_Read(FILE* file, const unsigned char* header) {
    int32_t width = int32_t(Get_U32(header + 18));
    int32_t height = int32_t(Get_U32(header + 22));
    // Offset 28 holds the bits per pixel and offset 30 the compression, so only uncompressed
    // 24-bit files are read.
    if (Get_U16(header + 28) != 24 || Get_U32(header + 30) != 0) return nullptr;
    // Zero or negative sizes (top-down rows) are not read.
    if (width <= 0 || height <= 0) return nullptr;
    int64_t row_bytes = Bmp_Row_Bytes(width);
    long left = File_Bytes_Left(file);
    if (left < 0) return nullptr;
    // A longer info header, a colour table or a profile puts the rows further on. An
    // offset inside the two headers (0 among them) means the rows right after them: a
    // file that leaves the offset unset still loads.
    int64_t skip = int64_t(Get_U32(header + 10)) - kBmpHeaderBytes;
    if (skip > 0) {
        if (skip > left || fseek(file, long(skip), SEEK_CUR) != 0) return nullptr;
        left -= long(skip);
    }
    // Divided, not multiplied: rows times row bytes can pass 64 bits in a long file.
    if (row_bytes > left || height > left / row_bytes) return nullptr;

    Image* image = Image_Create(width, height);
    unsigned char* row = image ? static_cast<unsigned char*>(malloc(size_t(row_bytes))) : nullptr;
    if (!row) {
        Image_Free(image);
        return nullptr;
    }
    // Rows are stored bottom first, so the first row read fills the last image row.
    for (int y = height - 1; y >= 0; y--) {
        if (fread(row, 1, size_t(row_bytes), file) != size_t(row_bytes)) {
            free(row);
            Image_Free(image);
            return nullptr;
        }
        uint32_t* out = image->pPixels + int64_t(y) * width;
        const unsigned char* in = row;
        for (int x = 0; x < width; x++, in += 3)
            out[x] = uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
    }
    free(row);
    return image;
}

// libjpeg reports fatal errors here; the reader jumps back and fails cleanly instead of
// the library ending the process.
struct Jpeg_Error {
    // pub stays the first member, so the err pointer that libjpeg hands back can be cast to the
    // whole record in Jpeg_Error_Exit.
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void Jpeg_Error_Exit(j_common_ptr cinfo) {
    // Jumps to the setjmp in Jpeg_Decode_File and never returns into libjpeg.
    longjmp(reinterpret_cast<Jpeg_Error*>(cinfo->err)->jump, 1);
}
void Jpeg_Output_Message(j_common_ptr) {}
void Jpeg_Emit_Message(j_common_ptr, int) {}

void Jpeg_Progress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    // Going through error_exit makes a stream with too many scans fail the same way as a corrupt
    // one.
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kJpegMaxScans)
        cinfo->err->error_exit(cinfo);
}

// The part of JPEG_Load that may be left by a jump: nothing here owns memory that the
// jump would skip; the buffer is freed by the caller.
int Jpeg_Decode_File(FILE* file, JPEG_Buffer* buffer) {
    jpeg_decompress_struct cinfo;
    Jpeg_Error error;
    jpeg_progress_mgr progress;
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = Jpeg_Error_Exit;
    error.pub.output_message = Jpeg_Output_Message;
    error.pub.emit_message = Jpeg_Emit_Message;
    // setjmp gives 0 when armed and 1 when an error_exit jumps back. After a jump, cinfo is only
    // destroyed.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = Jpeg_Progress;
    cinfo.progress = &progress;
    jpeg_stdio_src(&cinfo, file);
    JPEG_Decode(&cinfo, buffer);
    jpeg_destroy_decompress(&cinfo);
    return 1;
}

void Free_Buffer(JPEG_Buffer* buffer) {
    if (!buffer) return;
    free(buffer->pData);
    free(buffer);
}

} // namespace

Image* Image_Create(int width, int height) {
    if (width <= 0 || height <= 0 || int64_t(width) * height > IMAGE_MAX_PIXELS) return nullptr;
    Image* image = static_cast<Image*>(malloc(sizeof(Image)));
    if (!image) return nullptr;
    image->pPixels = static_cast<uint32_t*>(calloc(size_t(width) * size_t(height), 4));
    if (!image->pPixels) {
        free(image);
        return nullptr;
    }
    image->nWidth = width;
    image->nHeight = height;
    return image;
}

void Image_Free(Image* image) {
    if (!image) return;
    free(image->pPixels);
    free(image);
}

Image* Image_Load(const char* name) {
    FILE* file = File_Open(name, "rb");
    if (!file) return nullptr;
    unsigned char header[kBmpHeaderBytes];
    size_t got = fread(header, 1, sizeof header, file);
    // Fewer than two bytes, or no BM mark, send the name to the JPEG loader, which opens the file
    // again. A BM file shorter than the header fails without trying JPEG.
    if (got < 2 || header[0] != 'B' || header[1] != 'M') {
        fclose(file);
        return Image_Load_JPEG(name);
    }
    Image* image = got == sizeof header ? Bmp_Read(file, header) : nullptr;
    fclose(file);
    return image;
}

void JPEG_Decode(jpeg_decompress_struct* cinfo, JPEG_Buffer* buffer) {
    jpeg_read_header(cinfo, TRUE);
    // Refuse huge pictures before the library allocates anything for them.
    if (int64_t(cinfo->image_width) * cinfo->image_height > IMAGE_MAX_PIXELS)
        cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    jpeg_start_decompress(cinfo);

    // Sized by what the library writes: the output components and size.
    int components = cinfo->output_components;
    size_t stride = size_t(components) * cinfo->output_width;
    buffer->nComponents = components;
    buffer->nWidth = int(cinfo->output_width);
    buffer->nHeight = int(cinfo->output_height);
    buffer->pData = static_cast<unsigned char*>(malloc(stride * cinfo->output_height));
    if (!buffer->pData) cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));

    // The row table lives in the library's image pool, so a jump frees it too.
    JSAMPARRAY rows = static_cast<JSAMPARRAY>(
        cinfo->mem->alloc_small(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                sizeof(JSAMPROW) * cinfo->output_height));
    for (JDIMENSION i = 0; i < cinfo->output_height; i++) rows[i] = buffer->pData + i * stride;
    // jpeg_read_scanlines may return fewer rows than asked for, so the loop asks again from
    // output_scanline until every row is in.
    while (cinfo->output_scanline < cinfo->output_height)
        jpeg_read_scanlines(cinfo, rows + cinfo->output_scanline,
                            cinfo->output_height - cinfo->output_scanline);
    jpeg_finish_decompress(cinfo);
}

JPEG_Buffer* JPEG_Load(const char* name) {
    FILE* file = File_Open(name, "rb");
    if (!file) return nullptr;
    // Zeroed, so pData stays null when decoding fails before JPEG_Decode allocates it. Free_Buffer
    // and the check below rely on that.
    JPEG_Buffer* buffer = static_cast<JPEG_Buffer*>(calloc(1, sizeof(JPEG_Buffer)));
    if (!buffer) {
        fclose(file);
        return nullptr;
    }
    int decoded = Jpeg_Decode_File(file, buffer);
    fclose(file);
    if (!decoded || !buffer->pData) {
        Free_Buffer(buffer);
        return nullptr;
    }

    size_t pixels = size_t(buffer->nWidth) * size_t(buffer->nHeight);
    // Three-byte samples are widened to four bytes each: the first and third bytes are swapped and
    // a zero byte is added.
    if (buffer->nComponents == 3) {
        unsigned char* data = static_cast<unsigned char*>(malloc(pixels * 4));
        if (!data) {
            Free_Buffer(buffer);
            return nullptr;
        }
        const unsigned char* in = buffer->pData;
        for (size_t i = 0; i < pixels; i++, in += 3) {
            data[4 * i] = in[2];
            data[4 * i + 1] = in[1];
            data[4 * i + 2] = in[0];
            data[4 * i + 3] = 0;
        }
        free(buffer->pData);
        buffer->pData = data;
        buffer->nComponents = 4;
        return buffer;
    }
    if (buffer->nComponents == 4) {
        unsigned char* p = buffer->pData;
        for (size_t i = 0; i < pixels; i++, p += 4) {
            unsigned char t = p[0];
            p[0] = p[2];
            p[2] = t;
        }
        return buffer;
    }
    // Any other component count, such as the single one of a greyscale picture, is refused.
    Free_Buffer(buffer);
    return nullptr;
}

Image* Image_Load_JPEG(const char* name) {
    JPEG_Buffer* buffer = JPEG_Load(name);
    if (!buffer) return nullptr;
    // The buffer is freed whether or not the Image could be made. A null Image means the picture
    // has too many pixels or memory ran out.
    Image* image = Image_Create(buffer->nWidth, buffer->nHeight);
    if (image) {
        size_t pixels = size_t(buffer->nWidth) * size_t(buffer->nHeight);
        const unsigned char* p = buffer->pData;
        for (size_t i = 0; i < pixels; i++, p += 4)
            image->pPixels[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    Free_Buffer(buffer);
    return image;
}

int Image_Save_BMP(const char* name, const Image* image) {
    if (!image || !image->pPixels || image->nWidth <= 0 || image->nHeight <= 0) return 0;
    int64_t row_bytes = Bmp_Row_Bytes(image->nWidth);
    int64_t image_bytes = row_bytes * image->nHeight;
    // The file size field at offset 2 holds 32 bits, so a larger file could not be described.
    if (image_bytes + kBmpHeaderBytes > int64_t(UINT32_MAX)) return 0;
    FILE* file = File_Open(name, "wb");
    if (!file) return 0;

    unsigned char header[kBmpHeaderBytes] = {};
    header[0] = 'B';
    header[1] = 'M';
    Put_U32(header + 10, kBmpHeaderBytes);
    Put_U32(header + 14, 40);
    Put_U32(header + 18, uint32_t(image->nWidth));
    Put_U32(header + 22, uint32_t(image->nHeight));
    Put_U16(header + 26, 1);
    Put_U16(header + 28, 24);
    Put_U32(header + 38, 96);
    Put_U32(header + 42, 96);
    bool ok = fwrite(header, 1, sizeof header, file) == sizeof header;

    // Zeroed once, so the padding bytes at the end of each row stay zero.
    unsigned char* row = static_cast<unsigned char*>(calloc(size_t(row_bytes), 1));
    ok = ok && row;
    // Rows go out bottom first, and the loop stops at the first failed write.
    for (int y = image->nHeight - 1; ok && y >= 0; y--) {
        const uint32_t* in = image->pPixels + int64_t(y) * image->nWidth;
        for (int x = 0; x < image->nWidth; x++) {
            row[3 * x] = uint8_t(in[x] >> 16);
            row[3 * x + 1] = uint8_t(in[x] >> 8);
            row[3 * x + 2] = uint8_t(in[x]);
        }
        ok = fwrite(row, 1, size_t(row_bytes), file) == size_t(row_bytes);
    }
    free(row);

    Put_U32(header + 2, uint32_t(kBmpHeaderBytes + image_bytes));
    Put_U32(header + 34, uint32_t(image_bytes));
    ok = ok && fseek(file, 0, SEEK_SET) == 0 &&
         fwrite(header, 1, sizeof header, file) == sizeof header;
    // fclose runs first, so the file is closed even after a failed write, and a failed close still
    // makes the save fail.
    ok = fclose(file) == 0 && ok;
    return ok ? 1 : 0;
}
