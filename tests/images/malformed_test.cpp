// Malformed files, one per fault class: each load gives null, and under the sanitizers
// without a report. A fatal JPEG error fails the load and leaves the process running.
#include "tests/images/image_test_util.h"

#include "tests/support/test_dir.h"

#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;

// A well-formed 24-bit BMP of the test pattern; every BMP case below starts from one and spoils a
// single thing.
Bytes Bmp(int w, int h) {
    return Bmp_Bytes(Pattern(w, h));
}
// Overwrites one little-endian header field of a 4 x 4 BMP, 2 bytes wide when bytes is 2 and 4
// otherwise. The offsets used follow the BMP layout: 10 is the pixel data offset, 18 the width, 22
// the height, 28 the bits per pixel and 30 the compression.
Bytes Patched_Bmp(size_t at, uint32_t value, int bytes = 4) {
    Bytes f = Bmp(4, 4);
    if (bytes == 2)
        Bytes_Put_U16(f, at, value);
    else
        Bytes_Put_U32(f, at, value);
    return f;
}
// f is taken by value, so the caller's bytes stay whole and only the copy loses its tail.
Bytes Cut(Bytes f, size_t size) {
    f.resize(size);
    return f;
}

// The offset of the JPEG start-of-frame segment.
size_t Sof_At(const Bytes& f) {
    // The scan starts past the two-byte start-of-image marker, and 0 comes back when no FF C0 pair
    // is found.
    for (size_t i = 2; i + 1 < f.size(); i++)
        if (f[i] == 0xFF && f[i + 1] == 0xC0) return i;
    return 0;
}
// Encodes a real 16 x 16 JPEG, then rewrites only the declared size in the start-of-frame segment,
// big-endian, with the height at +5 and the width at +7. The scan data still describes 16 x 16, so
// only the header lies.
Bytes Jpeg_Sized(int w, int h) {
    Bytes f = Jpeg_Bytes(Pattern(16, 16));
    size_t at = Sof_At(f);
    f[at + 5] = uint8_t(h >> 8);
    f[at + 6] = uint8_t(h);
    f[at + 7] = uint8_t(w >> 8);
    f[at + 8] = uint8_t(w);
    return f;
}

// The 12 bytes of 0x40 are exactly 2 x 2 pixels of 3 bytes. For a type the reader knows, the file
// is complete, so the only fault left is the type itself.
Bytes Tga_Type(int type) {
    Bytes f = Tga_Header_Bytes(type, 2, 2, 24);
    f.resize(f.size() + 12, 0x40);
    return f;
}

// The bytes are built lazily, once per case when the test runs. The load field picks the general
// loader or the TGA one.
struct Malformed_Case {
    const char* name;
    std::function<Bytes()> bytes;
    Image* (*load)(const char*);
};

const Malformed_Case kCases[] = {
    // BMP
    {"bmp magic BA",
     [] {
         Bytes f = Bmp(4, 4);
         f[1] = 'A';
         return f;
     },
     Image_Load},
    {"bmp header cut short", [] { return Cut(Bmp(4, 4), 30); }, Image_Load},
    {"bmp magic only",
     [] {
         // Nothing but the BM magic, so every header field lies past the end of the file.
         return Bytes{'B', 'M'};
     },
     Image_Load},
    {"bmp 32 bits", [] { return Patched_Bmp(28, 32, 2); }, Image_Load},
    {"bmp 8 bits", [] { return Patched_Bmp(28, 8, 2); }, Image_Load},
    {"bmp run-length", [] { return Patched_Bmp(30, 1); }, Image_Load},
    {"bmp width 0", [] { return Patched_Bmp(18, 0); }, Image_Load},
    {"bmp height 0", [] { return Patched_Bmp(22, 0); }, Image_Load},
    {"bmp negative width", [] { return Patched_Bmp(18, uint32_t(-4)); }, Image_Load},
    {"bmp negative height", [] { return Patched_Bmp(22, uint32_t(-4)); }, Image_Load},
    {"bmp size far beyond the file", [] { return Patched_Bmp(18, 100000); }, Image_Load},
    {"bmp row size beyond 32 bits", [] { return Patched_Bmp(18, 0x7FFFFFFF); }, Image_Load},
    {"bmp pixel count beyond 32 bits",
     [] {
         // 0x10000 x 0x10000 is 2^32 pixels, one more than a 32-bit count can hold.
         Bytes f = Patched_Bmp(18, 0x10000);
         Bytes_Put_U32(f, 22, 0x10000);
         return f;
     },
     Image_Load},
    {"bmp both sides at their largest",
     [] {
         Bytes f = Patched_Bmp(18, 0x7FFFFFFF);
         Bytes_Put_U32(f, 22, 0x7FFFFFFF);
         return f;
     },
     Image_Load},
    {"bmp short last row", [] { return Cut(Bmp(4, 4), 54 + 4 * 12 - 2); }, Image_Load},
    {"bmp offset past the end", [] { return Patched_Bmp(10, 54 + 4 * 12 + 1); }, Image_Load},
    {"bmp offset leaving no room for the rows", [] { return Patched_Bmp(10, 55); }, Image_Load},
    {"bmp offset at the 32-bit end", [] { return Patched_Bmp(10, 0xFFFFFFFF); }, Image_Load},
    {"bmp short last row after a 124-byte header",
     [] {
         // With a 124-byte info header the rows start at 14 + 124 = 138. Each row of 4 pixels
         // holds 12 bytes, so the cut leaves the last row 2 bytes short.
         Bmp_Options options;
         options.info_bytes = 124;
         return Cut(Bmp_Bytes(Pattern(4, 4), options), 138 + 4 * 12 - 2);
     },
     Image_Load},
    // JPEG path
    {"empty file", [] { return Bytes{}; }, Image_Load},
    {"one byte", [] { return Bytes{'B'}; }, Image_Load},
    {"neither bmp nor jpeg", [] { return Bytes(100, 0x5A); }, Image_Load},
    {"jpeg start marker only",
     [] {
         return Bytes{0xFF, 0xD8};
     },
     Image_Load},
    {"jpeg cut in its tables", [] { return Cut(Jpeg_Bytes(Pattern(16, 16)), 100); }, Image_Load},
    {"jpeg frame of zero width", [] { return Jpeg_Sized(0, 16); }, Image_Load},
    {"jpeg above the pixel cap", [] { return Jpeg_Sized(65000, 65000); }, Image_Load},
    {"jpeg corrupt frame header",
     [] {
         Bytes f = Jpeg_Bytes(Pattern(16, 16));
         // Byte +9 of the segment is the component count: marker 2, length 2, precision 1, height
         // 2 and width 2 come before it.
         f[Sof_At(f) + 9] = 7; // component count
         return f;
     },
     Image_Load},
    {"jpeg grey", [] { return Jpeg_Bytes(Pattern(16, 16), 1); }, Image_Load},
    // TGA
    {"tga header cut short", [] { return Cut(Tga_Type(2), 10); }, TGA_Load},
    {"tga type 0", [] { return Tga_Type(0); }, TGA_Load},
    {"tga type 4", [] { return Tga_Type(4); }, TGA_Load},
    {"tga type 7", [] { return Tga_Type(7); }, TGA_Load},
    {"tga type 12", [] { return Tga_Type(12); }, TGA_Load},
    {"tga type 15", [] { return Tga_Type(15); }, TGA_Load},
    {"tga width 0",
     [] {
         // Offset 12 of a TGA header is the width and offset 14 the height, both 16-bit
         // little-endian.
         Bytes f = Tga_Type(2);
         Bytes_Put_U16(f, 12, 0);
         return f;
     },
     TGA_Load},
    {"tga height 0",
     [] {
         Bytes f = Tga_Type(10);
         Bytes_Put_U16(f, 14, 0);
         return f;
     },
     TGA_Load},
    {"tga size far beyond the file",
     [] {
         // A 65535 x 65535 RLE image at 32 bits, backed by only 20 bytes of packets.
         Bytes f = Tga_Header_Bytes(10, 65535, 65535, 32);
         f.resize(f.size() + 20, 0xFF);
         return f;
     },
     TGA_Load},
    {"tga id past the end",
     [] {
         Bytes f = Tga_Type(2);
         // Byte 0 is the length of the ID field, so 255 bytes of ID are declared ahead of a file
         // that is far shorter.
         f[0] = 255;
         return f;
     },
     TGA_Load},
    {"tga colour map past the end",
     [] {
         // Declares a colour map of 65535 entries of 32 bits each, but only 40 bytes follow the
         // header.
         Bytes f = Tga_Header_Bytes(1, 2, 2, 8, 0, 65535, 32);
         f.resize(f.size() + 40, 1);
         return f;
     },
     TGA_Load},
};

TEST(Malformed, EveryCaseGivesNull) {
    Test_Dir dir;
    for (const Malformed_Case& c : kCases) {
        // Each case is saved as bad.bin, then loaded with that case's loader; every one of them
        // must give null.
        Image_Ptr image = Load_Bytes(c.load, c.bytes(), "bad.bin");
        EXPECT_FALSE(image) << c.name;
    }
}

// Sides whose row fits in the file but whose product of rows and row bytes passes 64
// bits: a sparse file of 7 GiB costs no disk.
TEST(Malformed, BmpLargestSidesInAHugeSparseFile) {
    Test_Dir dir;
    // Both sides are 0x7FFFFFFF. One 24-bit row comes to about 6 GiB, so a single row fits in the
    // 7 GiB file.
    Bytes f = Patched_Bmp(18, 0x7FFFFFFF);
    Bytes_Put_U32(f, 22, 0x7FFFFFFF);
    f.resize(54);
    Test_Dir::Write("huge.bmp", std::string(f.begin(), f.end()));
    std::error_code ec;
    // 7 << 30 bytes, made sparse by extending the 54-byte header. Where the filesystem refuses,
    // the test is skipped rather than failed.
    std::filesystem::resize_file("huge.bmp", uintmax_t(7) << 30, ec);
    if (ec) GTEST_SKIP() << "no sparse file here: " << ec.message();
    EXPECT_EQ(Image_Load("huge.bmp"), nullptr);
}

// Runs of 128 at every pixel of the last row, of each kind of packet, at each origin:
// nothing is written past the image (the sanitizers watch).
TEST(Malformed, TgaPacketsOverrunningTheImage) {
    Test_Dir dir;
    for (int type : {9, 10, 11})
        for (int descriptor : {0, 32})
            for (int depth : {16, 24, 32}) {
                // For types 9, 10 and 11, bottom-up and top-down, at each depth: 3 x 3 pixels. For
                // type 9 the header declares a one-entry 24-bit colour map, and its 3 bytes
                // follow.
                Bytes f = Tga_Header_Bytes(type, 3, 3, depth, descriptor, type == 9 ? 1 : 0,
                                           type == 9 ? 24 : 0);
                if (type == 9) f.insert(f.end(), {1, 2, 3});
                // Only true-colour RLE packets carry depth / 8 bytes a pixel; colour-mapped and
                // grey packets carry one index byte.
                int bytes = type == 10 ? depth / 8 : 1;
                for (int packet = 0; packet < 6; packet++) {
                    // Even packets are raw with header 0x7F, so 128 pixels of their own bytes; odd
                    // ones are runs with header 0xFF, so 128 copies of one value. Each packet
                    // alone far exceeds the 9 pixels.
                    f.push_back(packet % 2 ? 0xFF : 0x7F);
                    f.resize(f.size() + size_t(bytes) * (packet % 2 ? 1 : 128), 0x33);
                }
                Image_Ptr image = Load_Bytes(TGA_Load, f, "bad.tga");
                // The load succeeds, since the surplus of the packets is dropped.
                ASSERT_TRUE(image);
                if (type == 9) continue;
                // Every byte read is 0x33, so each of the 9 pixels comes out nonzero once written.
                // Type 9 is skipped above because its pixels are looked up in the colour map.
                for (int i = 0; i < 9; i++) EXPECT_NE(image->pPixels[i], 0u);
            }
}

} // namespace
