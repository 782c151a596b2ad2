#include "tests/images/image_test_util.h"

#include "tests/support/test_dir.h"

#include <cstdio>

#include <jpeglib.h>

namespace {

// The little-endian 32-bit field at a byte offset of a written file.
uint32_t File_U32(const std::string& f, int at) {
    return uint32_t(uint8_t(f[size_t(at)])) | uint32_t(uint8_t(f[size_t(at) + 1])) << 8 |
           uint32_t(uint8_t(f[size_t(at) + 2])) << 16 | uint32_t(uint8_t(f[size_t(at) + 3])) << 24;
}

// Widths 1..5 cover every amount of row fill (3, 2, 1, 0, 3 bytes); the fill bytes are
// not zero, to show they are skipped.
TEST(Bmp, LoadsWrittenFilesPixelByPixel) {
    Test_Dir dir;
    for (int w = 1; w <= 5; w++) {
        for (int h : {1, 2, 3}) {
            Pixels p = Pattern(w, h);
            Image_Ptr image = Load_Bytes(Image_Load, Bmp_Bytes(p, 0xEE));
            ASSERT_TRUE(image) << w << "x" << h;
            ASSERT_EQ(image->nWidth, w);
            ASSERT_EQ(image->nHeight, h);
            for (int i = 0; i < w * h; i++)
                ASSERT_EQ(image->pPixels[i], p.data[i]) << w << "x" << h << " pixel " << i;
        }
    }
}

// The forms editors and converters write: the rows start at the offset of byte 10, past
// a longer info header and a colour table; a profile may follow the rows. An offset
// inside the headers still means the rows right after them.
TEST(Bmp, RowsStartAtTheStatedOffset) {
    Test_Dir dir;
    struct Case {
        const char* name;
        Bmp_Options options;
        uint32_t offset; // written in place of the true offset when not 0
    };
    const Case cases[] = {
        {"40-byte header", {.pad = 0xEE, .info_bytes = 40}, 0},
        {"108-byte header", {.pad = 0xEE, .info_bytes = 108}, 0},
        {"124-byte header", {.pad = 0xEE, .info_bytes = 124}, 0},
        {"colour table", {.pad = 0xEE, .info_bytes = 40, .colours = 3}, 0},
        {"124-byte header and colour table", {.pad = 0xEE, .info_bytes = 124, .colours = 256}, 0},
        {"profile after the rows", {.pad = 0xEE, .info_bytes = 124, .profile_bytes = 3000}, 0},
        {"offset inside the headers", {.pad = 0xEE, .info_bytes = 40}, 40},
    };
    Pixels p = Pattern(5, 3);
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Bmp_Bytes(p, c.options);
        if (c.offset) Bytes_Put_U32(bytes, 10, c.offset);
        Image_Ptr image = Load_Bytes(Image_Load, bytes);
        ASSERT_TRUE(image) << c.name;
        ASSERT_EQ(image->nWidth, p.width) << c.name;
        ASSERT_EQ(image->nHeight, p.height) << c.name;
        for (size_t i = 0; i < p.data.size(); i++)
            ASSERT_EQ(image->pPixels[i], p.data[i]) << c.name << " pixel " << i;
    }
}

// Built byte by byte: a 1 x 2 BMP whose first stored row is red and second blue.
TEST(Bmp, FirstStoredRowIsTheBottomRowAndBytesAreBlueGreenRed) {
    Test_Dir dir;
    std::vector<uint8_t> bytes(54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Bytes_Put_U32(bytes, 18, 1);
    Bytes_Put_U32(bytes, 22, 2);
    Bytes_Put_U16(bytes, 28, 24);
    for (uint8_t b : {0x00, 0x00, 0xFF, 0x77, 0xFF, 0x00, 0x00, 0x77}) bytes.push_back(b);
    Image_Ptr image = Load_Bytes(Image_Load, bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pPixels[0], 0x0000FFu); // blue, the last stored row
    EXPECT_EQ(image->pPixels[1], 0xFF0000u); // red, the first stored row
}

TEST(Bmp, OnlyTheFirstTwoBytesDecideTheFormat) {
    Test_Dir dir;
    Pixels p = Pattern(3, 2);
    Image_Ptr bmp = Load_Bytes(Image_Load, Bmp_Bytes(p), "picture.jpg");
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->pPixels[4], p.data[4]);

    Pixels red(16, 16, 0xFF0000);
    Image_Ptr jpeg = Load_Bytes(Image_Load, Jpeg_Bytes(red), "picture.bmp");
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(Near(jpeg->pPixels[0], 0x0000FF, 2)) << std::hex << jpeg->pPixels[0];
}

TEST(Bmp, MissingFileGivesNull) {
    Test_Dir dir;
    EXPECT_EQ(Image_Load("none.bmp"), nullptr);
    EXPECT_EQ(TGA_Load("none.tga"), nullptr);
    EXPECT_EQ(JPEG_Load("none.jpg"), nullptr);
}

TEST(Bmp, SaveWritesHeadersAndRowsBottomUp) {
    Test_Dir dir;
    Image_Ptr image(Image_Create(3, 2));
    ASSERT_TRUE(image);
    for (int i = 0; i < 6; i++) image->pPixels[i] = 0x010203u * uint32_t(i + 1);
    ASSERT_EQ(Image_Save_BMP("out.bmp", image.get()), 1);
    std::string f = Test_Dir::Read("out.bmp");
    ASSERT_EQ(f.size(), 78u);
    auto u32 = [&](int at) { return File_U32(f, at); };
    EXPECT_EQ(f.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), 78u);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(u32(26), 1u | 24u << 16); // planes, bits per pixel
    EXPECT_EQ(u32(30), 0u);
    EXPECT_EQ(u32(34), 24u);
    EXPECT_EQ(u32(38), 96u);
    EXPECT_EQ(u32(42), 96u);
    // The first stored row is image row 1 (pixels 4, 5, 6 x 0x010203), each pixel as
    // bits 16..23, 8..15, 0..7.
    EXPECT_EQ(uint8_t(f[54]), 4 * 1);
    EXPECT_EQ(uint8_t(f[55]), 4 * 2);
    EXPECT_EQ(uint8_t(f[56]), 4 * 3);
    EXPECT_EQ(uint8_t(f[66]), 1 * 1);
    // Each row of 9 bytes is filled to 12 with zeros.
    for (int at : {63, 64, 65, 75, 76, 77}) EXPECT_EQ(f[size_t(at)], 0) << at;

    // Read back, red and blue come out exchanged: the writer stores bits 16..23 first.
    Image_Ptr back(Image_Load("out.bmp"));
    ASSERT_TRUE(back);
    for (int i = 0; i < 6; i++) EXPECT_EQ(back->pPixels[i], Swapped(image->pPixels[i]));
}

// Sides and sizes past 16 bits use all four bytes of their fields, read and written.
TEST(Bmp, FieldsPastSixteenBits) {
    Test_Dir dir;
    struct Case {
        int w, h;
    };
    for (Case c : {Case{65536, 1}, Case{1, 65536}, Case{256, 100}}) {
        Pixels p = Pattern(c.w, c.h);
        Image_Ptr image = Load_Bytes(Image_Load, Bmp_Bytes(p), "in.bmp");
        ASSERT_TRUE(image) << c.w << "x" << c.h;
        ASSERT_EQ(image->nWidth, c.w);
        ASSERT_EQ(image->nHeight, c.h);
        EXPECT_EQ(image->pPixels[c.w * c.h - 1], p.data.back());

        ASSERT_EQ(Image_Save_BMP("out.bmp", image.get()), 1);
        std::string f = Test_Dir::Read("out.bmp");
        auto u32 = [&](int at) { return File_U32(f, at); };
        uint32_t image_bytes = uint32_t((3 * c.w + 3) / 4 * 4 * c.h);
        ASSERT_EQ(f.size(), 54 + image_bytes);
        EXPECT_EQ(u32(2), 54 + image_bytes);
        EXPECT_EQ(u32(18), uint32_t(c.w));
        EXPECT_EQ(u32(22), uint32_t(c.h));
        EXPECT_EQ(u32(34), image_bytes);
    }
}

// The largest image a reader may make, and one pixel more.
TEST(Bmp, ImageCreateAtThePixelCap) {
    Image_Ptr largest(Image_Create(int(IMAGE_MAX_PIXELS), 1));
    EXPECT_TRUE(largest);
    EXPECT_FALSE(Image_Ptr(Image_Create(int(IMAGE_MAX_PIXELS) + 1, 1)));
}

TEST(Bmp, SaveFailsWhenTheFileCannotBeCreated) {
    Test_Dir dir;
    Image_Ptr image(Image_Create(1, 1));
    EXPECT_EQ(Image_Save_BMP("no/such/folder/out.bmp", image.get()), 0);
}

// Colour blocks 16 x 16 (one per JPEG block, so they do not bleed into each other).
Pixels Blocks() {
    const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x336699};
    Pixels p(32, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) p.at(x, y) = colours[(y / 16) * 2 + x / 16];
    return p;
}

TEST(Jpeg, ColourLoadsWithRedAndBlueExchanged) {
    Test_Dir dir;
    Pixels p = Blocks();
    Image_Ptr image = Load_Bytes(Image_Load, Jpeg_Bytes(p));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->nWidth, 32);
    ASSERT_EQ(image->nHeight, 32);
    for (int i = 0; i < 32 * 32; i++)
        ASSERT_TRUE(Near(image->pPixels[i], Swapped(p.data[i]), 3))
            << i << ": " << std::hex << image->pPixels[i];
    // Pure red: 255 in bits 0..7 only, and after the swap in bits 16..23.
    EXPECT_TRUE(Near(image->pPixels[0], 0x0000FF, 2));
    EXPECT_EQ(image->pPixels[0] >> 24, 0u);
    Image_Swap_RB(image.get());
    EXPECT_TRUE(Near(image->pPixels[0], 0xFF0000, 2));
}

TEST(Jpeg, BufferHoldsFourBytesBlueFirst) {
    Test_Dir dir;
    ASSERT_TRUE(Jpeg_Save("a.jpg", Pixels(8, 8, 0xFF0000)));
    JPEG_Buffer* buffer = JPEG_Load("a.jpg");
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->nComponents, 4);
    EXPECT_EQ(buffer->nWidth, 8);
    EXPECT_NEAR(buffer->pData[0], 0, 2);
    EXPECT_NEAR(buffer->pData[2], 255, 2);
    EXPECT_EQ(buffer->pData[3], 0);
    free(buffer->pData);
    free(buffer);
}

TEST(Jpeg, FourComponentsLoadAsThirdSecondFirst) {
    Test_Dir dir;
    Pixels p(16, 16, 0x00204080); // samples 0x20, 0x40, 0x80, 0x00
    Image_Ptr image = Load_Bytes(Image_Load, Jpeg_Bytes(p, 4));
    ASSERT_TRUE(image);
    EXPECT_TRUE(Near(image->pPixels[0], 0x804020, 2)) << std::hex << image->pPixels[0];
}

TEST(Jpeg, GreyGivesNull) {
    Test_Dir dir;
    std::vector<uint8_t> grey = Jpeg_Bytes(Pixels(16, 16, 0x80), 1);
    ASSERT_FALSE(grey.empty());
    EXPECT_FALSE(Load_Bytes(Image_Load, grey));
}

// A stream that ends early is decoded with the library's warning silenced.
TEST(Jpeg, TruncatedStreamStillLoads) {
    Test_Dir dir;
    std::vector<uint8_t> bytes = Jpeg_Bytes(Pattern(64, 64));
    bytes.resize(bytes.size() * 3 / 4);
    Image_Ptr image = Load_Bytes(Image_Load, bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->nWidth, 64);
}

} // namespace

namespace {

// A progressive JPEG of the pattern through libjpeg, with its simple progression or with
// a script of one scan per component, coefficient and bit: 1 + 3 x 63 x 4 scans.
std::vector<uint8_t> Progressive(const Pixels& p, bool many_scans) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &data, &size);
    cinfo.image_width = JDIMENSION(p.width);
    cinfo.image_height = JDIMENSION(p.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    for (int c = 0; c < 3; c++)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    std::vector<jpeg_scan_info> script;
    if (many_scans) {
        script.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
        for (int c = 0; c < 3; c++)
            for (int k = 1; k < 64; k++) {
                script.push_back({1, {c, 0, 0, 0}, k, k, 0, 3});
                for (int bit = 3; bit > 0; bit--)
                    script.push_back({1, {c, 0, 0, 0}, k, k, bit, bit - 1});
            }
        cinfo.scan_info = script.data();
        cinfo.num_scans = int(script.size());
    } else {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(p.width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < p.width; x++) {
            uint32_t v = p.at(x, int(cinfo.next_scanline));
            row[3 * x] = JSAMPLE(v >> 16);
            row[3 * x + 1] = JSAMPLE(v >> 8);
            row[3 * x + 2] = JSAMPLE(v);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(data, data + size);
    free(data);
    return out;
}

TEST(Jpeg, ProgressiveLoadsAndEndlessScansAreRefused) {
    Test_Dir dir;
    Pixels p = Blocks();
    Image_Ptr image = Load_Bytes(Image_Load, Progressive(p, false));
    ASSERT_TRUE(image);
    for (int i = 0; i < 32 * 32; i++)
        ASSERT_TRUE(Near(image->pPixels[i], Swapped(p.data[i]), 4)) << i;
    EXPECT_FALSE(Load_Bytes(Image_Load, Progressive(p, true)));
}

} // namespace
