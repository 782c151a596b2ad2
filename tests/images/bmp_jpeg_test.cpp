#include "tests/images/image_test_util.h"

#include "tests/support/test_dir.h"

namespace {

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
    auto u32 = [&](int at) {
        return uint32_t(uint8_t(f[at])) | uint32_t(uint8_t(f[at + 1])) << 8 |
               uint32_t(uint8_t(f[at + 2])) << 16 | uint32_t(uint8_t(f[at + 3])) << 24;
    };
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

    // Read back, red and blue come out exchanged: the writer stores bits 16..23 first.
    Image_Ptr back(Image_Load("out.bmp"));
    ASSERT_TRUE(back);
    for (int i = 0; i < 6; i++) EXPECT_EQ(back->pPixels[i], Swapped(image->pPixels[i]));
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
    ASSERT_TRUE(Bytes_Save("a.jpg", Jpeg_Bytes(Pixels(8, 8, 0xFF0000))));
    JPEG_Buffer* buffer = JPEG_Load("a.jpg");
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->nComponents, 4);
    EXPECT_EQ(buffer->nWidth, 8);
    EXPECT_NEAR(buffer->pData[0], 0, 2);
    EXPECT_NEAR(buffer->pData[2], 255, 2);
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
