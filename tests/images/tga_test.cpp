#include "tests/images/image_test_util.h"

#include "images/tga.h"
#include "tests/support/test_dir.h"

namespace {

// What a 5-bit channel comes back as.
uint32_t Five_Bits(uint32_t c) {
    return (c >> 3) * 8;
}
uint32_t Expected_16(uint32_t p) {
    return Five_Bits(p & 255) << 16 | Five_Bits((p >> 8) & 255) << 8 | Five_Bits((p >> 16) & 255);
}

// Rows of runs and of changing values, to make both kinds of packet.
Pixels Runs(int w, int h, uint32_t (*value)(int x, int y)) {
    Pixels p(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) p.at(x, y) = value(y % 2 ? x / 3 : x, y);
    return p;
}
uint32_t Colour_Value(int x, int y) {
    return uint32_t(x * 40 + 7) << 24 | uint32_t(x * 31 + y * 50) << 16 |
           uint32_t(x * 17 + 99) << 8 | uint32_t(255 - x * 23 - y);
}
uint32_t Index_Value(int x, int y) {
    return uint32_t(x * 3 + y * 5) & 15;
}

struct Tga_Case {
    const char* name;
    Tga_Options options;
    int width, height;
};

std::vector<uint32_t> Palette() {
    std::vector<uint32_t> map;
    for (uint32_t i = 0; i < 16; i++) map.push_back((i * 16) << 16 | (255 - i * 9) << 8 | i * 5);
    return map;
}

std::vector<Tga_Case> Cases() {
    std::vector<Tga_Case> cases;
    for (int type : {1, 2, 3, 9, 10, 11}) {
        for (bool top : {false, true}) {
            std::vector<int> depths =
                (type & 7) == 2 ? std::vector<int>{16, 24, 32} : std::vector<int>{8};
            for (int depth : depths) {
                std::vector<int> map_bits =
                    (type & 7) == 1 ? std::vector<int>{16, 24, 32} : std::vector<int>{0};
                for (int bits : map_bits) {
                    Tga_Options o;
                    o.type = type;
                    o.depth = depth;
                    o.top_down = top;
                    o.id = "id!";
                    if (bits) {
                        o.map = Palette();
                        o.map_bits = bits;
                        o.map_first = 16; // still stored entry 0 is palette entry 0
                    }
                    // Greyscale ignores a stored map.
                    if ((type & 7) == 3) o.map = Palette();
                    cases.push_back({"", o, 7, 4});
                }
            }
        }
    }
    // Rows of more than 128 pixels need several packets.
    Tga_Options wide;
    wide.type = 10;
    wide.depth = 24;
    cases.push_back({"wide", wide, 300, 2});
    return cases;
}

uint32_t Expected(const Tga_Options& o, uint32_t written) {
    switch (o.type & 7) {
    case 1: {
        uint32_t c = o.map[written];
        return o.map_bits == 16 ? Expected_16(c) : Swapped(c);
    }
    case 3: {
        uint32_t g = written & 255;
        return g << 16 | g << 8 | g;
    }
    default:
        if (o.depth == 16) return Expected_16(written);
        if (o.depth == 24) return Swapped(written & 0xFFFFFF);
        return (written & 0xFF000000) | Swapped(written & 0xFFFFFF);
    }
}

TEST(Tga, LoadsWrittenFilesPixelByPixel) {
    Test_Dir dir;
    for (const Tga_Case& c : Cases()) {
        bool mapped = (c.options.type & 7) != 2;
        Pixels p = Runs(c.width, c.height, mapped ? Index_Value : Colour_Value);
        std::string what = std::string(c.name) + " type " + std::to_string(c.options.type) +
                           " depth " + std::to_string(c.options.depth) + " map " +
                           std::to_string(c.options.map_bits) + (c.options.top_down ? " top" : "");
        Image_Ptr image = Load_Bytes(TGA_Load, Tga_Bytes(p, c.options));
        ASSERT_TRUE(image) << what;
        ASSERT_EQ(image->nWidth, c.width) << what;
        ASSERT_EQ(image->nHeight, c.height) << what;
        for (int i = 0; i < c.width * c.height; i++)
            ASSERT_EQ(image->pPixels[i], Expected(c.options, p.data[i]))
                << what << " pixel " << i << std::hex << " written " << p.data[i];
    }
}

TEST(Tga, RowOrderFollowsDescriptorBit5) {
    Test_Dir dir;
    for (int descriptor : {0, 32}) {
        std::vector<uint8_t> f = Tga_Header_Bytes(2, 2, 2, 24, descriptor);
        // Stored row 0: pure red (bytes 0, 0, 255); stored row 1: blue.
        for (uint8_t b : {0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0}) f.push_back(b);
        Image_Ptr image = Load_Bytes(TGA_Load, f);
        ASSERT_TRUE(image);
        uint32_t red = 0x0000FF, blue = 0xFF0000; // red and blue exchanged
        EXPECT_EQ(image->pPixels[descriptor ? 0 : 2], red);
        EXPECT_EQ(image->pPixels[descriptor ? 2 : 0], blue);
        Image_Swap_RB(image.get());
        EXPECT_EQ(image->pPixels[descriptor ? 0 : 2], 0xFF0000u);
    }
}

TEST(Tga, PacketsByHand) {
    Test_Dir dir;
    // Grey 7 x 1: a run of 4 (header 131), then a raw packet of 3 (header 2).
    std::vector<uint8_t> f = Tga_Header_Bytes(11, 7, 1, 8);
    for (uint8_t b : {131, 200, 2, 10, 20, 30}) f.push_back(b);
    Image_Ptr image = Load_Bytes(TGA_Load, f);
    ASSERT_TRUE(image);
    const uint32_t grey[7] = {200, 200, 200, 200, 10, 20, 30};
    for (int x = 0; x < 7; x++) EXPECT_EQ(image->pPixels[x], grey[x] * 0x010101u) << x;

    // 32 bits with alpha 128, raw and as a run: the alpha stays in the top byte.
    for (int type : {2, 10}) {
        f = Tga_Header_Bytes(type, 1, 1, 32);
        if (type == 10) f.push_back(0x80);
        for (uint8_t b : {10, 20, 30, 128}) f.push_back(b);
        image = Load_Bytes(TGA_Load, f);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pPixels[0], 0x800A141Eu);
        Image_Swap_RB(image.get());
        EXPECT_EQ(image->pPixels[0], 0x001E140Au);
    }

    // 16 bits, only the red bits set; a depth of 15 is stored the same way.
    for (int depth : {15, 16}) {
        f = Tga_Header_Bytes(2, 1, 1, depth);
        Bytes_Put_U16(f, 18, 31 << 10);
        image = Load_Bytes(TGA_Load, f);
        ASSERT_TRUE(image) << depth;
        EXPECT_EQ(image->pPixels[0], 248u) << depth;
    }
}

// A packet reaching past its row is read whole; the surplus is dropped and the next row
// starts with the next packet. At the last row of the image nothing is written past it.
TEST(Tga, PacketsPastTheRowEndAreCut) {
    Test_Dir dir;
    for (int descriptor : {0, 32}) {
        std::vector<uint8_t> f = Tga_Header_Bytes(11, 3, 2, 8, descriptor);
        for (uint8_t b : {0x83, 50, 0x04, 1, 2, 3, 4, 5, 0xFF, 9}) f.push_back(b);
        Image_Ptr image = Load_Bytes(TGA_Load, f);
        ASSERT_TRUE(image);
        const uint32_t* first = image->pPixels + (descriptor ? 0 : 3);
        const uint32_t* second = image->pPixels + (descriptor ? 3 : 0);
        for (int x = 0; x < 3; x++) {
            EXPECT_EQ(first[x], 50 * 0x010101u);
            EXPECT_EQ(second[x], uint32_t(x + 1) * 0x010101u);
        }
    }
}

TEST(Tga, ColourMapOfMoreThan256EntriesKeepsTheFirst256) {
    Test_Dir dir;
    Tga_Options o;
    o.type = 1;
    o.map_bits = 24;
    for (uint32_t i = 0; i < 300; i++) o.map.push_back((i & 255) << 16 | 0x0100 * (i >> 8) | 7);
    Pixels p(2, 1);
    p.data = {255, 3};
    Image_Ptr image = Load_Bytes(TGA_Load, Tga_Bytes(p, o));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pPixels[0], Swapped(o.map[255]));
    EXPECT_EQ(image->pPixels[1], Swapped(o.map[3]));
}

// 15-bit entries are laid out like 16-bit ones; a map of an unknown entry size is
// skipped, so the pixels are still found.
TEST(Tga, ColourMapEntrySizes) {
    Test_Dir dir;
    std::vector<uint8_t> f = Tga_Header_Bytes(1, 1, 1, 8, 0, 1, 15);
    Bytes_Put_U16(f, 18, 31 << 10);
    f.push_back(0);
    Image_Ptr image = Load_Bytes(TGA_Load, f);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pPixels[0], 248u);

    // Unknown sizes take whole bytes: 12 bits an entry is 2 bytes.
    for (int bits : {8, 12}) {
        f = Tga_Header_Bytes(3, 2, 1, 8, 0, 3, bits);
        f.resize(f.size() + size_t(3 * ((bits + 7) / 8)), 9);
        for (uint8_t b : {77, 88}) f.push_back(b);
        image = Load_Bytes(TGA_Load, f);
        ASSERT_TRUE(image) << bits;
        EXPECT_EQ(image->pPixels[0], 77 * 0x010101u) << bits;
        EXPECT_EQ(image->pPixels[1], 88 * 0x010101u) << bits;
    }
}

// A file that ends early still gives an image; what it does not hold stays 0.
TEST(Tga, TruncatedFileGivesTheRowsItHolds) {
    Test_Dir dir;
    for (int type : {2, 10}) {
        Tga_Options o;
        o.type = type;
        o.top_down = true;
        Pixels p(4, 4, 0x102030);
        std::vector<uint8_t> f = Tga_Bytes(p, o);
        f.resize(type == 2 ? 18 + 4 * 3 + 2 : 18 + 4 + 2); // a part of row 1's first pixel
        Image_Ptr image = Load_Bytes(TGA_Load, f);
        ASSERT_TRUE(image) << type;
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(image->pPixels[i], i < 4 ? 0x302010u : 0u) << type << " " << i;
    }
}

// A packet stands for at most 128 pixels, so a byte left after the header can back 128
// pixels and no more: at the limit the file loads (as a truncated one), past it not.
TEST(Tga, PixelsPerByteLeftAtTheLimit) {
    Test_Dir dir;
    for (int width : {128, 129}) {
        std::vector<uint8_t> f = Tga_Header_Bytes(11, width, 1, 8);
        f.push_back(0x80); // a run header whose value is cut off
        Image_Ptr image = Load_Bytes(TGA_Load, f);
        EXPECT_EQ(bool(image), width == 128) << width;
    }
}

} // namespace
