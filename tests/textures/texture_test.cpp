/*
 * Checks the texture code's arithmetic on hand-made textures: the per-level masks and shifts that
 * turn 16.16 fixed-point u, v into a texel index, the sixteen-step shade ramps, the search for the
 * nearest ramp, the halving of one level into the next, and freeing. Each test builds its texture
 * through Textured, which owns it and frees it at scope end. Tests set the size and level fields
 * by hand before asking for masks, so the masks follow those fields.
 */
#include "images/texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// A material holding a fresh texture with the given palette colours.
struct Textured {
    // Value-initialised, so every field but the texture pointer set below starts at zero.
    Material mat{};
    explicit Textured(std::initializer_list<uint32_t> colours) {
        mat.pTexture = Texture_Create();
        // Each colour becomes one ramp, in order, so a colour's position in the list is the ramp
        // index the tests use.
        for (uint32_t c : colours) Texture_Add_Ramp(c, &mat);
    }
    // Frees the texture with every frame and level a test hung on it, which the free test relies
    // on.
    ~Textured() { Texture_Free(mat.pTexture); }
    Texture* T() { return mat.pTexture; }
};

// 16.16 fixed point, as the texel lookup takes it: 3.5 gives 229376 and -1.0 gives -65536.
int32_t Fixed(float f) {
    return (int32_t)(f * 65536.0f);
}

TEST(Texture_Masks, PerLevelSizes) {
    struct Case {
        int w, h, ok, maskU, maskV, maskSize, shift;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 16},
        {64, 16, 1, 63, 960, 1023, 10},
        {16, 64, 1, 15, 1008, 1023, 12},
        {2, 1, 1, 1, 0, 1, 15},
        {1024, 1024, 1, 1023, 1024 * 1023, 1024 * 1024 - 1, 6},
        {256, 64, 1, 255, 256 * 63, 256 * 64 - 1, 8},
        {48, 64, 0, 0, 0, 0, 0},
        {64, 48, 0, 0, 0, 0, 0},
        {2048, 2048, 0, 0, 0, 0, 0},
        {0, 4, 0, 0, 0, 0, 0},
        {-4, 4, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The globals are set to -1 before each case so that a value left by the previous case
        // cannot pass.
        nMipMaskU = nMipMaskV = nMipMaskSize = nMipShiftV = -1;
        ASSERT_EQ(Texture_Calc_Masks(c.w, c.h), c.ok) << c.w << "x" << c.h;
        if (!c.ok) continue;
        // Expected values follow maskU = w-1, maskV = (h-1)*w, maskSize = w*h-1 and shift = 16 -
        // log2(w): 64x16 gives 63, 960, 1023 and 10. Sides that are not powers of two, sides above
        // 1024, and zero or negative sides are refused.
        EXPECT_EQ(nMipMaskU, c.maskU) << c.w << "x" << c.h;
        EXPECT_EQ(nMipMaskV, c.maskV) << c.w << "x" << c.h;
        EXPECT_EQ(nMipMaskSize, c.maskSize) << c.w << "x" << c.h;
        EXPECT_EQ(nMipShiftV, c.shift) << c.w << "x" << c.h;
    }
}

TEST(Texture_Masks, TexelAddressingWrapsBothWays) {
    Textured t({0});
    t.T()->nWidth = 64;
    t.T()->nHeight = 16;
    t.T()->nLevels = 1;
    ASSERT_EQ(Texture_Calc_Level_Masks(t.T()), 1);
    struct Case {
        float u, v;
        int index;
    };
    const Case cases[] = {
        {3.5f, 2.25f, 2 * 64 + 3}, {67.0f, 18.0f, 131},    {0.999f, 0.999f, 0},
        {-1.0f, 0.0f, 63},         {0.0f, -1.0f, 15 * 64}, {-0.5f, -0.5f, 1023},
    };
    // 67, 18 wraps to 3, 2 just as 3.5, 2.25 does, and reads 2*64+3 = 131. -1.0 wraps to the last
    // column, 63, and -0.5, -0.5 wraps to the last texel, 15*64+63 = 1023.
    for (const Case& c : cases)
        EXPECT_EQ(Texture_Texel_Index(t.T(), 0, Fixed(c.u), Fixed(c.v)), c.index)
            << c.u << " " << c.v;
}

TEST(Texture_Masks, LevelsThatCannotBeAddressedReadTheirFirstTexel) {
    Textured t({0});
    t.T()->nWidth = 64;
    t.T()->nHeight = 16;
    t.T()->nLevels = 7;
    ASSERT_EQ(Texture_Calc_Level_Masks(t.T()), 1);
    // 64x16, 32x8, 16x4, 8x2, 4x1, then 2x0 and 1x0 which cannot be addressed.
    const int maskU[] = {63, 31, 15, 7, 3, 0, 0};
    // Each level follows the same rules as level 0: maskV is (h-1)*w, and the shift grows by one
    // each time the width halves.
    const int maskV[] = {960, 224, 48, 8, 0, 0, 0};
    const int maskSize[] = {1023, 255, 63, 15, 3, 0, 0};
    const int shift[] = {10, 11, 12, 13, 14, 0, 0};
    for (int l = 0; l < 7; l++) {
        EXPECT_EQ(t.T()->pMipMaskU[l], maskU[l]) << l;
        EXPECT_EQ(t.T()->pMipMaskV[l], maskV[l]) << l;
        EXPECT_EQ(t.T()->pMipMaskSize[l], maskSize[l]) << l;
        EXPECT_EQ(t.T()->pMipShiftV[l], shift[l]) << l;
    }
    // Level 5 has all masks zero, so any u, v reads texel 0.
    EXPECT_EQ(Texture_Texel_Index(t.T(), 5, Fixed(1.5f), Fixed(7.0f)), 0);

    Textured odd({0});
    odd.T()->nWidth = 48;
    odd.T()->nHeight = 64;
    odd.T()->nLevels = 3;
    ASSERT_EQ(Texture_Calc_Level_Masks(odd.T()), 1); // recomputing replaces the arrays
    ASSERT_EQ(Texture_Calc_Level_Masks(odd.T()), 1);
    // 48 is no power of two: the call still succeeds, but every level reads texel 0.
    for (int l = 0; l < 3; l++)
        for (float u : {0.0f, 5.5f, -3.0f, 47.0f})
            EXPECT_EQ(Texture_Texel_Index(odd.T(), l, Fixed(u), Fixed(u * 3)), 0) << l << " " << u;
}

TEST(Texture_Ramps, SixteenStepsOfEachColour) {
    Textured t({0xFFFFFF, 0x000000, 0x804020});
    ASSERT_EQ(t.T()->nRamps, 3);
    const Shade_Ramp* p = t.T()->pPalette;
    // Entry k is k/16 of each channel, truncated: 15*255 >> 4 = 239 (0xEF) and 255 >> 4 = 15, so
    // entry 0 is always black.
    EXPECT_EQ(p[0].entry[15], 0xEFEFEFu);
    EXPECT_EQ(p[0].entry[1], 0x0F0F0Fu);
    EXPECT_EQ(p[0].entry[0], 0u);
    for (uint32_t e : p[1].entry) EXPECT_EQ(e, 0u);
    EXPECT_EQ(p[2].entry[15], 0x783C1Eu); // 120, 60, 30
    EXPECT_EQ(p[2].entry[8], 0x402010u);
    EXPECT_EQ(p[2].entry[3], 0x180C06u); // 24, 12, 6
}

TEST(Texture_Ramps, IndicesCountUpAndThePaletteGrows) {
    Textured t({});
    // Each call returns the new ramp's index, 0 to 999, while the palette keeps growing.
    for (int i = 0; i < 1000; i++) ASSERT_EQ(Texture_Add_Ramp((uint32_t)i * 16, &t.mat), i);
    EXPECT_EQ(t.T()->nRamps, 1000);
    // Ramp 999 matches a ramp made alone from the same colour, so growing the palette kept what
    // was stored in it.
    EXPECT_EQ(t.T()->pPalette[999].entry[15], Textured({999u * 16}).T()->pPalette[0].entry[15]);
    Material none{};
    // A material with no texture yields 0.
    EXPECT_EQ(Texture_Add_Ramp(0xFFFFFF, &none), 0);
}

TEST(Texture_Ramps, NearestRamp) {
    // Reference colours: red 239,0,0; blue 0,0,239; grey 120; grey again; white 239.
    Textured t({0xFF0000, 0x0000FF, 0x808080, 0x808080, 0xFFFFFF});
    struct Case {
        int blue, green, red, want;
    };
    // Distances are taken against the reference colours above: 200 is 39 from white's 239 and 80
    // from grey's 120.
    const Case cases[] = {
        {239, 0, 0, 1},     // arguments come blue first
        {0, 0, 239, 0},     // exact red
        {120, 120, 120, 2}, // exact grey: the first of the two
        {119, 119, 119, 2}, // near grey: the lower index of a tie
        {200, 200, 200, 4}, // nearer white than grey
        {255, 255, 255, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texture_Nearest_Ramp(c.blue, c.green, c.red, &t.mat), c.want)
            << c.blue << " " << c.green << " " << c.red;

    Textured empty({});
    // With no ramps at all, the answer is 0.
    EXPECT_EQ(Texture_Nearest_Ramp(10, 20, 30, &empty.mat), 0);
}

TEST(Texture_Ramps, NearestRampSearchesLargePalettes) {
    // More ramps than a 16-bit signed counter reaches; the match sits beyond it.
    Textured t({});
    for (int i = 0; i < 40000; i++) Texture_Add_Ramp(0x010101, &t.mat);
    Texture_Add_Ramp(0xFFFFFF, &t.mat);
    // Ramps 0 to 39999 come from 0x010101, whose top entry truncates to black. Only ramp 40000 is
    // white, and reaching it needs a counter that goes past 32767.
    EXPECT_EQ(Texture_Nearest_Ramp(239, 239, 239, &t.mat), 40000);
}

TEST(Texture_Mips, HalvingWorkedByHand) {
    // 0 black, 1 white (239), 2 red (239, 0, 0), 3 grey (120).
    Textured t({0x000000, 0xFFFFFF, 0xFF0000, 0x808080});
    const uint16_t level[16] = {
        1, 1, 2, 2, //
        1, 1, 2, 0, //
        0, 1, 3, 3, //
        1, 0, 3, 3, //
    };
    // Each output texel averages the reference colours of one 2x2 block, as when the block 2, 2,
    // 2, 0 gives 3*239/4 = 179.
    uint16_t* half = Texture_Half_Level(level, 4, 4, &t.mat);
    ASSERT_NE(half, nullptr);
    // White; red 179 (nearest red); 119 grey (nearest grey); grey.
    EXPECT_EQ(half[0], 1);
    EXPECT_EQ(half[1], 2);
    EXPECT_EQ(half[2], 3);
    EXPECT_EQ(half[3], 3);
    free(half);

    // An odd width keeps its row length: 5x3 halves to 2x1 from rows 0 and 1.
    const uint16_t odd[15] = {
        1, 1, 0, 0, 2, //
        1, 1, 0, 0, 2, //
        2, 2, 2, 2, 2, //
    };
    // The fifth column and the third row have no partner and are dropped: the blocks are columns
    // 0-1 and 2-3 of rows 0-1.
    half = Texture_Half_Level(odd, 5, 3, &t.mat);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half[0], 1);
    EXPECT_EQ(half[1], 0);
    free(half);
}

TEST(Texture_Mips, HalvingSizes) {
    Textured t({0x000000, 0xFFFFFF});
    std::vector<uint16_t> level(256 * 64);
    for (size_t i = 0; i < level.size(); i++) level[i] = (i / 256) % 2; // rows alternate
    uint16_t* half = Texture_Half_Level(level.data(), 256, 64, &t.mat);
    ASSERT_NE(half, nullptr);
    // Every output averages one white and one black row: 119, nearer black than white.
    for (int i = 0; i < 128 * 32; i++) ASSERT_EQ(half[i], 0) << i;
    free(half);
    // A side of 1 cannot be halved and a null level is refused; each of these returns null.
    EXPECT_EQ(Texture_Half_Level(level.data(), 1, 64, &t.mat), nullptr);
    EXPECT_EQ(Texture_Half_Level(level.data(), 64, 1, &t.mat), nullptr);
    EXPECT_EQ(Texture_Half_Level(nullptr, 4, 4, &t.mat), nullptr);
}

TEST(Texture_Free, WholeAndHalfBuiltTextures) {
    Textured t({0x123456});
    Texture* tex = t.T();
    tex->nWidth = tex->nHeight = 4;
    tex->nLevels = 2;
    tex->nFrames = 3;
    // calloc leaves frame 2's level table null and frame 1's second level null, which are the
    // half-built cases Texture_Free must handle.
    tex->pFrames = (Texture_Frame*)calloc(3, sizeof(Texture_Frame));
    tex->pCurFrame = tex->pFrames;
    ASSERT_EQ(Texture_Calc_Level_Masks(tex), 1);
    // Frame 0 whole, frame 1 with one level missing, frame 2 without its level table.
    for (int f = 0; f < 2; f++) {
        tex->pFrames[f].pLevels = (uint16_t**)calloc(2, sizeof(uint16_t*));
        tex->pFrames[f].pLevels[0] = (uint16_t*)calloc(16, sizeof(uint16_t));
    }
    tex->pFrames[0].pLevels[1] = (uint16_t*)calloc(4, sizeof(uint16_t));
    // Freed by the fixture; the sanitizer build reports anything left.
    Texture_Free(nullptr);
}

} // namespace
