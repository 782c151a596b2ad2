// The whole game, played end to end on the sample data: the real WinMain and its
// message loop, driven only by injected keys, mouse motion and the fake clock.
#include "assets/sample_data/sample_data.h"
#include "common/clock.h"
#include "common/clock_testing.h"
#include "game/difficulty.h"
#include "game/game.h"
#include "game/intro.h"
#include "game/levels.h"
#include "game/menu.h"
#include "game/player.h"
#include "game/settings.h"
#include "models/model.h"
#include "tests/e2e/session.h"
#include "tests/e2e/walker.h"
#include "tests/support/test_dir.h"
#include "world/maze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The sample data, at a small window so that the sanitizer build stays quick.
struct Game_Dir : Test_Dir {
    // Writes the sample game data and a 320 by 200 System.ini, and starts the fake clock at 1000
    // ms so that every frame's time is set by the session.
    Game_Dir() {
        EXPECT_EQ(Sample_Data_Make("."), 1);
        Write("System.ini", "Width = 320;\nHeight = 200;\n");
        Clock_Set_Fake(1000);
    }
};

// Title of the menu table being shown; the checks compare it with the sample menus' names.
const char* Table_Title() {
    return Menu.table[Menu.cur_table].title;
}
// Index of the selected item in the current table.
int Selected() {
    return Menu.table[Menu.cur_table].status;
}

// Milliseconds of the fake clock since the intro started.
int Elapsed_Intro() {
    return (int)Clock_Ms() - nIntroStart;
}

// Presses a key; the check runs after the frame that follows it.
void Press_Then(Session& s, SDL_Scancode key, std::function<void()> check = {}) {
    // The press goes in one step and the check in the next, so the check sees the state after the
    // frame that handled the key.
    s.Do([key] { Session_Press(key); });
    if (check) s.Do(check);
}

// Moves the main-menu selection to item i (from wherever it is) and presses Enter.
void Choose(Session& s, int item) {
    s.Do([item] {
        const int n = Menu.table[Menu.cur_table].item_num;
        // Menus wrap, so moving is always downward. For example, with n = 5, item 1 selected and
        // item 3 wanted: (3 - 1 + 5) % 5 = 2 presses.
        const int downs = (item - Selected() + n) % n;
        for (int k = 0; k < downs; k++) Session_Press(SDL_SCANCODE_DOWN);
        Session_Press(SDL_SCANCODE_RETURN);
    });
}

// Items of the sample menus.
enum { MAIN_NEW, MAIN_RESUME, MAIN_SETTINGS, MAIN_END, MAIN_QUIT };
// Items of the settings menu, in order.
enum { SET_SFX, SET_MUSIC, SET_DETAIL, SET_INV, SET_KEYS, SET_SAVE, SET_BACK };
// Items of the key menu, in order.
enum { KEY_FORWARD, KEY_BACKWARD, KEY_LEFT, KEY_RIGHT, KEY_SAVE, KEY_BACK };

// From the start of a run: Escape in the first frame, then New game and Enter.
void Skip_To_First_Level(Session& s) {
    s.Do([] {
        EXPECT_EQ(Game_Get_State(), STATE_INTRO);
        Session_Press(SDL_SCANCODE_ESCAPE);
    });
    s.Do([] {
        EXPECT_EQ(Game_Get_State(), STATE_MENU) << "Escape in the first frame skips the intro";
        EXPECT_STREQ(Table_Title(), "main_mnu");
    });
    Choose(s, MAIN_NEW);
    // Gives the change of screen a bounded number of tries before failing with this label.
    s.Wait_For([] { return Game_Get_State() == STATE_DIFFICULTY; }, 5, "the difficulty screen");
    Press_Then(s, SDL_SCANCODE_RETURN, [] {
        ASSERT_EQ(Game_Get_State(), STATE_GAME);
        EXPECT_EQ(bLevelLoaded, 1);
        EXPECT_STREQ(szCurLevel, LevelNames[0]);
    });
}

// Element 12 of the view matrix, read as the player's x; element 14 is read as z below.
float Player_X() {
    return pPlayer->mView.m[12];
}
float Player_Z() {
    return pPlayer->mView.m[14];
}

TEST(End_To_End, IntroMenusSettingsAndDifficultyScreen) {
    Game_Dir dir;
    Session s;
    // Steps are stored lambdas run later by s.Run(), so values passed between steps sit in
    // shared_ptrs captured by value.
    auto first_presents = std::make_shared<int>(0);
    auto ripple_seen = std::make_shared<bool>(false);
    s.Do([&s, first_presents] {
        ASSERT_EQ(Game_Get_State(), STATE_INTRO);
        *first_presents = Platform_Present_Count();
        s.advance_ms = 0; // the first frame at the intro's own start
    });
    // The intro: every frame drawn, the ripple changing the water, until 23 s.
    s.Then([&s, first_presents, ripple_seen] {
        const int e = Elapsed_Intro();
        EXPECT_EQ(Game_Get_State(), STATE_INTRO) << "at " << e << " ms";
        EXPECT_GT(Platform_Present_Count(), *first_presents);
        const Session_Frame f = Session_Last_Frame();
        // More than an eighth of the pixels lit and over 100 colours in each intro frame.
        EXPECT_GT(f.Lit(), f.width * f.height / 8) << "at " << e << " ms";
        EXPECT_GT(f.Distinct(), 100) << "at " << e << " ms";
        const int* map = pIntroScene->pMaterials[nBumpMaterial].pOffsetMap;
        // Scans the 65536 offsets only until a non-zero one has been seen.
        for (int k = 0; k < 65536 && !*ripple_seen; k++) *ripple_seen = map[k] != 0;
        if (e >= 22999) {
            s.advance_ms = 1;
            return true;
        }
        s.advance_ms = 22999 - e < 1000 ? 22999 - e : 1000;
        return false;
    });
    s.Do([&s, ripple_seen] {
        EXPECT_TRUE(*ripple_seen) << "the water's offsets come from the ripple";
        EXPECT_EQ(Elapsed_Intro(), 23000);
        EXPECT_EQ(Game_Get_State(), STATE_MENU) << "the frame at 23 s is the last";
        EXPECT_STREQ(Table_Title(), "main_mnu");
        EXPECT_EQ(Selected(), MAIN_NEW);
        // From here on, each frame advances 20 ms.
        s.advance_ms = 20;
    });
    // Moving the selection, round the ends.
    Press_Then(s, SDL_SCANCODE_UP, [] { EXPECT_EQ(Selected(), MAIN_QUIT); });
    Press_Then(s, SDL_SCANCODE_DOWN, [] { EXPECT_EQ(Selected(), MAIN_NEW); });
    Press_Then(s, SDL_SCANCODE_ESCAPE, [] { EXPECT_EQ(Game_Get_State(), STATE_MENU); });
    // A volume changed and left without saving is restored.
    Choose(s, MAIN_SETTINGS);
    s.Do([] { EXPECT_STREQ(Table_Title(), "set_mnu"); });
    // Each Left lowers the volume by 1 from 100.
    Press_Then(s, SDL_SCANCODE_LEFT, [] { EXPECT_EQ(Settings.SFX_Volume, 99); });
    Choose(s, SET_BACK);
    s.Do([] {
        EXPECT_STREQ(Table_Title(), "main_mnu");
        EXPECT_EQ(Settings.SFX_Volume, 100) << "left without saving";
    });
    // Saved: a volume, then a forward key bound anew.
    Choose(s, MAIN_SETTINGS);
    s.Do([] {
        // Both presses go in one frame, taking the volume from 100 to 98.
        Session_Press(SDL_SCANCODE_LEFT);
        Session_Press(SDL_SCANCODE_LEFT);
    });
    Choose(s, SET_SAVE);
    s.Do([] {
        EXPECT_EQ(SavedSettings.SFX_Volume, 98);
        // Saving writes Game.ini at once.
        EXPECT_NE(Test_Dir::Read("Game.ini").find("SFX_Volume   = 98;"), std::string::npos);
    });
    Choose(s, SET_KEYS);
    s.Do([] { EXPECT_STREQ(Table_Title(), "key_mnu"); });
    // Choosing a key item waits for the next key, which becomes the binding.
    Choose(s, KEY_FORWARD);
    s.Do([] {
        EXPECT_EQ(Game_Get_State(), STATE_KEY_WAIT);
        Session_Press(SDL_SCANCODE_W);
    });
    s.Do([] {
        EXPECT_EQ(Game_Get_State(), STATE_MENU);
        EXPECT_EQ(Settings.nForwardKey, 'W');
    });
    Choose(s, KEY_SAVE);
    s.Do([] {
        EXPECT_STREQ(Table_Title(), "set_mnu");
        const std::string ini = Test_Dir::Read("Game.ini");
        EXPECT_NE(ini.find("nForwardKey  = 87;"), std::string::npos) << ini;
        EXPECT_NE(ini.find("SFX_Volume   = 98;"), std::string::npos) << ini;
    });
    Choose(s, SET_BACK);
    // The difficulty screen: Left and Right with their lock, Escape back to the menu.
    Choose(s, MAIN_NEW);
    s.Wait_For([] { return Game_Get_State() == STATE_DIFFICULTY; }, 5, "the difficulty screen");
    s.Do([] {
        // The difficulty screen opens at difficulty 1; the Left pressed here makes it 2.
        EXPECT_EQ(nDifficulty, 1);
        const Session_Frame f = Session_Last_Frame();
        EXPECT_GT(f.Lit(), f.width * f.height / 3);
        Session_Press(SDL_SCANCODE_LEFT);
    });
    Press_Then(s, SDL_SCANCODE_LEFT, [&s] {
        EXPECT_EQ(nDifficulty, 2) << "a second Left within 3000 ms is ignored";
        // The key pressed in the next step is taken at this clock.
        Clock_Advance_Fake(2999 - (Clock_Ms() - (uint32_t)nDifficultyTime));
        s.advance_ms = 0;
    });
    Press_Then(s, SDL_SCANCODE_RIGHT, [] {
        EXPECT_EQ(nDifficulty, 2) << "still locked at 2999 ms";
        // One more millisecond makes 3000, where the lock ends.
        Clock_Advance_Fake(1);
    });
    Press_Then(s, SDL_SCANCODE_RIGHT, [&s] {
        EXPECT_EQ(nDifficulty, 1) << "accepted at 3000 ms";
        s.advance_ms = 20;
    });
    Press_Then(s, SDL_SCANCODE_ESCAPE, [] {
        EXPECT_EQ(Game_Get_State(), STATE_MENU);
        EXPECT_STREQ(Table_Title(), "main_mnu");
    });
    // Enter starts the first level; the key bound anew walks the player.
    Choose(s, MAIN_NEW);
    s.Wait_For([] { return Game_Get_State() == STATE_DIFFICULTY; }, 5, "the difficulty screen");
    Press_Then(s, SDL_SCANCODE_RETURN, [] {
        ASSERT_EQ(Game_Get_State(), STATE_GAME);
        EXPECT_STREQ(szCurLevel, LevelNames[0]);
        // Positions are 100 units per maze cell, so the start cell scales by 100.
        EXPECT_EQ(Player_X(), pLevel->Start_X * 100);
        EXPECT_EQ(Player_Z(), pLevel->Start_Y * 100);
    });
    auto z0 = std::make_shared<float>(0);
    s.Do([&s, z0] {
        *z0 = Player_Z();
        // The key is held across one 100 ms frame, then released.
        Session_Key(SDL_SCANCODE_W, true);
        s.advance_ms = 100;
    });
    s.Do([&s, z0] {
        EXPECT_NEAR(Player_Z() - *z0, 15.0f, 0.01f) << "W walks forward, 0.15 units a ms";
        Session_Key(SDL_SCANCODE_W, false);
        s.advance_ms = 20;
    });
    Press_Then(s, SDL_SCANCODE_ESCAPE, [] { EXPECT_EQ(Game_Get_State(), STATE_MENU); });
    Choose(s, MAIN_QUIT);
    // Run returns 0 once Quit has shut the game down.
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(Game_Get_State(), STATE_SHUTDOWN);

    // A new start reads the saved settings back, and Escape skips the intro at once.
    Clock_Set_Fake(100000);
    Session again;
    again.Do([] {
        EXPECT_EQ(Game_Get_State(), STATE_INTRO);
        EXPECT_EQ(Settings.SFX_Volume, 98);
        EXPECT_EQ(Settings.nForwardKey, 'W');
        Session_Press(SDL_SCANCODE_ESCAPE);
    });
    again.Do([] { EXPECT_EQ(Game_Get_State(), STATE_MENU); });
    Choose(again, MAIN_QUIT);
    EXPECT_EQ(again.Run(), 0);
}

bool All_Channels_At_Least(const Session_Frame& f, int v) {
    // Checks the low three bytes of each pixel; an empty frame counts as failing.
    for (uint32_t p : f.pixels)
        if ((int)(p & 0xFF) < v || (int)(p >> 8 & 0xFF) < v || (int)(p >> 16 & 0xFF) < v)
            return false;
    // An empty frame counts as failing.
    return !f.pixels.empty();
}

// Walks the level being played along its route, taking its pickups and opening its
// doors; at the exit, the fade runs 5 s and the next level (or the victory table)
// follows.
void Play_Level(Session& s, int level) {
    // Runs once: returns true at once, handing the walk's steps to the session through s.Next, or
    // failing when the level has no route.
    s.Then([&s, level] {
        EXPECT_STREQ(szCurLevel, LevelNames[level]);
        std::vector<int> route = Route_Of_Loaded_Level();
        if (route.empty())
            s.Fail(std::string("no route through ") + szCurLevel);
        else
            s.Next(Walk_Route(s, route, SDL_SCANCODE_UP));
        return true;
    });
    auto start = std::make_shared<int>(0);
    s.Do([&s, start] {
        // Inventory slots 0 to 2 hold keys and slot 3 the points.
        EXPECT_GT(Inventory[3], 0) << "points taken on the way";
        EXPECT_EQ(Inventory[0] + Inventory[1] + Inventory[2], 0) << "every key went to its door";
        ASSERT_EQ(nFadeMode, FADE_EXIT);
        *start = nFadeStart;
        // The next frame lands 2500 ms into the exit fade, where every channel must be at least
        // 126.
        s.advance_ms = *start + 2500 - Clock_Ms();
    });
    s.Do([&s, start] {
        EXPECT_EQ(Game_Get_State(), STATE_GAME);
        EXPECT_TRUE(All_Channels_At_Least(Session_Last_Frame(), 126)) << "half way to white";
        // 5000 ms after the start, the fade has reached white but the level has not ended yet.
        s.advance_ms = *start + 5000 - Clock_Ms();
    });
    s.Do([&s] {
        EXPECT_EQ(Game_Get_State(), STATE_GAME) << "the fade lasts 5000 ms";
        const Session_Frame f = Session_Last_Frame();
        EXPECT_TRUE(All_Channels_At_Least(f, 254)) << "white at its end";
        // One more millisecond ends the level.
        s.advance_ms = 1;
    });
    s.Do([&s] {
        EXPECT_EQ(Game_Get_State(), STATE_LEVEL_END);
        s.advance_ms = 20;
    });
    s.Do([level] {
        // The next level loads with full health and no points; after the last level, the victory
        // table shows instead.
        if (level + 1 < Level_Count) {
            ASSERT_EQ(Game_Get_State(), STATE_GAME);
            EXPECT_STREQ(szCurLevel, LevelNames[level + 1]);
            EXPECT_EQ(nHealth, 100);
            EXPECT_EQ(Inventory[3], 0);
        } else {
            EXPECT_EQ(Game_Get_State(), STATE_MENU);
            EXPECT_STREQ(Table_Title(), "vict_mnu");
            EXPECT_EQ(Selected(), 1);
        }
    });
}

TEST(End_To_End, EveryLevelWalkedToTheVictoryTable) {
    Game_Dir dir;
    Session s;
    Skip_To_First_Level(s);
    // The victory branch runs when level + 1 == Level_Count, so this loop reaches it only if the
    // sample data has three levels.
    for (int level = 0; level < 3; level++) Play_Level(s, level);
    Choose(s, 2); // "Quit"
    EXPECT_EQ(s.Run(), 0);
}

int Max_Channel(const Session_Frame& f) {
    int m = 0;
    for (uint32_t p : f.pixels)
        for (int shift : {0, 8, 16}) m = std::max(m, (int)(p >> shift & 0xFF));
    return m;
}

TEST(End_To_End, PauseResumesInPlaceAndDeathRestartsTheLevel) {
    Game_Dir dir;
    Session s;
    Skip_To_First_Level(s);
    // Escape in play shows the menu; resuming continues at the same place.
    s.Do([&s] {
        // Holds Up for one 200 ms frame to walk away from the start.
        Session_Key(SDL_SCANCODE_UP, true);
        s.advance_ms = 200;
    });
    auto at = std::make_shared<std::pair<float, float>>();
    s.Do([&s, at] {
        Session_Key(SDL_SCANCODE_UP, false);
        s.advance_ms = 20;
    });
    s.Do([at] {
        *at = {Player_X(), Player_Z()};
        // The player must be more than 20 units past the start row when the pause begins.
        EXPECT_GT(at->second, pLevel->Start_Y * 100 + 20) << "walked before the pause";
        Session_Press(SDL_SCANCODE_ESCAPE);
    });
    s.Do([&s] {
        EXPECT_EQ(Game_Get_State(), STATE_MENU);
        EXPECT_STREQ(Table_Title(), "main_mnu");
        // Frames in the menu are 500 ms each; the idle frames below pass two seconds while paused.
        s.advance_ms = 500;
    });
    s.Idle(4);
    Choose(s, MAIN_RESUME);
    s.Do([&s, at] {
        EXPECT_EQ(Game_Get_State(), STATE_GAME);
        EXPECT_STREQ(szCurLevel, LevelNames[0]);
        // Resuming restores the exact position, so no time spent in the menu moved the player.
        EXPECT_EQ(Player_X(), at->first);
        EXPECT_EQ(Player_Z(), at->second);
        s.advance_ms = 20;
    });
    // Back to the start cell, through the first level, then onto the second's spikes.
    s.Then([&s] {
        const int w = pLevel->Width;
        int col = 0, row = 0;
        Player_Cell(&col, &row);
        std::vector<int> route = Route_Of_Loaded_Level();
        // The player is no longer at the start, so the walk begins from the current cell, at index
        // row * width + col.
        route.insert(route.begin(), row * w + col);
        s.Next(Walk_Route(s, route, SDL_SCANCODE_UP));
        return true;
    });
    s.Idle(1);
    s.Do([&s] {
        ASSERT_EQ(nFadeMode, FADE_EXIT);
        // Long frames move the exit fade quickly into the second level.
        s.advance_ms = 1000;
    });
    s.Wait_For(
        [] { return Game_Get_State() == STATE_GAME && szCurLevel == std::string(LevelNames[1]); },
        20, "the second level");
    s.Do([&s] {
        s.advance_ms = 20;
        std::vector<int> route = Route_To_Harm_Of_Loaded_Level();
        if (route.empty())
            s.Fail("no harmful cell in the second level");
        else
            s.Next(Walk_Route(s, route, SDL_SCANCODE_UP));
    });
    auto start = std::make_shared<int>(0);
    // Allows up to 150 tries for standing on the harmful cell to drain health to zero.
    s.Wait_For([] { return nFadeMode == FADE_DEATH; }, 150, "health to run out");
    s.Do([&s, start] {
        EXPECT_LE(nHealth, 0);
        *start = nFadeStart;
        // Half way through the death fade, no channel may exceed 128.
        s.advance_ms = *start + 2500 - Clock_Ms();
    });
    s.Do([&s, start] {
        EXPECT_LE(Max_Channel(Session_Last_Frame()), 128) << "half way to black";
        // One step past the fade's 5000 ms both blacks the frame and ends the level.
        s.advance_ms = *start + 5001 - Clock_Ms();
    });
    s.Do([&s] {
        EXPECT_EQ(Max_Channel(Session_Last_Frame()), 0) << "black at its end";
        EXPECT_EQ(Game_Get_State(), STATE_LEVEL_END);
        s.advance_ms = 20;
    });
    // Death restarts the same level from its start, with full health and an empty inventory.
    s.Do([] {
        ASSERT_EQ(Game_Get_State(), STATE_GAME);
        EXPECT_STREQ(szCurLevel, LevelNames[1]) << "the same level again";
        EXPECT_EQ(nHealth, 100);
        for (int i = 0; i < 4; i++) EXPECT_EQ(Inventory[i], 0) << i;
        EXPECT_EQ(Player_X(), pLevel->Start_X * 100);
        EXPECT_EQ(Player_Z(), pLevel->Start_Y * 100);
        Session_Press(SDL_SCANCODE_ESCAPE);
    });
    Choose(s, MAIN_QUIT);
    EXPECT_EQ(s.Run(), 0);
}

} // namespace
