#include "display/font.h"

#include "assets/images/image_writers.h"
#include "display/font_testing.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr int W = 64, H = 48;

// Every pixel of every cell set: code << 8 | column << 4 | row, so a frame pixel tells
// which glyph pixel landed on it.
uint32_t Cell_Value(int code, int i, int j) {
    return uint32_t(code) << 8 | uint32_t(i) << 4 | uint32_t(j);
}
Image* Solid_Font(int width = 176, int height = 78) {
    Image* font = Image_Create(width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            int code = 32 + (y / 13) * 16 + x / 11;
            font->pPixels[y * width + x] = Cell_Value(code, x % 11, y % 13);
        }
    return font;
}

class Font : public ::testing::Test {
protected:
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H, 0);
    void TearDown() override { Font_Free(); }
    // The set of frame pixels that differ from `background`.
    int Changed(uint32_t background = 0) const {
        int n = 0;
        for (uint32_t p : frame) n += p != background;
        return n;
    }
};

// (x, y) of the glyph, and the first glyph column and row that stay on the frame.
TEST_F(Font, GlyphClipping) {
    struct Case {
        int x, y, first_i, first_j, columns, rows;
    } cases[] = {
        {5, 5, 0, 0, 11, 13},        // whole
        {0, 5, 1, 0, 10, 13},        // column 0 of the frame is never drawn
        {5, 0, 0, 1, 11, 12},        // nor row 0
        {-3, -4, 4, 5, 7, 8},        // partly above and left
        {W - 5, H - 6, 0, 0, 5, 6},  // partly right and below
        {W, 5, 0, 0, 0, 0},          // wholly outside
        {5, -13, 0, 0, 0, 0},        // wholly above
        {2147483640, 5, 0, 0, 0, 0}, // far away, no overflow
    };
    for (const Case& c : cases) {
        Font_Install(Solid_Font(), W, H);
        std::fill(frame.begin(), frame.end(), 0);
        Font_Put_Char(c.x, c.y, 'A', frame.data());
        EXPECT_EQ(Changed(), c.columns * c.rows) << c.x << "," << c.y;
        for (int j = 0; j < c.rows; j++)
            for (int i = 0; i < c.columns; i++) {
                int gi = c.first_i + i, gj = c.first_j + j;
                EXPECT_EQ(frame[(c.y + gj) * W + c.x + gi], Cell_Value('A', gi, gj));
            }
    }
}

TEST_F(Font, CellAddressing) {
    for (int code : {32, 47, 48, 100, 127}) {
        Font_Install(Solid_Font(), W, H);
        std::fill(frame.begin(), frame.end(), 0);
        Font_Put_Char_Opaque(10, 10, code, frame.data());
        EXPECT_EQ(frame[10 * W + 10], Cell_Value(code, 0, 0)) << code;
        EXPECT_EQ(frame[22 * W + 20], Cell_Value(code, 10, 12)) << code;
    }
}

// Codes outside 32..127 have no glyph: nothing drawn and nothing read outside the font
// image, even one smaller than its six cell rows.
TEST_F(Font, CodesWithoutGlyphs) {
    for (Image* font : {Solid_Font(), Solid_Font(30, 20)}) {
        Font_Install(font, W, H);
        std::fill(frame.begin(), frame.end(), 0);
        for (int code : {-200, -1, 0, 10, 17, 31, 128, 200, 255, 100000})
            Font_Put_Char_Add(10, 10, code, frame.data());
        Font_Print("\x01\x1f\x80\xff\xc3\xa9", 10, 10, frame.data());
        EXPECT_EQ(Changed(), 0);
    }
    // The small image holds 8 columns of the cell of '"' and nothing of 'z'.
    Font_Put_Char(10, 10, 'z', frame.data());
    Font_Put_Char(10, 10, '"', frame.data());
    EXPECT_EQ(Changed(), 8 * 13);
}

TEST_F(Font, Variants) {
    Image* font = Image_Create(176, 78);
    // Glyph '!' (cell 1 of row 0): pixel (0, 0) is 32 grey, (1, 0) is 0.
    font->pPixels[11] = 0x00202020;
    font->pPixels[12] = 0;
    font->pPixels[13] = 0xFF00FF00; // all 32 bits are copied
    Font_Install(font, W, H);

    std::fill(frame.begin(), frame.end(), 0x00F0F0F0);
    Font_Put_Char(1, 1, '!', frame.data());
    EXPECT_EQ(frame[W + 1], 0x00202020u);
    EXPECT_EQ(frame[W + 2], 0x00F0F0F0u); // transparent: a 0 is skipped
    EXPECT_EQ(frame[W + 3], 0xFF00FF00u);

    std::fill(frame.begin(), frame.end(), 0x00F0F0F0);
    Font_Put_Char_Opaque(1, 1, '!', frame.data());
    EXPECT_EQ(frame[W + 2], 0u);
    EXPECT_EQ(frame[2 * W + 1], 0u);

    std::fill(frame.begin(), frame.end(), 0x00F0F0F0);
    frame[W + 3] = 0x00101010;
    Font_Put_Char_Add(1, 1, '!', frame.data());
    EXPECT_EQ(frame[W + 1], 0x00FFFFFFu); // 240 + 32 saturates
    EXPECT_EQ(frame[W + 2], 0x00F0F0F0u); // 0 adds nothing
    EXPECT_EQ(frame[W + 3], 0x0010FF10u); // per channel, top byte 0
}

TEST_F(Font, StringLayout) {
    struct Case {
        const char* text;
        int cells[4][2]; // where 'A', 'B', 'C', 'D' of the text start, -1: absent
    } cases[] = {
        {"AB", {{2, 3}, {13, 3}, {-1, -1}, {-1, -1}}},
        {"A\nB", {{2, 3}, {2, 17}, {-1, -1}, {-1, -1}}},
        {"A\n\nB", {{2, 3}, {2, 31}, {-1, -1}, {-1, -1}}},
        {"AB\nCD", {{2, 3}, {13, 3}, {2, 17}, {13, 17}}},
        {" A", {{13, 3}, {-1, -1}, {-1, -1}, {-1, -1}}},
    };
    for (const Case& c : cases) {
        Font_Install(Solid_Font(), W, H);
        std::fill(frame.begin(), frame.end(), 0);
        Font_Print(c.text, 2, 3, frame.data());
        for (int k = 0; k < 4; k++) {
            if (c.cells[k][0] < 0) continue;
            EXPECT_EQ(frame[c.cells[k][1] * W + c.cells[k][0]], Cell_Value('A' + k, 0, 0))
                << c.text << " " << char('A' + k);
        }
    }
    // Opaque and additive strings take the same places.
    Font_Print_Opaque("AB", 2, 3, frame.data());
    EXPECT_EQ(frame[3 * W + 13], Cell_Value('B', 0, 0));
    std::fill(frame.begin(), frame.end(), 0);
    Font_Print_Add("AB", 2, 3, frame.data());
    EXPECT_EQ(frame[3 * W + 13], Cell_Value('B', 0, 0));
}

TEST_F(Font, WithoutAFontNothingIsDrawn) {
    Font_Print("Hello", 5, 5, frame.data());
    Font_Put_Char_Opaque(5, 5, 'A', frame.data());
    EXPECT_EQ(Changed(), 0);
    Font_Install(Solid_Font(), W, H);
    Font_Print(nullptr, 5, 5, frame.data());
    EXPECT_EQ(Changed(), 0);
}

TEST_F(Font, InitLoadsFontBmp) {
    Test_Dir dir;
    EXPECT_EQ(Font_Init(W, H), 0);
    ASSERT_TRUE(Font_Bmp_Save("Font.bmp", [](int code) { return uint32_t(code); }));
    ASSERT_EQ(Font_Init(W, H), 1);
    Font_Put_Char(10, 10, 'H', frame.data());
    // Used as loaded: the glyph pixels hold the code the generator gave them.
    int set = 0;
    for (int j = 0; j < 13; j++)
        for (int i = 0; i < 11; i++) {
            uint32_t p = frame[(10 + j) * W + 10 + i];
            EXPECT_EQ(p, Font_Glyph_Bit('H', i, j) ? uint32_t('H') : 0u) << i << "," << j;
            set += p != 0;
        }
    EXPECT_GT(set, 10);
}

// The generated font: every printable glyph is its own, inside its cell with a free
// column and row all round, so no two characters read alike; lower-case letters stand on
// the capitals' baseline and only g, j, p, q and y reach below it, still inside the cell.
TEST(Font_Image, GlyphsAreDistinctAndDescendersStayInTheirCells) {
    // The lowest row of 'H' is the baseline.
    int baseline = -1;
    for (int y = 0; y < FONT_CELL_HEIGHT; y++)
        for (int x = 0; x < FONT_CELL_WIDTH; x++)
            if (Font_Glyph_Bit('H', x, y)) baseline = y;
    ASSERT_GT(baseline, 0);
    std::set<std::vector<bool>> seen;
    for (int code = 33; code < 127; code++) {
        std::vector<bool> bits;
        int lowest = -1;
        for (int y = 0; y < FONT_CELL_HEIGHT; y++)
            for (int x = 0; x < FONT_CELL_WIDTH; x++) {
                const bool set = Font_Glyph_Bit(code, x, y);
                bits.push_back(set);
                if (!set) continue;
                lowest = std::max(lowest, y);
                EXPECT_TRUE(x > 0 && y > 0 && x < FONT_CELL_WIDTH - 1 && y < FONT_CELL_HEIGHT - 1)
                    << char(code) << " at " << x << "," << y;
            }
        EXPECT_TRUE(seen.insert(bits).second) << char(code) << " looks like another glyph";
        ASSERT_GE(lowest, 0) << char(code);
        const bool descender = std::strchr("gjpqy", code) != nullptr;
        EXPECT_EQ(lowest > baseline, descender) << char(code);
        if (code >= 'a' && code <= 'z') {
            EXPECT_EQ(lowest, descender ? baseline + 2 : baseline) << char(code);
        }
    }
}

} // namespace
