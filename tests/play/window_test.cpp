// Play through the window procedure on the sample data: a new game from the menus, a
// walk, Escape and resume with a key still held, and the level's end.
#include "assets/sample_data/sample_data.h"
#include "common/clock.h"
#include "common/clock_testing.h"
#include "game/game.h"
#include "game/levels.h"
#include "game/player.h"
#include "particles/particles.h"
#include "platform/platform_testing.h"
#include "platform/win32.h"
#include "shell/shell.h"
#include "tests/startup/startup_fixture.h"
#include "tests/support/clock_starts.h"
#include "world/maze.h"
#include "world/object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

constexpr int W = 320, H = 200;

// The window the game draws into; the test hands the messages to Window_Proc itself.
// From each clock start the same play: the clock wraps while it goes on.
class Play_Window : public Startup_Test, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        ASSERT_EQ(Sample_Data_Make("data"), 1);
        std::filesystem::current_path("data");
        Clock_Set_Fake(GetParam());
        nWindowWidth = W;
        nWindowHeight = H;
        Open_Display(W, H);
        ASSERT_EQ(Game_Init(W, H, window), 1);
    }
    void TearDown() override {
        Game_Shutdown();
        Startup_Test::TearDown();
    }
    void Key(int vk) {
        Window_Proc(window, WM_KEYDOWN, (WPARAM)vk, 0);
        Window_Proc(window, WM_KEYUP, (WPARAM)vk, 0);
    }
    void Tick(int ms) {
        Clock_Advance_Fake((uint32_t)ms);
        Window_Proc(window, WM_TIMER, 1, 0);
    }
    static float Z() { return pPlayer->mView.m[14]; }
    // The timer message that ends the level once its fade is over.
    void End_Level() {
        GameState = STATE_LEVEL_END;
        Tick(1);
    }
};

TEST_P(Play_Window, ANewGameWalksPausesAndResumes) {
    ASSERT_EQ(Game_Get_State(), STATE_INTRO);
    Key(VK_ESCAPE);
    ASSERT_EQ(Game_Get_State(), STATE_MENU);
    Key(VK_RETURN); // "New game"
    ASSERT_EQ(Game_Get_State(), STATE_DIFFICULTY);
    Key(VK_RETURN);
    ASSERT_EQ(Game_Get_State(), STATE_GAME);
    ASSERT_EQ(bLevelLoaded, 1);
    EXPECT_STREQ(szCurLevel, LevelNames[0]);
    const float start_z = Z();

    // The first frame measures from the last move; the walk starts after it.
    Tick(1);
    int presented = Platform_Present_Count();
    Window_Proc(window, WM_KEYDOWN, VK_UP, 0);
    Tick(100);
    EXPECT_FLOAT_EQ(Z(), start_z + 15);
    EXPECT_EQ(Platform_Present_Count(), presented + 1);
    int w = 0, h = 0;
    const uint32_t* shown = Platform_Last_Frame(&w, &h);
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(std::count_if(shown, shown + w * h, [](uint32_t p) { return p != 0; }), w * h / 2);

    // Escape keeps the level; a key let go in the menus still counts as held in play.
    Key(VK_ESCAPE);
    EXPECT_EQ(Game_Get_State(), STATE_MENU);
    EXPECT_EQ(bLevelLoaded, 1);
    Window_Proc(window, WM_KEYUP, VK_UP, 0);
    Tick(100);
    EXPECT_FLOAT_EQ(Z(), start_z + 15);
    Key(VK_DOWN);
    Key(VK_RETURN); // "Resume"
    ASSERT_EQ(Game_Get_State(), STATE_GAME);
    // One long step over the pause, stopped by the wall in pieces of at most 30 units.
    Tick(2000);
    EXPECT_GT(Z(), start_z + 15);
    int column, row;
    ASSERT_EQ(Player_Cell(&column, &row), 1);
    EXPECT_NE(pLevel->szCells[column + row * pLevel->Width], '#');
    Window_Proc(window, WM_KEYUP, VK_UP, 0);
    float z = Z();
    Tick(100);
    EXPECT_FLOAT_EQ(Z(), z);
}

INSTANTIATE_TEST_SUITE_P(Clock, Play_Window, ::testing::ValuesIn(kClockStarts));

TEST_P(Play_Window, TheLevelEndsAfterItsFade) {
    Key(VK_ESCAPE);
    Key(VK_RETURN);
    Key(VK_RETURN);
    ASSERT_EQ(Game_Get_State(), STATE_GAME);
    Tick(1);
    nFadeMode = FADE_EXIT;
    nFadeStart = (int)Clock_Ms();
    Tick(5000);
    EXPECT_EQ(Game_Get_State(), STATE_GAME);
    Tick(1);
    EXPECT_EQ(Game_Get_State(), STATE_LEVEL_END);
    int w = 0, h = 0;
    const uint32_t* shown = Platform_Last_Frame(&w, &h);
    for (int i = 0; i < w * h; i++) ASSERT_EQ(shown[i], 0x00FEFEFEu) << i;
    // The next timer message ends the level: the next one is loaded (behind its own
    // loading screens).
    Tick(1);
    ASSERT_EQ(Game_Get_State(), STATE_GAME);
    EXPECT_STREQ(szCurLevel, LevelNames[1]);
    EXPECT_EQ(nFadeMode, FADE_NONE);
}

// A level's light systems go with it: restarts, the next level and new games leave the
// live table holding one level's systems, and the difficulty screen's are its own.
TEST_P(Play_Window, EachLoadHoldsOnlyItsOwnLevelsParticleSystems) {
    Key(VK_ESCAPE);
    Key(VK_RETURN);
    Key(VK_RETURN);
    ASSERT_EQ(Game_Get_State(), STATE_GAME);
    const int systems = nLiveSystems;
    EXPECT_GT(systems, 0);
    for (int death = 0; death < 20; death++) {
        nFadeMode = FADE_DEATH;
        End_Level();
        ASSERT_EQ(Game_Get_State(), STATE_GAME);
        ASSERT_EQ(nLiveSystems, systems) << "after death " << death + 1;
    }
    Key(VK_ESCAPE);
    Key(VK_RETURN); // "New game" while the level is held
    ASSERT_EQ(Game_Get_State(), STATE_DIFFICULTY);
    EXPECT_GT(nLiveSystems, systems);
    Key(VK_ESCAPE);
    EXPECT_EQ(nLiveSystems, systems);
    Key(VK_RETURN);
    Key(VK_RETURN);
    ASSERT_EQ(Game_Get_State(), STATE_GAME);
    EXPECT_EQ(nLiveSystems, systems);
    // On to the next level: its systems only.
    nFadeMode = FADE_EXIT;
    End_Level();
    ASSERT_EQ(Game_Get_State(), STATE_GAME);
    EXPECT_STREQ(szCurLevel, LevelNames[1]);
    int objects_lit = 0;
    for (int i = 0; i < pWorld->nObjects; i++)
        objects_lit += pWorld->pObjects[i].Lightparticle != LIGHT_NONE;
    EXPECT_LE(objects_lit, nLiveSystems);
    Level_Unload();
    EXPECT_EQ(nLiveSystems, 0);
}

} // namespace
