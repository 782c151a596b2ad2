// The level list, and what loading, unloading and the end of a level leave behind.
#include "game/game.h"
#include "game/levels.h"
#include "tests/play/play_world.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// TearDown frees each name and the array and zeroes the count, so the next Levels_Load starts from
// an empty list.
class Level_List : public ::testing::Test {
protected:
    Test_Dir dir;
    void TearDown() override {
        for (int i = 0; i < Level_Count; i++) free(LevelNames[i]);
        free(LevelNames);
        LevelNames = nullptr;
        Level_Count = 0;
    }
    // Copies the names into strings, so the comparison still holds after TearDown frees
    // LevelNames.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < Level_Count; i++) names.push_back(LevelNames[i]);
        return names;
    }
};

TEST_F(Level_List, ReadsTheNamesUpToTheFirstMissingOne) {
    struct Case {
        const char* what;
        const char* file; // null: no "Levels.ini"
        std::vector<std::string> names;
    } cases[] = {
        {"no file", nullptr, {}},
        {"no count", "Level[0].Name = \"a.txt\";\n", {}},
        {"a count of 0", "Level_Count = 0;\nLevel[0].Name = \"a.txt\";\n", {}},
        {"a negative count", "Level_Count = -2;\nLevel[0].Name = \"a.txt\";\n", {}},
        {"two names of three",
         "Level_Count = 3;\nLevel[0].Name = \"One.txt\";\nLevel[1].Name = \"Two.txt\";\n",
         {"One.txt", "Two.txt"}},
        // The count alone cannot size the list: it costs nothing to write.
        {"a count far above the names",
         "Level_Count = 2147483647;\nLevel[0].Name = \"a.txt\";\nLevel[1].Name = \"b.txt\";\n",
         {"a.txt", "b.txt"}},
        {"a gap cuts the list",
         "Level_Count = 3;\nLevel[0].Name = \"One.txt\";\nLevel[2].Name = \"Three.txt\";\n",
         {"One.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file left by the previous case, so the "no file" case really finds none.
        std::remove("Levels.ini");
        if (c.file) Test_Dir::Write("Levels.ini", c.file);
        Levels_Load();
        EXPECT_EQ(Names(), c.names);
        // Called once per case, so each case's list is freed before the next load fills LevelNames
        // again.
        TearDown();
    }
}

TEST_F(Level_List, LongNamesAreCutTo254) {
    Test_Dir::Write("Levels.ini",
                    "Level_Count = 1;\nLevel[0].Name = \"" + std::string(300, 'n') + "\";\n");
    // The name is 300 characters long, and only the first 254 are kept.
    Levels_Load();
    ASSERT_EQ(Level_Count, 1);
    EXPECT_EQ(std::string(LevelNames[0]), std::string(254, 'n'));
}

TEST_F(Level_List, NextFollowsTheFirstEntryEqualIgnoringCase) {
    // Before any list is loaded the count is 0, so neither null nor a name has a next.
    EXPECT_EQ(Levels_Get_Next(nullptr), nullptr); // empty list
    EXPECT_EQ(Levels_Get_Next("a.txt"), nullptr);
    Test_Dir::Write("Levels.ini", "Level_Count = 4;\nLevel[0].Name = \"First.txt\";\n"
                                  "Level[1].Name = \"Second.txt\";\n"
                                  "Level[2].Name = \"First.txt\";\n"
                                  "Level[3].Name = \"Fourth.txt\";\n");
    Levels_Load();
    ASSERT_EQ(Level_Count, 4);
    struct {
        const char* name;
        const char* next;
    } cases[] = {
        {nullptr, "First.txt"},  {"first.TXT", "Second.txt"}, {"SECOND.txt", "First.txt"},
        {"Fourth.txt", nullptr}, {"Fifth.txt", nullptr},      {"", nullptr},
        {"First.tx", nullptr},
    };
    // Null asks for the first entry, and a name must match a whole entry ignoring case, so
    // "First.tx" matches nothing; the last entry and an unknown name give null.
    for (const auto& c : cases) {
        const char* next = Levels_Get_Next(c.name);
        if (c.next) {
            ASSERT_NE(next, nullptr) << (c.name ? c.name : "null");
            EXPECT_STREQ(next, c.next);
        } else {
            EXPECT_EQ(next, nullptr) << c.name;
        }
    }
    // The third entry is the first again: the list goes back to the second.
    EXPECT_STREQ(Levels_Get_Next(LevelNames[2]), "Second.txt");
}

class Level_State : public Play_Level {
protected:
    Test_Dir dir;
};

TEST_F(Level_State, UnloadingNothingReturns0) {
    // Unload returns 1 only when a level was loaded, so a second unload returns 0.
    EXPECT_EQ(Level_Unload(), 0);
    EXPECT_EQ(bLevelLoaded, 0);
    Install({"..."});
    EXPECT_EQ(Level_Unload(), 1);
    EXPECT_EQ(bLevelLoaded, 0);
    EXPECT_EQ(pLevel, nullptr);
    EXPECT_EQ(pWorld, nullptr);
    EXPECT_EQ(pPlayer, &player); // kept
    EXPECT_EQ(Level_Unload(), 0);
}

TEST_F(Level_State, ResetStats) {
    nHealth = -20;
    Inventory[0] = 1;
    Inventory[1] = 2;
    Inventory[2] = 3;
    Inventory[3] = -5;
    // Every counter is zeroed whatever its sign, and health goes back to 100 even from below zero.
    Player_Reset_Stats();
    EXPECT_EQ(nHealth, 100);
    for (int counter : Inventory) EXPECT_EQ(counter, 0);
}

TEST_F(Level_State, AMissingMazeLoadsNothing) {
    Install({"..."});
    // The failed load leaves nothing loaded, not even the level installed before it.
    EXPECT_EQ(Level_Load("Nowhere.txt"), 0);
    EXPECT_EQ(bLevelLoaded, 0);
    EXPECT_EQ(pLevel, nullptr);
    EXPECT_EQ(pWorld, nullptr);
    EXPECT_EQ(Level_Load(nullptr), 0);
}

// A level that cannot be loaded at the end of the last one leaves the menus shown.
TEST_F(Level_State, AFailedReloadLeavesTheMenus) {
    // Death reloads szCurLevel, One.txt, and the exit goes on to Two.txt; neither file exists, so
    // both loads fail and the game falls back to the menus.
    for (int mode : {FADE_DEATH, FADE_EXIT}) {
        Test_Dir::Write("Levels.ini", "Level_Count = 2;\nLevel[0].Name = \"One.txt\";\n"
                                      "Level[1].Name = \"Two.txt\";\n");
        Levels_Load();
        Install({"..."});
        snprintf(szCurLevel, sizeof szCurLevel, "One.txt");
        nFadeMode = mode;
        GameState = STATE_LEVEL_END;
        Level_End();
        EXPECT_EQ(GameState, STATE_MENU) << mode;
        EXPECT_EQ(bLevelLoaded, 0);
        EXPECT_EQ(pLevel, nullptr);
        EXPECT_EQ(pWorld, nullptr);
        // Freed here because the next round calls Levels_Load again.
        for (int i = 0; i < Level_Count; i++) free(LevelNames[i]);
        free(LevelNames);
        LevelNames = nullptr;
        Level_Count = 0;
    }
}

} // namespace
