// Start-up and shutdown on data made by our writers.
#include "tests/startup/startup_data.h"
#include "tests/startup/startup_fixture.h"

#include "assets/particles/flare.h"
#include "assets/sample_data/sample_pieces.h"

#include "game/game.h"
#include "game/intro.h"
#include "game/levels.h"
#include "game/menu.h"
#include "images/image.h"
#include "images/screen.h"
#include "platform/platform_testing.h"
#include "render/raster.h"
#include "tests/play/play_world.h"
#include "tests/support/not_plain.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <tuple>

namespace {

// This is the log of a successful start-up, line for line as Log_Lines splits it. Only the two
// screen-size lines depend on the arguments.
std::vector<std::string> Good_Log(int w, int h) {
    return {
        "__________Game loading - Log__________",
        "",
        "",
        "Screen.nWidth = " + std::to_string(w),
        "Screen.nHeight = " + std::to_string(h),
        "",
        "Game_Init();",
        "  - Loading",
        "  - Engine init",
        "    - Menu",
        "      - OK",
        "    - Font engine",
        "      - OK",
        "    - Portal renderer",
        "      - OK",
        "    - Texture manager",
        "      - OK",
        "    - Particle systems",
        "      - OK",
        "    - Rasterizer",
        "      - OK",
        "      - Bit depth = 32",
        "  - Preparing intro",
        "    - OK",
        "  - OK",
        "",
        "",
        "=== Initialized moving brush for intro ===",
    };
}

// Opening a real display lets the loading screen be presented and then captured through
// Platform_Last_Frame.
TEST_F(Startup_Test, GoodStartLogsEveryStepAndPresentsTheLoadingScreen) {
    Open_Display(64, 48);
    ASSERT_EQ(Startup_Data_Write(), 1);
    // The present count carries over between tests, so only the difference from this point is
    // checked.
    int presents = Platform_Present_Count();
    ASSERT_EQ(Game_Init(64, 48, window), 1);
    EXPECT_EQ(Game_Get_State(), STATE_INTRO);
    EXPECT_EQ(Log_Lines(), Good_Log(64, 48));
    EXPECT_EQ(Test_Dir::Read("Game.log").back(), '\n');
    EXPECT_EQ(Screen.nWidth, 64);
    EXPECT_EQ(Screen.nHeight, 48);
    // Shown once, and kept at the screen size for the later loading screens.
    ASSERT_NE(pLoadingScreen, nullptr);
    EXPECT_EQ(pLoadingScreen->nWidth, 64);
    EXPECT_EQ(pLoadingScreen->nHeight, 48);
    EXPECT_EQ(Platform_Present_Count(), presents + 1);
    int w = 0, h = 0;
    const uint32_t* shown = Platform_Last_Frame(&w, &h);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(w * h, 64 * 48);
    // 64 * 48 * 4 bytes is the whole frame at four bytes a pixel.
    EXPECT_EQ(memcmp(shown, pLoadingScreen->pPixels, 64 * 48 * 4), 0);
    EXPECT_EQ(Menu.table_num, 3);
    EXPECT_STREQ(Menu.last_title, "main_mnu");
    EXPECT_EQ(bLevelLoaded, 0);
    EXPECT_NE(pIntroScene, nullptr);
    Game_Shutdown();
    EXPECT_EQ(Game_Get_State(), STATE_SHUTDOWN);
    EXPECT_EQ(pLoadingScreen, nullptr);
    EXPECT_EQ(pInvMask, nullptr);
    EXPECT_EQ(pBigFontBlend, nullptr);
    EXPECT_EQ(pInvBlend, nullptr);
    EXPECT_EQ(pIntroScene, nullptr); // quit during the intro
}

TEST_F(Startup_Test, WithoutLoadingScreenStartUpStillReachesTheIntro) {
    Open_Display(64, 48);
    ASSERT_EQ(Startup_Data_Write(), 1);
    ASSERT_TRUE(std::filesystem::remove("Screen/Loading.jpg"));
    int presents = Platform_Present_Count();
    ASSERT_EQ(Game_Init(64, 48, window), 1);
    EXPECT_EQ(Game_Get_State(), STATE_INTRO);
    EXPECT_EQ(pLoadingScreen, nullptr);
    // Without a loading screen nothing is presented, yet the log stays identical to a full start.
    EXPECT_EQ(Platform_Present_Count(), presents);
    EXPECT_EQ(Log_Lines(), Good_Log(64, 48));
    Game_Shutdown();
}

TEST_F(Startup_Test, ShutdownFreesTheLevelListAndEndsInShutdown) {
    ASSERT_EQ(Startup_Data_Write(), 1);
    ASSERT_EQ(Game_Init(64, 48, nullptr), 1);
    // A list with a hole where a name failed to copy.
    LevelNames = static_cast<char**>(calloc(3, sizeof(char*)));
    LevelNames[0] = strdup("a.txt");
    LevelNames[2] = strdup("c.txt");
    // Level_Count also counts the null entry at index 1, so shutdown has to walk past a hole in
    // the list.
    Level_Count = 3;
    Game_Shutdown();
    EXPECT_EQ(LevelNames, nullptr);
    EXPECT_EQ(Game_Get_State(), STATE_SHUTDOWN);
}

TEST_F(Startup_Test, ShutdownFreesTheLevelsReadAndALevelStillLoaded) {
    ASSERT_EQ(Startup_Data_Write(), 1);
    Test_Dir::Write("Levels.ini", "Level_Count = 2;\nLevel[0].Name = \"a.txt\";\n"
                                  "Level[1].Name = \"b.txt\";\n");
    ASSERT_EQ(Game_Init(64, 48, nullptr), 1);
    ASSERT_EQ(Level_Count, 2);
    // A game paused in the menus: its level is still loaded when the player quits.
    pLevel = Play_Make_Maze({"..", ".#"});
    pWorld = Model_Create();
    pWorld->nMeshes = pLevel->nSectors;
    // The meshes are zeroed by calloc and sized to the maze's sectors, giving shutdown one empty
    // mesh per sector to free.
    pWorld->pMeshes = static_cast<Mesh*>(calloc((size_t)pLevel->nSectors, sizeof(Mesh)));
    bLevelLoaded = 1;
    GameState = STATE_MENU;
    // Shutting down from the menu state has to free the loaded level and world and clear
    // bLevelLoaded.
    Game_Shutdown();
    EXPECT_EQ(bLevelLoaded, 0);
    EXPECT_EQ(pLevel, nullptr);
    EXPECT_EQ(pWorld, nullptr);
    EXPECT_EQ(LevelNames, nullptr);
    EXPECT_EQ(Game_Get_State(), STATE_SHUTDOWN);
}

TEST_F(Startup_Test, ShutdownBeforeOrDuringAFailedStartDoesNothing) {
    // Called before any start-up, shutdown leaves the state at STATE_NONE rather than moving to
    // STATE_SHUTDOWN.
    Game_Shutdown();
    EXPECT_EQ(Game_Get_State(), STATE_NONE);
    ASSERT_EQ(Startup_Data_Write(), 1);
    ASSERT_TRUE(std::filesystem::remove("Menu.ini"));
    ASSERT_EQ(Game_Init(64, 48, nullptr), 0);
    // The images loaded before the Menu step failed stay in place: shutdown after a failed start
    // neither frees pBigFont nor leaves STATE_INIT.
    Image* kept = pBigFont;
    ASSERT_NE(kept, nullptr);
    Game_Shutdown();
    EXPECT_EQ(Game_Get_State(), STATE_INIT);
    EXPECT_EQ(pBigFont, kept);
}

// What start-up reads of the sample data: all of it but the levels, the slow part.
int Write_Sample_Data() {
    // && stops at the first writer that fails, so the later writers are skipped and the result is
    // 0.
    return Sample_Write_Images() && Particles_Write_Game_Files("") == 1 &&
           Sample_Write_World_Textures() && Sample_Write_Menus() && Sample_Write_Screens();
}

// A required file missing: start-up stops, the log's last line names the step, and the
// step names the file.
struct Missing_Case {
    const char* file;
    const char* last_line;
    const char* step; // as Game_Init_Step names it
    // This is the data writer to run. The shared kSteps cases leave it at Startup_Data_Write, and
    // the sample-data cases give Write_Sample_Data.
    int (*write)() = Startup_Data_Write;
};

struct Missing_File : Startup_Test, ::testing::WithParamInterface<Missing_Case> {};

TEST_P(Missing_File, StopsAtItsStep) {
    // Everything is written first and only this one file is removed, so every other file start-up
    // needs is present.
    ASSERT_EQ(GetParam().write(), 1);
    ASSERT_TRUE(std::filesystem::remove(GetParam().file));
    EXPECT_EQ(Game_Init(64, 48, nullptr), 0);
    // A start that stops leaves the state at STATE_INIT, not STATE_SHUTDOWN.
    EXPECT_EQ(Game_Get_State(), STATE_INIT);
    std::vector<std::string> log = Log_Lines();
    ASSERT_FALSE(log.empty());
    // The log's last line is the step start-up had reached, since nothing more is logged once a
    // file is missing.
    EXPECT_EQ(log.back(), GetParam().last_line);
    // Game_Init_Step joins the step's name with the missing file in quotes.
    EXPECT_STREQ(Game_Init_Step(), GetParam().step);
}

// The loading screen is left out because start-up goes on without it. The texture's step names it
// with a backslash even though it is written under "Textures/".
const Missing_Case kSteps[] = {
    {"BigFont.jpg", "  - Loading", "Loading \"BigFont.jpg\""},
    {"BigFont_Mask.tga", "  - Loading", "Loading \"BigFont_Mask.tga\""},
    {"Inv.jpg", "  - Loading", "Loading \"Inv.jpg\""},
    {"Inv_Mask.tga", "  - Loading", "Loading \"Inv_Mask.tga\""},
    {"Menu.ini", "    - Menu", "Menu \"Menu.ini\""},
    {"Font.bmp", "    - Font engine", "Font engine \"Font.bmp\""},
    {"Particles.ini", "    - Particle systems", "Particle systems \"Particles.ini\""},
    {"QWorld.3ds", "  - Preparing intro", "Preparing intro \"QWorld.3ds\""},
    {"Textures/Lava.atx", "  - Preparing intro", "Preparing intro \"Textures\\Lava.atx\""},
    {"Intro.ini", "  - Preparing intro", "Preparing intro \"Intro.ini\""}};

INSTANTIATE_TEST_SUITE_P(Steps, Missing_File, ::testing::ValuesIn(kSteps));

// A device, a pipe or a folder in a required file's place stops start-up as the missing
// file does, at once.
struct Not_Plain_File : Startup_Test,
                        ::testing::WithParamInterface<std::tuple<Missing_Case, Not_Plain>> {};

TEST_P(Not_Plain_File, StopsAtItsStep) {
    // Each case pairs one required file with one non-plain kind; Combine gives every pairing of
    // kSteps and kNotPlain.
    const auto& [c, kind] = GetParam();
    ASSERT_EQ(c.write(), 1);
    ASSERT_TRUE(Not_Plain_Make(c.file, kind));
    Not_Plain_Deadline deadline;
    // Unlike Missing_File, this test checks only the log and the step, not the state.
    EXPECT_EQ(Game_Init(64, 48, nullptr), 0);
    std::vector<std::string> log = Log_Lines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), c.last_line);
    EXPECT_STREQ(Game_Init_Step(), c.step);
}

INSTANTIATE_TEST_SUITE_P(Steps, Not_Plain_File,
                         ::testing::Combine(::testing::ValuesIn(kSteps),
                                            ::testing::ValuesIn(kNotPlain)),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores. So
                             // "Textures/Lava.atx" becomes "Textures_Lava_atx", followed by an
                             // underscore and the kind's name.
                             std::string name = std::get<0>(info.param).file;
                             for (char& ch : name)
                                 if (!isalnum((unsigned char)ch)) ch = '_';
                             return name + "_" + Not_Plain_Name(std::get<1>(info.param));
                         });

// Every file of the sample data that start-up cannot do without.
INSTANTIATE_TEST_SUITE_P(
    SampleData, Missing_File,
    ::testing::ValuesIn(std::vector<Missing_Case>{
        {"BigFont.jpg", "  - Loading", "Loading \"BigFont.jpg\"", Write_Sample_Data},
        {"BigFont_Mask.tga", "  - Loading", "Loading \"BigFont_Mask.tga\"", Write_Sample_Data},
        {"Inv.jpg", "  - Loading", "Loading \"Inv.jpg\"", Write_Sample_Data},
        {"Inv_Mask.tga", "  - Loading", "Loading \"Inv_Mask.tga\"", Write_Sample_Data},
        {"Menu.ini", "    - Menu", "Menu \"Menu.ini\"", Write_Sample_Data},
        {"Font.bmp", "    - Font engine", "Font engine \"Font.bmp\"", Write_Sample_Data},
        {"Particles.ini", "    - Particle systems", "Particle systems \"Particles.ini\"",
         Write_Sample_Data},
        {"Flare.atx", "    - Particle systems", "Particle systems \"Flare.atx\"",
         Write_Sample_Data},
        {"Flare_Green.atx", "    - Particle systems", "Particle systems \"Flare_Green.atx\"",
         Write_Sample_Data},
        {"Flare_Blue.atx", "    - Particle systems", "Particle systems \"Flare_Blue.atx\"",
         Write_Sample_Data},
        {"QWorld.3ds", "  - Preparing intro", "Preparing intro \"QWorld.3ds\"", Write_Sample_Data},
        {"Textures/Lava.atx", "  - Preparing intro", "Preparing intro \"Textures\\Lava.atx\"",
         Write_Sample_Data},
        {"Intro.ini", "  - Preparing intro", "Preparing intro \"Intro.ini\"", Write_Sample_Data},
    }));

// Holds a screen size and the sizes the font and inventory images take at it. In both cases the
// font is 27/32 of the screen width and the inventory 2/5 of it, and both are a fifth of the
// screen height.
struct HUD_Case {
    int w, h;
    int font_w, font_h, inv_w, inv_h;
};

struct HUD_Sizes : Startup_Test, ::testing::WithParamInterface<HUD_Case> {};

TEST_P(HUD_Sizes, FollowTheScreen) {
    const HUD_Case& c = GetParam();
    ASSERT_EQ(Startup_Data_Write(), 1);
    ASSERT_EQ(Game_Init(c.w, c.h, nullptr), 1);
    // The blends are checked for null first because the loops below read their sizes through these
    // pointers.
    ASSERT_NE(pBigFontBlend, nullptr);
    ASSERT_NE(pInvBlend, nullptr);
    // Each image is compared with its mask and blend, so all three must have been scaled to the
    // same size.
    for (const Image* image : {pBigFont, pBigFontMask, pBigFontBlend}) {
        EXPECT_EQ(image->nWidth, c.font_w);
        EXPECT_EQ(image->nHeight, c.font_h);
    }
    for (const Image* image : {pInv, pInvMask, pInvBlend}) {
        EXPECT_EQ(image->nWidth, c.inv_w);
        EXPECT_EQ(image->nHeight, c.inv_h);
    }
    // The masks are white in the file: red and blue exchanged, the top byte cleared.
    EXPECT_EQ(pInvMask->pPixels[0], 0xFFFFFFu);
    // The blends: the images as kept, premultiplied by their masks.
    for (auto [image, mask, blend] : {std::tuple{pBigFont, pBigFontMask, pBigFontBlend},
                                      std::tuple{pInv, pInvMask, pInvBlend}}) {
        // The blend is recomputed from the kept image and mask and compared pixel by pixel; the
        // fresh copy is freed afterwards.
        Image* again = Image_Premultiply(image, mask);
        EXPECT_TRUE(std::equal(blend->pPixels, blend->pPixels + blend->nWidth * blend->nHeight,
                               again->pPixels));
        Image_Free(again);
    }
    Game_Shutdown();
}

// For example, 640 * 27 / 32 = 540 and 480 / 5 = 96, while 320 * 2 / 5 = 128 and 200 / 5 = 40.
INSTANTIATE_TEST_SUITE_P(Screens, HUD_Sizes,
                         ::testing::Values(HUD_Case{640, 480, 540, 96, 256, 96},
                                           HUD_Case{320, 200, 270, 40, 128, 40}));

} // namespace
