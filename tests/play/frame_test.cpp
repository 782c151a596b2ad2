// The in-game frame: the HUD's layout, the fades and the end of a level they bring, and
// which meshes and objects the world drawing hands to the rasteriser.
#include "assets/images/image_writers.h"
#include "assets/particles/flare.h"
#include "assets/particles/particles_ini.h"
#include "assets/textures/texture_writers.h"
#include "common/clock.h"
#include "common/clock_testing.h"
#include "display/font.h"
#include "display/font_testing.h"
#include "game/frame.h"
#include "game/game.h"
#include "game/player.h"
#include "images/image.h"
#include "images/screen.h"
#include "images/texture_files.h"
#include "particles/particles.h"
#include "render/raster.h"
#include "render/sbuffer.h"
#include "render/scan_testing.h"
#include "render/span.h"
#include "tests/play/play_world.h"
#include "tests/support/clock_starts.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Three rows of three open cells, the level the fade and light fixtures install.
const std::vector<std::string> kOpen = {"...", "...", "..."};

// Fills the image row by row, pixel (x, y) at y * w + x; the caller frees it.
Image* Image_Of(int w, int h, uint32_t (*pixel)(int x, int y)) {
    Image* image = Image_Create(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) image->pPixels[y * w + x] = pixel(x, y);
    return image;
}

class HUD : public ::testing::Test {
protected:
    // Frees the six HUD images and nulls each pointer, so the next case's Set_Up and any later
    // HUD_Draw start without them; the DigitsAndSlots test calls this once per case, and gtest
    // calls it once more at the end.
    void TearDown() override {
        for (Image** image :
             {&pBigFont, &pBigFontMask, &pInv, &pInvMask, &pBigFontBlend, &pInvBlend}) {
            Image_Free(*image);
            *image = nullptr;
        }
        Font_Free();
    }
    // The HUD images at their start-up sizes for the screen, every column its own colour
    // and the masks varying, with their premultiplied copies or without, and a font whose
    // glyphs are drawn.
    void Set_Up(int w, int h, bool premultiplied) {
        Screen.nWidth = w;
        Screen.nHeight = h;
        auto colour = [](int x, int y) { return (uint32_t)(x * 0x010203 + y * 0x000100 + 0x10); };
        auto mask = [](int x, int y) { return (uint32_t)((x * 7 + y * 3) & 255); };
        // The strip widths divide into the cells the cases expect: at 640 the digit strip is 540
        // wide, ten digits of 54, and the slot strip 256, four slots of 64; at 320 they are 270
        // (27 each) and 128 (32 each); both strips are a fifth of the screen high, 96 or 40.
        pBigFont = Image_Of((int)(w * 0.84375f), (int)(h * 0.2f), colour);
        pBigFontMask = Image_Of(pBigFont->nWidth, pBigFont->nHeight, mask);
        pInv = Image_Of((int)(w * 0.4f), (int)(h * 0.2f), colour);
        pInvMask = Image_Of(pInv->nWidth, pInv->nHeight, mask);
        // Without premultiplying, the blend pointers stay null after TearDown; both ways must give
        // the same frame.
        if (premultiplied) {
            pBigFontBlend = Image_Premultiply(pBigFont, pBigFontMask);
            pInvBlend = Image_Premultiply(pInv, pInvMask);
        }
        // The font's glyph pixels are copied into an image and installed for this screen size, so
        // Font_Print_Add can draw the count labels.
        Pixels font = Font_Pixels();
        Image* glyphs = Image_Create(font.width, font.height);
        std::copy(font.data.begin(), font.data.end(), glyphs->pPixels);
        Font_Install(glyphs, w, h);
    }
};

// g is the digit's cell in the digit strip, x its left edge on screen.
struct Digit {
    int g, x;
};
// i is the slot's cell in the inventory strip and x its left edge; text is the count label printed
// at text_x.
struct Slot {
    int i, x;
    const char* text;
    int text_x;
};

// Health is written right-aligned into three places: 100 takes all three, 42 the last two and 7
// only the third, and anything below 1 shows a single 0. Only nonzero inventory entries get a
// slot, negative ones included; slots 0 and 1 stand at the left and 2 and 3 at the right. The
// label row lies one strip height below the strip's top: 360 + 96 = 456, and 150 + 40 = 190.
TEST_F(HUD, DigitsAndSlotsStandWhereTheLayoutPutsThem) {
    struct Case {
        const char* what;
        int w, h, health, inventory[4];
        std::vector<Digit> digits;
        int digit_w, digit_y;
        std::vector<Slot> slots;
        int slot_w, slot_y, text_y;
    } cases[] = {
        {"full health, every slot",
         640,
         480,
         100,
         {1, 2, 3, -5},
         {{1, 239}, {0, 293}, {0, 346}},
         54,
         360,
         {{0, 10, "1", 37}, {1, 84, "2", 111}, {2, 492, "3", 519}, {3, 566, "-5", 587}},
         64,
         360,
         456},
        {"one digit in the third place, no slots",
         640,
         480,
         7,
         {0, 0, 0, 0},
         {{7, 346}},
         54,
         360,
         {},
         64,
         360,
         456},
        {"below 1 shows a single 0",
         640,
         480,
         -20,
         {0, 0, 0, 0},
         {{0, 346}},
         54,
         360,
         {},
         64,
         360,
         456},
        {"two digits, the points only",
         640,
         480,
         42,
         {0, 0, 0, 12},
         {{4, 293}, {2, 346}},
         54,
         360,
         {{3, 566, "12", 587}},
         64,
         360,
         456},
        {"a small screen",
         320,
         200,
         89,
         {0, 10, 0, 0},
         {{8, 146}, {9, 173}},
         27,
         150,
         {{1, 52, "10", 57}},
         32,
         150,
         190},
    };
    // The images blended by their masks, as the expected frame is, and through their
    // premultiplied copies.
    for (bool premultiplied : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(premultiplied ? "premultiplied" : "by the masks");
            Set_Up(c.w, c.h, premultiplied);
            nHealth = c.health;
            std::copy(std::begin(c.inventory), std::end(c.inventory), Inventory);
            // Both frames start from the same background; want is built with the same blend and
            // print calls, so the test checks where things are drawn, not how they blend.
            std::vector<uint32_t> frame(size_t(c.w * c.h), 0x00203040), want = frame;
            HUD_Draw(frame.data());
            for (const Digit& d : c.digits)
                Image_Blend_Masked(want.data(), d.x, c.digit_y, pBigFont, pBigFontMask,
                                   d.g * c.digit_w, 0, c.digit_w, pBigFont->nHeight);
            for (const Slot& s : c.slots) {
                Image_Blend_Masked(want.data(), s.x, c.slot_y, pInv, pInvMask, s.i * c.slot_w, 0,
                                   c.slot_w, pInv->nHeight);
                Font_Print_Add(s.text, s.text_x, c.text_y, want.data());
            }
            // EXPECT_TRUE on == keeps a failure from printing two whole frames.
            EXPECT_TRUE(frame == want);
            TearDown();
        }
}

// With the images not set up, HUD_Draw must leave every pixel as it was, though health and a slot
// are set.
TEST_F(HUD, WithoutItsImagesNothingIsDrawn) {
    Screen.nWidth = 64;
    Screen.nHeight = 48;
    nHealth = 100;
    Inventory[3] = 5;
    std::vector<uint32_t> frame(64 * 48, 0x123456);
    HUD_Draw(frame.data());
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0x123456u), 64 * 48);
}

class Fade : public Play_Level {
protected:
    static constexpr int W = 32, H = 8;
    std::vector<uint32_t> frame;
    void SetUp() override {
        Install(kOpen, 1, 1);
        Screen.nWidth = W;
        Screen.nHeight = H;
        // Game state, since a fade is meant to end the level only during play.
        GameState = STATE_GAME;
    }
    // A frame of the colour, drawn at the time.
    uint32_t Draw_At(uint32_t colour, uint32_t ms) {
        frame.assign(W * H, colour);
        Clock_Set_Fake(ms);
        Game_Draw_Frame(frame.data());
        for (uint32_t p : frame) EXPECT_EQ(p, frame[0]);
        return frame[0];
    }
};

// The death rows fit channel × d / 256, with d starting at 255: 200 gives 199 at 0 ms and 100 at
// 2500 ms. Exit instead moves the channels towards 0xFE. Alpha always comes out 0.
TEST_F(Fade, ChannelsFollowTheClock) {
    struct Case {
        int mode, elapsed;
        uint32_t in, out;
    } cases[] = {
        {FADE_NONE, 0, 0xFFC86432, 0xFFC86432}, // no fade: the frame as drawn
        {FADE_DEATH, 0, 0x00C86432, 0x00C76331},
        {FADE_DEATH, 2500, 0xFFC86432, 0x00643219},
        {FADE_DEATH, 5000, 0x00FFFFFF, 0x00000000},
        {FADE_DEATH, 9000, 0x00FFFFFF, 0},
        {FADE_DEATH, -100, 0x00FFFFFF, 0x00FEFEFE}, // d held at 255
        {FADE_EXIT, 0, 0x00C86432, 0x00C76331},
        {FADE_EXIT, 2500, 0x00C80000, 0x00E27E7E},
        {FADE_EXIT, 5000, 0x00000000, 0x00FEFEFE},
        {FADE_EXIT, 5000, 0xFFFFFFFF, 0x00FEFEFE},
        {FADE_EXIT, 1234, 0x00FFFFFF, 0x00FDFDFD}, // never above 254
        // Resumed after a pause of hours: over, whatever the product of the time.
        {FADE_DEATH, 9000000, 0x00FFFFFF, 0},
        {FADE_EXIT, 9000000, 0x00000000, 0x00FEFEFE},
    };
    // The same from clock starts on either side of the wrap.
    for (uint32_t start : kClockStarts) {
        for (const Case& c : cases) {
            nFadeMode = c.mode;
            // Stored as int while the clock is uint32_t, so the starts on either side of the wrap
            // check that the elapsed time still comes out right.
            nFadeStart = (int)start;
            EXPECT_EQ(Draw_At(c.in, start + (uint32_t)c.elapsed), c.out)
                << c.mode << " " << c.elapsed << " from " << start;
        }
    }
}

TEST_F(Fade, TheLevelEndsAtTheFirstFrameAfterFiveSeconds) {
    for (uint32_t start : kClockStarts) {
        for (int mode : {FADE_DEATH, FADE_EXIT}) {
            SCOPED_TRACE(start);
            GameState = STATE_GAME;
            nFadeMode = mode;
            nFadeStart = (int)start;
            // At exactly 5000 ms the level goes on.
            Draw_At(0x808080, start + 5000);
            EXPECT_EQ(GameState, STATE_GAME);
            // Still faded in this frame.
            EXPECT_EQ(Draw_At(0x808080, start + 5001), mode == FADE_DEATH ? 0u : 0x00FEFEFEu);
            EXPECT_EQ(GameState, STATE_LEVEL_END);
        }
    }
    nFadeMode = FADE_NONE;
    GameState = STATE_GAME;
    // Without a fade, no time, however long, ends the level.
    Draw_At(0x808080, 100000);
    EXPECT_EQ(GameState, STATE_GAME);
}

TEST_F(Fade, APauseKeepsTheFadeRunningByTheClock) {
    nFadeMode = FADE_DEATH;
    nFadeStart = 1000;
    // 38 is the Up arrow's virtual-key code; the test expects a held key to stay held through the
    // pause.
    KeyState[38] = 1;
    EXPECT_EQ(Draw_At(0xC8C8C8, 1000), 0x00C7C7C7u);
    Game_Pause();
    EXPECT_EQ(GameState, STATE_MENU);
    EXPECT_EQ(nFadeMode, FADE_DEATH);
    EXPECT_EQ(nFadeStart, 1000);
    EXPECT_EQ(KeyState[38], 1);
    EXPECT_EQ(bLevelLoaded, 1);
    // Resumed 2500 ms later: half way.
    GameState = STATE_GAME;
    // Half way: 200 becomes 100, and alpha drops to 0 as before the pause.
    EXPECT_EQ(Draw_At(0xC8C8C8, 3500), 0x00646464u);
}

// Which materials reached the rasteriser: one material per mesh, each mesh a square
// side by side in front of the player.
class World_Drawing : public Play_Level {
protected:
    static constexpr int W = 320, H = 200, kMaterials = 5;
    Test_Dir dir;
    std::set<int> drawn;
    Model* object_model = nullptr;

    void SetUp() override {
        ASSERT_EQ(Raster_Init(W, H, 0), 1);
        // Every span the rasteriser sends goes to Catch, which records its material.
        Raster_Set_Span_Sink(&Catch, this);
    }
    void TearDown() override {
        // The sink is cleared before the level and the rasteriser are freed, so no span reaches a
        // fixture being torn down.
        Raster_Set_Span_Sink(nullptr, nullptr);
        Play_Level::TearDown();
        Raster_Free();
    }
    static void Catch(Span* span, int, void* user) {
        auto* self = static_cast<World_Drawing*>(user);
        // The material's index comes from its pointer's offset in the world's material array.
        self->drawn.insert(int(span->pMaterial - pWorld->pMaterials));
    }

    // A square of material m at x offset dx, 100 units in front of (px, pz).
    static void Square(Mesh* mesh, int m, float px, float pz, float dx) {
        mesh->nVertices = 4;
        mesh->pVertices = Model_Create_Vertices(4);
        const float corners[4][2] = {{-8, -58}, {-8, -42}, {8, -42}, {8, -58}};
        for (int k = 0; k < 4; k++) {
            Vertex& v = mesh->pVertices[k];
            v.fX = px + dx + corners[k][0];
            v.fY = corners[k][1];
            v.fZ = pz + 100;
            v.fR = v.fG = v.fB = 255;
        }
        mesh->nFaces = 2;
        mesh->pFaces = Model_Create_Faces(2);
        const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int f = 0; f < 2; f++) {
            mesh->pFaces[f].nMaterial = m;
            for (int k = 0; k < 3; k++) mesh->pFaces[f].pVertex[k] = &mesh->pVertices[order[f][k]];
        }
        Matrix_Identity(&mesh->mMatrix);
    }
    // Cells 0, 1, 2 of a row get materials 0, 1, 2; an object in cell 1 material 3.
    void Build(const std::vector<std::string>& rows, float px, float pz) {
        Install(rows);
        Put_Player(px, pz);
        // Five materials that all load the same 8 by 8 white texture; material 4 is never used by
        // any mesh.
        pWorld->nMaterials = kMaterials;
        pWorld->pMaterials = (Material*)calloc(kMaterials, sizeof(Material));
        Asset_Write_File("t.atx", ATX_Bytes(ATX_Make(8, 8, 1, 1, {0xFFFFFF})));
        for (int m = 0; m < kMaterials; m++)
            ASSERT_EQ(Texture_Load_ATX("t.atx", &pWorld->pMaterials[m]), 1);
        // The three meshes sit at offsets -60, -30 and 0, and the object's square at +40, all
        // relative to the player, so each Build leaves them in front of it.
        for (int i = 0; i < 3; i++) Square(&pWorld->pMeshes[i], i, px, pz, -60.0f + 30 * i);
        Object* o = Place(1, 0, ANIM_NONE, {Play_Model{}});
        Mesh* shown = &o->pShownModel->pMeshes[0];
        // Place built the object's mesh; its vertex and face arrays are freed before Square gives
        // it new ones.
        free(shown->pVertices);
        free(shown->pFaces);
        Square(shown, 3, px, pz, 40);
        // Cell 0 sees cells 0 and 1 only.
        pLevel->pSectors[0].PVS_Num = 2;
    }
    std::set<int> Draw() {
        drawn.clear();
        World_Draw();
        return drawn;
    }
};

TEST_F(World_Drawing, ThePVSOfThePlayersCellDecides) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        float x;
        std::set<int> want;
    } cases[] = {
        {"the cell and its PVS, then the object", {"..."}, 0, {0, 1, 3}},
        {"x = -60 is column 0", {"..."}, -60, {0, 1, 3}},
        {"x = 50 is column 0", {"..."}, 50, {0, 1, 3}},
        {"x = 150 is column 1, which sees all", {"..."}, 150, {0, 1, 2, 3}},
        {"outside the grid every mesh and no object", {"..."}, -160, {0, 1, 2}},
        {"past its far end too", {"..."}, 251, {0, 1, 2}},
        {"in a solid cell every mesh and no object", {".#."}, 100, {0, 1, 2}},
    };
    // Cell 0's PVS is cut to cells 0 and 1, so from column 0 meshes 0 and 1 and the object show;
    // column 1 sees every mesh. Outside the grid or in a solid cell every mesh is drawn but not
    // the object. Level_Unload clears each case's level before the next Build.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.rows, c.x, 0);
        EXPECT_EQ(Draw(), c.want);
        Level_Unload();
    }
}

TEST_F(World_Drawing, APickedUpObjectIsNotDrawn) {
    Build({"..."}, 0, 0);
    pWorld->pObjects[0].Animation = ANIM_PICKED;
    // Only the object's material 3 drops out.
    EXPECT_EQ(Draw(), (std::set<int>{0, 1}));
}

// The light particles of the objects in sight: updated before the world is drawn and
// drawn after it, unless the object is gone or has no light.
class Object_Lights : public Play_Level {
protected:
    static constexpr int W = 320, H = 200;
    Test_Dir dir;
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H, 0);

    void SetUp() override {
        Clock_Set_Fake(1000);
        ASSERT_EQ(Raster_Init(W, H, 0), 1);
        // A flare texture and a one-emitter particle file are written into the test directory, and
        // the particle system reads them at init.
        Flare_Write("Flare.atx", 16, 0xFFC080);
        Particles_Ini ini;
        ini.emitters.resize(1);
        ini.emitters[0].Size_Min = "40";
        ASSERT_EQ(Particles_Ini_Write("Particles.ini", ini), 1);
        ASSERT_EQ(Particles_Init("Particles.ini"), 1);
        Install(kOpen, 1, 0);
        Screen.nWidth = W;
        Screen.nHeight = H;
    }
    void TearDown() override {
        Play_Level::TearDown();
        Particles_Free();
        Raster_Free();
    }
    // An object in (1, 2), two cells ahead of the player, with a live system there.
    Object* Lit(int light, int animation) {
        Object* o = Place(1, 2, animation, {Play_Model{}}, 0, light);
        Matrix at;
        Matrix_Identity(&at);
        Matrix_Translate(&at, 100, -50, 200);
        // The system stands at (100, -50, 200), which Lit places two cells ahead of the player.
        o->nParticleSystem = Particles_Create_System(1, &at, 0, 1, 0);
        EXPECT_GE(o->nParticleSystem, 0);
        return o;
    }
    // Whether a frame 200 ms later updated the system and drew any of its particles.
    std::pair<bool, bool> Frame(const Object* o) {
        Clock_Advance_Fake(200);
        SBuffer_Clear();
        Objects_Update_Particles();
        // The system counts as updated in this frame when its last update equals the current
        // clock.
        bool updated = pLiveSystems[o->nParticleSystem].nLastUpdate == (int)Clock_Ms();
        std::fill(frame.begin(), frame.end(), 0);
        Objects_Draw_Particles(frame.data());
        // The frame was cleared to 0, so any other pixel is a drawn particle.
        bool drawn = std::count(frame.begin(), frame.end(), 0u) != W * H;
        return {updated, drawn};
    }
};

TEST_F(Object_Lights, OnlyLitObjectsStillInTheWorldSpark) {
    struct Case {
        const char* what;
        int light, animation;
        float player_x;
        bool updated, drawn;
    } cases[] = {
        {"a torch in sight", LIGHT_TORCH, ANIM_NONE, 100, true, true},
        {"a picked-up one", LIGHT_TORCH, ANIM_PICKED, 100, false, false},
        {"an object without a light", LIGHT_NONE, ANIM_NONE, 100, false, false},
        {"seen from outside the grid", LIGHT_TORCH, ANIM_NONE, -160, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object* o = Lit(c.light, c.animation);
        Put_Player(c.player_x, 0);
        // The first frame only gives the system its first burst; the second is the one measured.
        Frame(o); // the first burst
        std::pair<bool, bool> result = Frame(o);
        EXPECT_EQ(result.first, c.updated);
        EXPECT_EQ(result.second, c.drawn);
        Particles_Delete_System(o->nParticleSystem);
        // The system is deleted and the cell emptied, so the next case can place its object in the
        // same cell.
        pLevel->pCellObject[o->nCell] = -1;
    }
}

} // namespace
