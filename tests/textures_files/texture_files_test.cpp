// The ".atx" and ".pic" readers against files made by our writers.
#include "assets/textures/texture_writers.h"
#include "images/texture.h"
#include "images/texture_files.h"
#include "models/model.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Palette colours whose top ramp entries are 0, 239 and 120.
const uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kGrey = 0x808080;

// Owns whatever texture a loader puts in its material and frees it at scope end. On failure the
// loader must leave the pointer null, which the tests check.
struct Loaded {
    Material material{};
    ~Loaded() { Texture_Free(material.pTexture); }
    Texture* T() const { return material.pTexture; }
};

// Writes the bytes the writer makes from d into the test's own folder, then loads them back. It
// returns the loader's result, which these tests expect to be 1 on success and 0 on failure.
int Load_ATX(const ATX_File_Data& d, Loaded& out) {
    Asset_Write_File("t.atx", ATX_Bytes(d));
    return Texture_Load_ATX("t.atx", &out.material);
}

// Same round trip as Load_ATX, for the ".pic" format.
int Load_PIC(const PIC_File_Data& d, Loaded& out) {
    Asset_Write_File("t.pic", PIC_Bytes(d));
    return Texture_Load_PIC("t.pic", &out.material);
}

// Copies one level of one frame for comparison. The count shrinks as each side halves: level 1 of
// a 4x4 texture has 2*2 = 4 texels.
std::vector<uint16_t> Level(const Texture* t, int frame, int level) {
    size_t n = size_t(t->nWidth >> level) * size_t(t->nHeight >> level);
    const uint16_t* p = t->pFrames[frame].pLevels[level];
    return std::vector<uint16_t>(p, p + n);
}

class TextureFiles : public ::testing::Test {
protected:
    // The folder is entered on construction, so the relative names t.atx and t.pic land in a fresh
    // folder for each test and are removed with it.
    Test_Dir dir;
};

TEST_F(TextureFiles, SmallestATXLoadsWithEveryField) {
    ATX_File_Data d = ATX_Make(2, 2, 1, 1, {kWhite, 0x102030});
    d.frames[0].levels[0] = {1, 0, 0, 1};
    d.frames[0].nDuration = 1234;
    // Loading must still succeed with this byte set to a non-zero value.
    d.byte3 = 0xAB;
    // Pins the writer's smallest file, 32 bytes, so the test covers the least the format allows.
    ASSERT_EQ(ATX_Bytes(d).size(), 32u);
    Loaded t;
    ASSERT_EQ(Load_ATX(d, t), 1);
    const Texture* x = t.T();
    EXPECT_EQ(x->nWidth, 2);
    EXPECT_EQ(x->nHeight, 2);
    EXPECT_EQ(x->nLevels, 1);
    EXPECT_EQ(x->nFrames, 1);
    EXPECT_EQ(x->nRamps, 2);
    EXPECT_EQ(x->pPalette[0].entry[15], 0xEFEFEFu);
    // Ramp 1's top entry is 15/16 of 0x10, 0x20 and 0x30 in each channel.
    EXPECT_EQ(x->pPalette[1].entry[15],
              uint32_t((15 * 0x10 >> 4) << 16 | (15 * 0x20 >> 4) << 8 | (15 * 0x30 >> 4)));
    // For 2x2: maskU is 1, maskV is (2-1)*2 = 2, maskSize is 3 and the shift is 16-1 = 15.
    EXPECT_EQ(x->pMipMaskU[0], 1);
    EXPECT_EQ(x->pMipMaskV[0], 2);
    EXPECT_EQ(x->pMipMaskSize[0], 3);
    EXPECT_EQ(x->pMipShiftV[0], 15);
    EXPECT_EQ(x->pCurFrame, x->pFrames);
    EXPECT_EQ(x->pFrames[0].nDuration, 1234);
    // A single frame's next frame is itself.
    EXPECT_EQ(x->pFrames[0].nNext, 0);
    EXPECT_EQ(x->pFrames[0].nSwitchTime, 0);
    EXPECT_EQ(Level(x, 0, 0), (std::vector<uint16_t>{1, 0, 0, 1}));
}

TEST_F(TextureFiles, ATXFramesLevelsAndSeparators) {
    // 3 frames of 4 x 4 with 3 levels; the separator bytes are "m", which a reader that
    // took them for texels would show.
    ATX_File_Data d = ATX_Make(4, 4, 3, 3, {kBlack, kWhite, kGrey, 0x0000FF});
    d.separator = 'm';
    d.frames[1].nDuration = 65535;
    Loaded t;
    ASSERT_EQ(Load_ATX(d, t), 1);
    const Texture* x = t.T();
    ASSERT_EQ(x->nFrames, 3);
    ASSERT_EQ(x->nLevels, 3);
    for (int f = 0; f < 3; f++) {
        // The frames chain in a ring: 0 to 1, 1 to 2, and 2 back to 0.
        EXPECT_EQ(x->pFrames[f].nNext, (f + 1) % 3);
        EXPECT_EQ(x->pFrames[f].nDuration, d.frames[size_t(f)].nDuration);
        for (int l = 0; l < 3; l++)
            EXPECT_EQ(Level(x, f, l), d.frames[size_t(f)].levels[size_t(l)]) << f << " " << l;
    }
    // The largest 16-bit duration survives loading.
    EXPECT_EQ(x->pFrames[1].nDuration, 65535);
    // Level 1 is 2x2, giving shift 15, and level 2 is 1x1, giving maskU 0.
    EXPECT_EQ(x->pMipShiftV[1], 15);
    EXPECT_EQ(x->pMipMaskU[2], 0);
}

TEST_F(TextureFiles, ATXTwoByteIndices) {
    std::vector<uint32_t> palette(300);
    for (size_t i = 0; i < palette.size(); i++) palette[i] = uint32_t(i * 0x010203);
    // 16, 0 and 9 all read as two-byte indices; values such as 299, 256 and 298 would not fit in
    // one byte.
    for (int16_t size : {16, 0, 9}) {
        ATX_File_Data d = ATX_Make(4, 4, 2, 1, palette);
        d.index_size = size;
        d.frames[0].levels[0] = {299, 256, 1, 0, 255, 298, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        d.frames[0].levels[1] = {297, 0, 1, 2};
        Loaded t;
        ASSERT_EQ(Load_ATX(d, t), 1) << size;
        EXPECT_EQ(Level(t.T(), 0, 0), d.frames[0].levels[0]);
        EXPECT_EQ(Level(t.T(), 0, 1), d.frames[0].levels[1]);
    }
}

TEST_F(TextureFiles, ATXLevelsWithoutTexelsAreNotKept) {
    // 4 x 2 with 4 stored levels: levels 2 and 3 have no texels (1 x 0 and 0 x 0) but
    // their separators still stand in the file, before the next frame.
    ATX_File_Data d = ATX_Make(4, 2, 4, 2, {kBlack, kWhite, kGrey});
    Loaded t;
    ASSERT_EQ(Load_ATX(d, t), 1);
    // Only 4x2 and 2x1 are kept. Reading frame 1 correctly shows that the loader also stepped over
    // the separators of the empty levels.
    EXPECT_EQ(t.T()->nLevels, 2);
    EXPECT_EQ(t.T()->pFrames[1].nDuration, d.frames[1].nDuration);
    EXPECT_EQ(Level(t.T(), 1, 1), d.frames[1].levels[1]);
}

// Level 0 of 4 x 4 over black, white and grey: halving gives white, grey, black, black
// (the averages 239, 119, 0 and 59 against the ramps 0, 239 and 120), and halving that
// gives grey (average 89).
PIC_File_Data Pic_4x4() {
    PIC_File_Data d = PIC_Make(4, 4, {kBlack, kWhite, kGrey}, false, false);
    d.level0 = {1, 1, 1, 1, //
                1, 1, 0, 0, //
                0, 0, 1, 0, //
                0, 0, 0, 0};
    d.level1 = {0, 0, 0, 0}; // stored levels differ from halving
    d.level2 = {1};
    return d;
}

TEST_F(TextureFiles, PICStoredOrHalvedLevels) {
    struct Case {
        const char* name;
        int marker1, marker2;
        size_t cut; // bytes dropped from the end
        std::vector<uint16_t> level1, level2;
    };
    // 'm' marks a stored level; any other byte, or none at all (-1), makes the loader halve
    // instead. When level 1 is stored as all black, a halved level 2 is black; when level 1 is
    // halved to 1, 2, 0, 0, its average of 89 makes level 2 grey.
    const Case cases[] = {
        {"both stored", 'm', 'm', 0, {0, 0, 0, 0}, {1}},
        {"none stored", 'x', -1, 0, {1, 2, 0, 0}, {2}},
        {"marker missing", -1, -1, 0, {1, 2, 0, 0}, {2}},
        {"level 1 stored", 'm', 'q', 0, {0, 0, 0, 0}, {0}},
        {"second marker missing", 'm', -1, 0, {0, 0, 0, 0}, {0}},
    };
    for (const Case& c : cases) {
        PIC_File_Data d = Pic_4x4();
        d.marker1 = c.marker1;
        d.marker2 = c.marker2;
        Loaded t;
        ASSERT_EQ(Load_PIC(d, t), 1) << c.name;
        const Texture* x = t.T();
        EXPECT_EQ(x->nLevels, 3) << c.name;
        EXPECT_EQ(x->nFrames, 1) << c.name;
        EXPECT_EQ(x->nRamps, 3) << c.name;
        EXPECT_EQ(x->pCurFrame, x->pFrames) << c.name;
        EXPECT_EQ(x->pFrames[0].nNext, 0) << c.name;
        EXPECT_EQ(x->pFrames[0].nDuration, 0) << c.name;
        EXPECT_EQ(Level(x, 0, 0), d.level0) << c.name;
        EXPECT_EQ(Level(x, 0, 1), c.level1) << c.name;
        EXPECT_EQ(Level(x, 0, 2), c.level2) << c.name;
        // Level 2 is 1x1, so its shift is 16 - 0 = 16.
        EXPECT_EQ(x->pMipShiftV[2], 16) << c.name;
    }
}

// Every frame and level of a loaded texture has its table of the texels' ramp colours,
// from which each entry of the ramp follows: halved levels add ramps while loading, and
// the tables see them.
TEST_F(TextureFiles, LoadedTexturesHoldEachTexelsRampColour) {
    // Entry k of a ramp built from colour c: k/16 of each channel, truncated.
    const auto entry = [](uint32_t c, uint32_t k) {
        return ((k * (c >> 16 & 255)) >> 4) << 16 | ((k * (c >> 8 & 255)) >> 4) << 8 |
               (k * (c & 255)) >> 4;
    };
    const auto expect_tables = [&](const Texture* x, const char* what) {
        for (int f = 0; f < x->nFrames; f++) {
            ASSERT_NE(x->pFrames[f].pColours, nullptr) << what;
            for (int l = 0; l < x->nLevels; l++) {
                const std::vector<uint16_t> texels = Level(x, f, l);
                for (size_t i = 0; i < texels.size(); i++)
                    for (uint32_t k = 0; k < 16; k++)
                        ASSERT_EQ(entry(x->pFrames[f].pColours[l][i], k),
                                  x->pPalette[texels[i]].entry[k])
                            << what << " frame " << f << " level " << l << " texel " << i;
            }
        }
    };
    Loaded atx;
    ASSERT_EQ(Load_ATX(ATX_Make(4, 4, 3, 3, {kBlack, kWhite, kGrey, 0x0000FF, 0x7F01FE}), atx), 1);
    expect_tables(atx.T(), "atx");
    PIC_File_Data d = Pic_4x4();
    // Level 1 halves to 1, 2, 0, 0 and level 2 to 2. These are all existing ramps, so the palette
    // stays at 3.
    d.marker1 = 'x';
    Loaded pic;
    ASSERT_EQ(Load_PIC(d, pic), 1);
    ASSERT_EQ(pic.T()->nRamps, 3);
    expect_tables(pic.T(), "pic");

    // A texel with no ramp leaves its frame without tables, and a ramp that is not k/16
    // of a colour the whole texture: the drawer then reads the palette itself.
    Texture* x = atx.T();
    // The index nRamps names no ramp.
    x->pFrames[1].pLevels[2][0] = uint16_t(x->nRamps);
    Texture_Build_Colours(x);
    EXPECT_NE(x->pFrames[0].pColours, nullptr);
    // Only the frame that holds that texel loses its tables.
    EXPECT_EQ(x->pFrames[1].pColours, nullptr);
    EXPECT_NE(x->pFrames[2].pColours, nullptr);
    x->pFrames[1].pLevels[2][0] = 0;
    // Flipping one low bit makes ramp 1 no longer k/16 of any colour, so every frame drops its
    // tables.
    x->pPalette[1].entry[3] ^= 1;
    Texture_Build_Colours(x);
    for (int f = 0; f < 3; f++) EXPECT_EQ(x->pFrames[f].pColours, nullptr) << f;
}

TEST_F(TextureFiles, PICTwoByteIndicesAndSmallSides) {
    std::vector<uint32_t> palette(260, kGrey);
    palette[259] = kWhite;
    // Any index size but 8 means two bytes, as in ".atx".
    for (uint16_t size : {16, 0, 9}) {
        PIC_File_Data d = PIC_Make(8, 2, palette, true, true);
        d.index_size = size;
        // 259 is white and 256 to 258 are grey; all of them need more than one byte.
        d.level0.assign(16, 259);
        d.level1 = {258, 257, 256, 0};
        Loaded t;
        ASSERT_EQ(Load_PIC(d, t), 1) << size;
        // 8 x 2 keeps levels 0 and 1 only: level 2 would be 2 x 0.
        EXPECT_EQ(t.T()->nLevels, 2) << size;
        EXPECT_EQ(Level(t.T(), 0, 0), d.level0) << size;
        EXPECT_EQ(Level(t.T(), 0, 1), d.level1) << size;
    }
}

// Small palettes are searched ramp by ramp, large ones through a grid of colour cells;
// both must pick the ramp the texture manager picks, the lowest index of equal distances.
TEST_F(TextureFiles, PICHalvingMatchesTheTextureManager) {
    struct Case {
        const char* name;
        int colours;
        uint32_t (*colour)(std::mt19937&);
    };
    const Case cases[] = {
        {"few colours", 40, [](std::mt19937& r) { return uint32_t(r() & 0xFFFFFF); }},
        {"many colours", 3000, [](std::mt19937& r) { return uint32_t(r() & 0xFFFFFF); }},
        // Channels on a coarse lattice: repeated colours and averages halfway between.
        {"many ties", 6000, [](std::mt19937& r) { return uint32_t(r() & 0xF8F8F8); }},
        // Packed in a few cells of the grid, with some far away.
        {"one cluster", 2000,
         [](std::mt19937& r) {
             return r() % 50 ? uint32_t(0xC8C8C8 + (r() & 0x0F0F0F)) : uint32_t(r() & 0xFFFFFF);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The generator is reseeded with 7 for each case, so the palettes and texels are the same
        // on every run.
        std::mt19937 rng(7);
        std::vector<uint32_t> palette(size_t(c.colours));
        for (uint32_t& colour : palette) colour = c.colour(rng);
        PIC_File_Data d = PIC_Make(64, 32, palette, false, false);
        // Palettes of more than 256 colours need two-byte indices.
        d.index_size = 16;
        for (uint16_t& v : d.level0) v = uint16_t(rng() % palette.size());
        Loaded t;
        ASSERT_EQ(Load_PIC(d, t), 1);
        // Each loaded level must equal Texture_Half_Level applied to the loaded level above it,
        // whichever search the loader used.
        for (int l = 1; l < 3; l++) {
            uint16_t* want = Texture_Half_Level(t.T()->pFrames[0].pLevels[l - 1], 64 >> (l - 1),
                                                32 >> (l - 1), &t.material);
            ASSERT_NE(want, nullptr);
            std::vector<uint16_t> w(want, want + (64 >> l) * (32 >> l));
            std::free(want);
            EXPECT_EQ(Level(t.T(), 0, l), w) << l;
        }
    }
}

// One file per fault; each must fail cleanly and leave no texture.
TEST_F(TextureFiles, MalformedATX) {
    const std::vector<uint32_t> pal = {kBlack, kWhite};
    // Every case starts from a valid 4x4 file with 2 levels, 2 frames and a black-and-white
    // palette, and changes one thing.
    auto base = [&] { return ATX_Make(4, 4, 2, 2, pal); };
    struct Case {
        const char* name;
        ATX_File_Data d;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, auto change) {
        ATX_File_Data d = base();
        change(d);
        cases.push_back({name, d});
    };
    add("magic ATX", [](ATX_File_Data& d) { d.magic[2] = 'X'; });
    add("magic AXx", [](ATX_File_Data& d) { d.magic[1] = 'X'; });
    add("version 21", [](ATX_File_Data& d) { d.version = 21; });
    add("palette 0", [](ATX_File_Data& d) { d.palette_count = 0, d.palette.clear(); });
    add("palette -1", [](ATX_File_Data& d) { d.palette_count = -1; });
    add("levels 0", [](ATX_File_Data& d) { d.level_count = 0; });
    add("levels -1", [](ATX_File_Data& d) { d.level_count = -1; });
    add("frames 0", [](ATX_File_Data& d) { d.frame_count = 0; });
    add("width 0", [](ATX_File_Data& d) { d.width = 0; });
    add("height -4", [](ATX_File_Data& d) { d.height = -4; });
    // Index 2 is one past the end of the two-colour palette.
    add("index past palette", [](ATX_File_Data& d) { d.frames[1].levels[1][3] = 2; });
    add("two-byte index past palette", [](ATX_File_Data& d) {
        d.index_size = 16;
        d.frames[1].levels[1][3] = 2;
    });
    add("huge counts, small body",
        [](ATX_File_Data& d) { d.width = d.height = d.frame_count = d.level_count = 32767; });
    add("huge palette", [](ATX_File_Data& d) { d.palette_count = 32767; });
    // truncate keeps only that many leading bytes, so the file ends inside the part the case
    // names.
    add("header cut", [](ATX_File_Data& d) { d.truncate = 17; });
    add("palette cut", [](ATX_File_Data& d) { d.truncate = 22; });
    add("last texel cut", [](ATX_File_Data& d) { d.truncate = ATX_Bytes(d).size() - 1; });
    add("empty file", [](ATX_File_Data& d) { d.truncate = 0; });
    for (const Case& c : cases) {
        Loaded t;
        // A non-null pointer, so the check below proves that the loader writes null on failure
        // rather than leaving the field as it was.
        t.material.pTexture = reinterpret_cast<Texture*>(&t); // must be replaced
        EXPECT_EQ(Load_ATX(c.d, t), 0) << c.name;
        EXPECT_EQ(t.T(), nullptr) << c.name;
    }
    Loaded missing;
    // A missing file fails in the same way.
    EXPECT_EQ(Texture_Load_ATX("none.atx", &missing.material), 0);
    EXPECT_EQ(missing.T(), nullptr);
}

TEST_F(TextureFiles, MalformedPIC) {
    struct Case {
        const char* name;
        PIC_File_Data d;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, auto change) {
        PIC_File_Data d = Pic_4x4();
        // Both levels are marked as stored, so the cuts below fall inside stored levels.
        d.marker1 = d.marker2 = 'm';
        change(d);
        cases.push_back({name, d});
    };
    add("magic tX", [](PIC_File_Data& d) { d.magic[1] = 'X'; });
    add("character 1", [](PIC_File_Data& d) { d.zero = '1'; });
    add("width 0", [](PIC_File_Data& d) { d.width = 0; });
    add("height 0", [](PIC_File_Data& d) { d.height = 0; });
    add("palette 0", [](PIC_File_Data& d) { d.palette_count = 0, d.palette.clear(); });
    add("index past palette", [](PIC_File_Data& d) { d.level0[5] = 3; });
    add("stored level 1 past palette", [](PIC_File_Data& d) { d.level1[0] = 7; });
    add("stored level 2 past palette", [](PIC_File_Data& d) { d.level2[0] = 3; });
    // Sides far beyond the bytes present must be refused.
    add("huge sides, small body", [](PIC_File_Data& d) { d.width = d.height = 65535; });
    add("huge palette", [](PIC_File_Data& d) { d.palette_count = 65535; });
    add("header cut", [](PIC_File_Data& d) { d.truncate = 10; });
    add("level 0 cut", [](PIC_File_Data& d) { d.truncate = 11 + 12 + 15; });
    add("level 1 cut", [](PIC_File_Data& d) { d.truncate = 11 + 12 + 16 + 1 + 3; });
    add("level 2 cut", [](PIC_File_Data& d) { d.truncate = 11 + 12 + 16 + 1 + 4 + 1; });
    add("two-byte level 1 cut", [](PIC_File_Data& d) {
        d.index_size = 16;
        // Two-byte indices double the size of each level, so the cut falls at a later byte.
        d.truncate = 11 + 12 + 32 + 1 + 7;
    });
    for (const Case& c : cases) {
        Loaded t;
        EXPECT_EQ(Load_PIC(c.d, t), 0) << c.name;
        EXPECT_EQ(t.T(), nullptr) << c.name;
    }
}

TEST_F(TextureFiles, RawMapIsTransposedAndQuartered) {
    std::string bytes(65536, '\0');
    // Byte 256a+b holds 7b+a mod 256 and its transposed partner holds 7a+b, so they differ for the
    // pairs checked below; for example a=0, b=3 gives 21 against 3.
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = char((i * 7 + i / 256) & 255);
    // Bytes past the first 65536 are ignored.
    Asset_Write_File("map.raw", bytes + "tail");
    int* map = Texture_Load_Raw_Map("map.raw");
    ASSERT_NE(map, nullptr);
    for (int a : {0, 1, 200, 255})
        for (int b : {0, 3, 128, 255})
            EXPECT_EQ(map[256 * b + a], uint8_t(bytes[size_t(256 * a + b)]) >> 2);
    std::free(map);
    Asset_Write_File("short.raw", bytes.substr(0, 65535));
    // A file one byte short of 65536 is refused, and so is a missing file.
    EXPECT_EQ(Texture_Load_Raw_Map("short.raw"), nullptr);
    EXPECT_EQ(Texture_Load_Raw_Map("none.raw"), nullptr);
}

} // namespace
