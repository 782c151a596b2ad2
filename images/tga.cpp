/*
 * Loads a TGA file into an Image whose pixels hold the first stored colour byte in bits 16 to 23
 * and the third in bits 0 to 7. TGA_Load opens the file and hands it to Tga_Read, which reads the
 * header with TGA_Read_Header, skips the id field and keeps up to 256 palette entries. It then
 * checks the image type and size, and decodes each row either raw or from run-length packets with
 * the converter matching the pixel depth. Mapped and grey rows store 8-bit indices first and only
 * then look them up in the palette.
 */
#include "images/tga.h"

#include "common/path.h"
#include "images/image.h"

#include <cstdlib>

namespace {

// A run packet of 2 to 5 bytes stands for at most 128 pixels: a header claiming more
// pixels than that per byte left cannot be backed by the file.
constexpr int64_t kMaxPixelsPerByte = 128;

uint32_t Pixel_8(const unsigned char* p) {
    return p[0];
}
uint32_t Pixel_16(const unsigned char* p) {
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
    // Each 5-bit field is multiplied by 8, so 0x7FFF gives 248 in every channel, never 255; bit 15
    // is dropped.
    return ((v & 31) * 8) << 16 | (((v >> 5) & 31) * 8) << 8 | ((v >> 10) & 31) * 8;
}
uint32_t Pixel_24(const unsigned char* p) {
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
uint32_t Pixel_32(const unsigned char* p) {
    // Unlike palette entries, 32-bit pixels keep the fourth byte in bits 24 to 31.
    return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

template <int Bytes, uint32_t (*Convert)(const unsigned char*)>
void Unpack_RLE(uint32_t* row, int width, FILE* file) {
    unsigned char value[Bytes];
    int done = 0;
    while (done < width) {
        int h = getc(file);
        if (h == EOF) return;
        int count = (h & 127) + 1;
        if (h & 128) {
            if (fread(value, 1, Bytes, file) != Bytes) return;
            uint32_t pixel = Convert(value);
            // A run longer than the cells left still consumes only its one value; the surplus
            // cells are not written.
            for (int k = 0; k < count && done + k < width; k++) row[done + k] = pixel;
        } else {
            for (int k = 0; k < count; k++) {
                if (fread(value, 1, Bytes, file) != Bytes) return;
                if (done + k < width) row[done + k] = Convert(value);
            }
        }
        // Adding the whole count, even past the row end, is what ends the loop after an overlong
        // packet.
        done += count;
    }
}

template <int Bytes, uint32_t (*Convert)(const unsigned char*)>
void Read_Raw(uint32_t* row, int width, FILE* file, unsigned char* buffer) {
    size_t got = fread(buffer, Bytes, size_t(width), file);
    // fread counts whole pixels, so after a short read the cells from got onward keep whatever
    // they held.
    for (size_t x = 0; x < got; x++) row[x] = Convert(buffer + x * Bytes);
}

uint32_t Palette_Entry(const unsigned char* p, int bytes) {
    if (bytes == 2) return Pixel_16(p);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; // 24 and 32 bits: alpha dropped
}

// Everything after the header; null on a fault. The file is closed by the caller.
Image* Tga_Read(FILE* file) {
    TGA_Header header;
    TGA_Read_Header(&header, file);
    if (fseek(file, header.nIdLength, SEEK_CUR) != 0) return nullptr;

    // Palette entries as pixels: blue << 16 | green << 8 | red.
    uint32_t palette[256] = {};
    // 15-bit entries take two bytes and are decoded like 16-bit ones.
    int entry_bits = header.nColourMapEntryBits == 15 ? 16 : header.nColourMapEntryBits;
    int entry_bytes = (entry_bits + 7) / 8;
    bool known_size = entry_bits == 16 || entry_bits == 24 || entry_bits == 32;
    // Entries past 256 and entries of an unknown size are skipped, so the pixel data is
    // still found where it starts.
    int stored = known_size ? (header.nColourMapLength < 256 ? header.nColourMapLength : 256) : 0;
    for (int i = 0; i < stored; i++) {
        unsigned char entry[4];
        if (fread(entry, 1, size_t(entry_bytes), file) != size_t(entry_bytes)) return nullptr;
        palette[i] = Palette_Entry(entry, entry_bytes);
    }
    // With an unknown entry size nothing was kept, so all nColourMapLength entries are skipped
    // here.
    if (fseek(file, long(header.nColourMapLength - stored) * entry_bytes, SEEK_CUR) != 0)
        return nullptr;

    bool rle = header.nImageType & 8;
    int base = header.nImageType & 7;
    // Grey images get a ramp where index i is i in all three channels, replacing any stored
    // palette.
    if (header.nImageType == 3 || header.nImageType == 11)
        for (uint32_t i = 0; i < 256; i++) palette[i] = i << 16 | i << 8 | i;
    // Type 0 and unknown base types fail here, before anything is allocated.
    if (base < 1 || base > 3) return nullptr;

    int width = header.nWidth, height = header.nHeight;
    long left = File_Bytes_Left(file);
    // With 100 bytes left, at most 12800 pixels pass; this stops a huge header from allocating an
    // image the file cannot fill.
    if (left < 0 || int64_t(width) * height > left * kMaxPixelsPerByte) return nullptr;
    Image* image = Image_Create(width, height);
    if (!image) return nullptr;

    // True-colour depths other than 24 and 32 are decoded as 16 bits.
    int depth = header.nPixelDepth == 32 ? 32 : header.nPixelDepth == 24 ? 24 : 16;
    // Mapped and grey images are read as one index byte per pixel, whatever the header's depth
    // says.
    if (base != 2) depth = 8;
    unsigned char* buffer = nullptr;
    if (!rle) {
        // Only raw rows need the staging buffer; free accepts the null left for run-length images.
        buffer = static_cast<unsigned char*>(malloc(size_t(width) * (depth / 8)));
        if (!buffer) {
            Image_Free(image);
            return nullptr;
        }
    }

    bool top_first = header.nDescriptor & 32;
    for (int d = 0; d < height; d++) {
        // Without descriptor bit 5 the rows are stored bottom first, so stored row d fills image
        // row height-1-d.
        int y = top_first ? d : height - 1 - d;
        // The offset is computed in 64 bits because 65535 x 65535 pixels would overflow an int.
        uint32_t* row = image->pPixels + int64_t(y) * width;
        switch (depth) {
        case 8:
            if (rle)
                TGA_Unpack_RLE8(row, width, file);
            else
                Read_Raw<1, Pixel_8>(row, width, file, buffer);
            // Both decoders leave indices in the row, which are replaced here by their palette
            // colours.
            for (int x = 0; x < width; x++) row[x] = palette[row[x] & 255];
            break;
        case 16:
            if (rle)
                TGA_Unpack_RLE16(row, width, file);
            else
                Read_Raw<2, Pixel_16>(row, width, file, buffer);
            break;
        case 24:
            if (rle)
                TGA_Unpack_RLE24(row, width, file);
            else
                Read_Raw<3, Pixel_24>(row, width, file, buffer);
            break;
        default:
            if (rle)
                TGA_Unpack_RLE32(row, width, file);
            else
                Read_Raw<4, Pixel_32>(row, width, file, buffer);
            break;
        }
    }
    free(buffer);
    return image;
}

} // namespace

void TGA_Read_Header(TGA_Header* header, FILE* file) {
    unsigned char b[18] = {};
    // A short file leaves the trailing bytes at the zeros b was initialised with.
    size_t got = fread(b, 1, sizeof b, file); // past the end of a short file the fields stay 0
    (void)got;
    auto u16 = [&](int at) { return uint16_t(b[at] | b[at + 1] << 8); };
    header->nIdLength = b[0];
    header->nColourMapType = b[1];
    header->nImageType = b[2];
    header->nColourMapFirst = u16(3);
    header->nColourMapLength = u16(5);
    header->nColourMapEntryBits = b[7];
    header->nOriginX = u16(8);
    header->nOriginY = u16(10);
    header->nWidth = u16(12);
    header->nHeight = u16(14);
    header->nPixelDepth = b[16];
    header->nDescriptor = b[17];
}

void TGA_Unpack_RLE8(uint32_t* row, int width, FILE* file) {
    Unpack_RLE<1, Pixel_8>(row, width, file);
}
void TGA_Unpack_RLE16(uint32_t* row, int width, FILE* file) {
    Unpack_RLE<2, Pixel_16>(row, width, file);
}
void TGA_Unpack_RLE24(uint32_t* row, int width, FILE* file) {
    Unpack_RLE<3, Pixel_24>(row, width, file);
}
void TGA_Unpack_RLE32(uint32_t* row, int width, FILE* file) {
    Unpack_RLE<4, Pixel_32>(row, width, file);
}

Image* TGA_Load(const char* name) {
    FILE* file = File_Open(name, "rb");
    if (!file) return nullptr;
    Image* image = Tga_Read(file);
    // The file is closed on success and on failure alike, since Tga_Read never closes it.
    fclose(file);
    return image;
}
