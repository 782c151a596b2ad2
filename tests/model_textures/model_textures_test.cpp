// Loading a model's textures with its progress screens, and the frame switching.
#include "assets/textures/texture_writers.h"
#include "common/clock_testing.h"
#include "display/display.h"
#include "display/font.h"
#include "images/texture.h"
#include "models/model.h"
#include "models/model_textures.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The display and the font are replaced for these tests: every screen presented is
// recorded with the texts printed on it.
namespace {

// One recorded Font_Print call: its text and position.
struct Text {
    std::string text;
    int x, y;
};
// One recorded DD_Flip: cleared is true only when every pixel of the frame was zero at the flip.
struct Screen {
    bool cleared;
    std::vector<Text> texts;
};

// The fake back buffer, refilled with a nonzero pattern on each successful lock. A screen then
// counts as cleared only if the code under test zeroed all of it.
std::vector<uint32_t> frame;
std::vector<Screen> screens;
std::vector<Text> pending;
// How many of the coming DD_Lock calls fail; each failure uses up one.
int lock_failures = 0;

} // namespace

// DD_Lock fails while failures remain. Otherwise it sizes the frame from the current texture
// screen size and drops texts left from an earlier screen.
int DD_Lock(uint32_t** out) {
    if (lock_failures > 0) {
        lock_failures--;
        return 0;
    }
    frame.assign(size_t(nTexScreenWidth) * size_t(nTexScreenHeight), 0x12345678u);
    pending.clear();
    *out = frame.data();
    return 1;
}

HRESULT DD_Flip() {
    bool cleared = true;
    // One nonzero pixel makes cleared false; a 0 x 0 frame has no pixels, so it stays true.
    for (uint32_t p : frame) cleared = cleared && p == 0;
    screens.push_back({cleared, pending});
    return 0;
}

void Font_Print(const char* text, int x, int y, uint32_t* target) {
    // Text must go into the locked frame. It is queued until the next flip records it.
    EXPECT_EQ(target, frame.data());
    pending.push_back({text, x, y});
}

namespace {

class ModelTextures : public ::testing::Test {
protected:
    Test_Dir dir;
    std::vector<std::string> names;
    // The vector backs model.pMaterials; Make reassigns it and then points the model at the new
    // storage.
    std::vector<Material> materials;
    Model model{};

    void SetUp() override {
        screens.clear();
        lock_failures = 0;
        Texture_Manager_Init(640, 480);
    }
    void TearDown() override {
        for (Material& m : materials) Texture_Free(m.pTexture);
    }
    // Materials named m0, m1, ... each with a valid ".atx" unless listed as missing.
    void Make(int n, std::vector<int> missing = {}) {
        std::filesystem::create_directories("Textures");
        // Textures from an earlier Make are freed before assign discards the records that hold
        // them.
        for (Material& m : materials) Texture_Free(m.pTexture);
        names.clear();
        materials.assign(size_t(n), Material{});
        for (int i = 0; i < n; i++) names.push_back(std::string(1, 'm').append(std::to_string(i)));
        // szName points into names, so every name is pushed before any pointer is taken. Growing
        // the vector later would move short strings' storage.
        for (int i = 0; i < n; i++) {
            materials[size_t(i)].szName = names[size_t(i)].data();
            bool skip = false;
            for (int k : missing) skip = skip || k == i;
            // The loaded texture has one level and two frames, as PicFirstThenAtx checks for its
            // fallback.
            if (!skip)
                Asset_Write_File(std::string("Textures/").append(names[size_t(i)]).append(".atx"),
                                 ATX_Bytes(ATX_Make(4, 4, 1, 2, {0, 0xFFFFFF})));
        }
        model.nMaterials = n;
        model.pMaterials = materials.data();
    }
    // Counts the filled positions of the progress bar.
    static int Dots(const std::string& bar) {
        int n = 0;
        for (char c : bar) n += c == '.';
        return n;
    }
};

TEST_F(ModelTextures, ProgressScreensAt640) {
    Make(4);
    ASSERT_EQ(Texture_Load_Materials_Progress(&model, "Textures\\", "Loading textures"), 1);
    ASSERT_EQ(screens.size(), 5u);
    // One screen per material plus a final one. Material i's screen shows 12 x (i - 1) dots (none
    // for the first two); only the final screen is full, with all 48 dots.
    const int dots[] = {0, 0, 12, 24, 48};
    for (size_t i = 0; i < screens.size(); i++) {
        const Screen& s = screens[i];
        EXPECT_TRUE(s.cleared);
        ASSERT_EQ(s.texts.size(), 2u);
        const std::string& bar = s.texts[0].text;
        // At 640 the bar is two brackets around 48 positions; empty positions are spaces, so the
        // first space is at 1 + dots.
        ASSERT_EQ(bar.size(), 50u);
        EXPECT_EQ(bar.front(), '[');
        EXPECT_EQ(bar.back(), ']');
        EXPECT_EQ(Dots(bar), dots[i]) << i;
        EXPECT_EQ(bar.find(' '), dots[i] < 48 ? size_t(1 + dots[i]) : std::string::npos);
        EXPECT_EQ(s.texts[0].x, 45);
        // 400 is the height minus 80; the caption's 430 is the height minus 50, as in the cases
        // below.
        EXPECT_EQ(s.texts[0].y, 400);
        EXPECT_EQ(s.texts[1].text, "Loading textures");
        EXPECT_EQ(s.texts[1].x, 232);
        EXPECT_EQ(s.texts[1].y, 430);
    }
    for (const Material& m : materials) {
        ASSERT_NE(m.pTexture, nullptr);
        EXPECT_EQ(m.pTexture->nFrames, 2);
    }
}

TEST_F(ModelTextures, BarAndCaptionAtOtherWidths) {
    struct Case {
        int width, height;
        const char* caption;
        size_t bar_length;
        int bar_x;
        int caption_x; // -1: not drawn
    };
    // With a null caption a second text is still printed, at x 160, half of 320. At 60 and 0 wide
    // the bar is only its two brackets and the caption is not drawn.
    const Case cases[] = {
        {320, 200, "Loading textures", 21, 44, 72},
        {320, 200, nullptr, 21, 44, 160},
        // Narrower than the bar's two brackets need, and a caption wider than the screen.
        {60, 40, "Loading textures", 2, 19, -1},
        {0, 0, "x", 2, -11, -1},
        {4000, 100, "Loading textures", 356, 42, 1912},
    };
    for (const Case& c : cases) {
        screens.clear();
        Texture_Manager_Init(c.width, c.height);
        Model empty{};
        // A model without materials gives just the final, full screen.
        ASSERT_EQ(Texture_Load_Materials_Progress(&empty, "Textures\\", c.caption), 1);
        ASSERT_EQ(screens.size(), 1u) << c.width;
        const Screen& s = screens[0];
        ASSERT_EQ(s.texts.size(), c.caption_x < 0 ? 1u : 2u) << c.width;
        EXPECT_EQ(s.texts[0].text.size(), c.bar_length) << c.width;
        EXPECT_EQ(Dots(s.texts[0].text), int(c.bar_length) - 2) << c.width;
        EXPECT_EQ(s.texts[0].x, c.bar_x) << c.width;
        EXPECT_EQ(s.texts[0].y, c.height - 80) << c.width;
        if (c.caption_x >= 0) {
            EXPECT_EQ(s.texts[1].x, c.caption_x) << c.width;
            EXPECT_EQ(s.texts[1].y, c.height - 50) << c.width;
        }
    }
}

TEST_F(ModelTextures, PicFirstThenAtx) {
    Make(2);
    // m0: a valid ".pic" beside its ".atx" wins; m1: a broken ".pic" falls back.
    Asset_Write_File("Textures/m0.pic", PIC_Bytes(PIC_Make(4, 4, {0, 0xFFFFFF}, true, true)));
    PIC_File_Data bad = PIC_Make(4, 4, {0, 0xFFFFFF}, true, true);
    // A damaged magic makes the .pic unusable, so m1 falls back to its .atx.
    bad.magic[0] = 'T';
    Asset_Write_File("Textures/m1.pic", PIC_Bytes(bad));
    ASSERT_EQ(Texture_Load_Materials(&model, "Textures\\"), 1);
    // The .pic gives 3 levels and 1 frame; the .atx fallback gives 1 level and 2 frames. The plain
    // loader draws no screens.
    EXPECT_EQ(materials[0].pTexture->nLevels, 3);
    EXPECT_EQ(materials[0].pTexture->nFrames, 1);
    EXPECT_EQ(materials[1].pTexture->nLevels, 1);
    EXPECT_EQ(materials[1].pTexture->nFrames, 2);
    EXPECT_TRUE(screens.empty());
}

TEST_F(ModelTextures, StopsAtTheFirstMaterialWithoutTexture) {
    Make(3, {1});
    Texture untouched{};
    materials[2].pTexture = &untouched;
    EXPECT_EQ(Texture_Load_Materials_Progress(&model, "Textures\\", "Loading textures"), 0);
    EXPECT_NE(materials[0].pTexture, nullptr);
    EXPECT_EQ(materials[1].pTexture, nullptr);
    EXPECT_EQ(materials[2].pTexture, &untouched);
    EXPECT_EQ(screens.size(), 2u); // none for the third material, no final screen
    materials[2].pTexture = nullptr;

    Make(3, {1});
    // The plain loader stops at the same material, so material 2 stays null.
    EXPECT_EQ(Texture_Load_Materials(&model, "Textures\\"), 0);
    EXPECT_EQ(materials[1].pTexture, nullptr);
    EXPECT_EQ(materials[2].pTexture, nullptr);

    Make(1);
    // A material without a name also fails the load.
    materials[0].szName = nullptr;
    EXPECT_EQ(Texture_Load_Materials(&model, "Textures\\"), 0);
}

TEST_F(ModelTextures, FailedLockDrawsNothingButLoads) {
    Make(2);
    // More failures than the load can use up, so every lock fails and no screen is flipped.
    lock_failures = 100;
    EXPECT_EQ(Texture_Load_Materials_Progress(&model, "Textures\\", "Loading textures"), 1);
    EXPECT_TRUE(screens.empty());
    EXPECT_NE(materials[1].pTexture, nullptr);
}

TEST_F(ModelTextures, AnimateFollowsTheDisplayTimes) {
    Make(1);
    ATX_File_Data d = ATX_Make(2, 2, 1, 3, {0, 0xFFFFFF});
    // Three frames, each 100 ms.
    for (ATX_Frame_Data& f : d.frames) f.nDuration = 100;
    Asset_Write_File("Textures/m0.atx", ATX_Bytes(d));
    ASSERT_EQ(Texture_Load_Materials(&model, "Textures\\"), 1);
    Texture* t = materials[0].pTexture;
    // Frame 0 became current at time 0; it is shown more than 100 ms.
    std::vector<std::pair<uint32_t, int>> changes;
    int last = 0;
    // In 10 ms steps each frame switches at the first step more than 100 ms after it became
    // current: 110, 220 and 330.
    for (uint32_t now = 0; now <= 400; now += 10) {
        Clock_Set_Fake(now);
        Texture_Animate(&model);
        int cur = int(t->pCurFrame - t->pFrames);
        if (cur != last) changes.push_back({now, cur});
        last = cur;
    }
    // Stops the fake time so later tests see the real clock.
    Clock_Clear_Fake();
    std::vector<std::pair<uint32_t, int>> want = {{110, 1}, {220, 2}, {330, 0}};
    EXPECT_EQ(changes, want);
    // Frame 0 records 330, the time it became current again.
    EXPECT_EQ(t->pFrames[0].nSwitchTime, 330);
}

} // namespace
