// Whole levels from their files: loading, what a failed load leaves, and the end of a
// level by death, by the exit, and after the last one.
#include "assets/3ds/w3ds.h"
#include "assets/menu/menu_ini.h"
#include "assets/objects/object_models.h"
#include "common/clock_testing.h"
#include "game/game.h"
#include "game/levels.h"
#include "game/menu.h"
#include "game/player.h"
#include "game/settings.h"
#include "images/screen.h"
#include "models/model.h"
#include "models/model_load.h"
#include "platform/win32.h"
#include "tests/play/level_files.h"
#include "tests/support/not_plain.h"
#include "tests/support/test_dir.h"
#include "tests/support/test_window.h"
#include "world/maze.h"
#include "world/maze_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

const std::vector<std::string> kRows = {"#####", "#...#", "#.#.#", "#...#", "#####"};

// The first level: every kind of object.
Maze_File One() {
    return Level_Files_Maze(kRows, 1, 1, "......a.....b...c.....d...",
                            {"Torch", "Gold", "Door", "Exit"});
}

class Level_Files : public ::testing::Test {
protected:
    Test_Dir dir;
    void SetUp() override {
        Screen.nWidth = 320;
        Screen.nHeight = 200;
        Level_Files_Write_Common();
        ASSERT_EQ(Level_Files_Write("One.txt", One()), 1);
        ASSERT_EQ(Level_Files_Write("Two.txt", Level_Files_Maze({"...", "..."}, 2, 1)), 1);
        Level_Files_Write_List({"One.txt", "Two.txt"});
        Levels_Load();
        GameState = STATE_GAME;
    }
    void TearDown() override {
        Level_Unload();
        Menu_Free();
        for (int i = 0; i < Level_Count; i++) free(LevelNames[i]);
        free(LevelNames);
        LevelNames = nullptr;
        Level_Count = 0;
    }
    // The state a fresh load leaves: everything but the player's place.
    static void Expect_Fresh(const char* level) {
        EXPECT_EQ(bLevelLoaded, 1);
        EXPECT_STREQ(szCurLevel, level);
        EXPECT_EQ(nHealth, 100);
        for (int counter : Inventory) EXPECT_EQ(counter, 0);
        EXPECT_EQ(nFadeMode, FADE_NONE);
        for (int k = 0; k < 256; k++) ASSERT_EQ(KeyState[k], 0) << k;
        ASSERT_NE(pPlayer, nullptr);
        EXPECT_EQ(pPlayer->fPitch, 0);
    }
    static void Expect_Player_At(float x, float z) {
        Matrix want;
        Matrix_Identity(&want);
        want.m[12] = x;
        want.m[13] = -50;
        want.m[14] = z;
        for (int k = 0; k < 16; k++) EXPECT_EQ(pPlayer->mView.m[k], want.m[k]) << k;
    }
    // The timer message after a fade of the mode.
    static void End_Level(int mode) {
        nFadeMode = mode;
        GameState = STATE_LEVEL_END;
        Level_End();
    }
    // Play changed everything a load sets.
    static void Play_A_While() {
        pPlayer->mView.m[12] += 37;
        Matrix_Rotate_Y(&pPlayer->mView, 1);
        pPlayer->fPitch = 0.5f;
        nHealth = 3;
        Inventory[1] = 2;
        Inventory[3] = -5;
        KeyState[38] = 1;
    }
};

TEST_F(Level_Files, LoadingPlacesThePlayerAtTheStart) {
    Screen.nWidth = 641;
    Screen.nHeight = 481;
    KeyState[38] = KeyState[255] = 1;
    nHealth = 5;
    nFadeMode = FADE_DEATH;
    SetCursorPos(3, 4);
    ASSERT_EQ(Level_Load("One.txt"), 1);
    Expect_Fresh("One.txt");
    Expect_Player_At(100, 100);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 320);
    EXPECT_EQ(p.y, 240);
    EXPECT_EQ(nMouseCenterX, 320);
    EXPECT_EQ(nMouseCenterY, 240);
    ASSERT_NE(pLevel, nullptr);
    ASSERT_NE(pWorld, nullptr);
    EXPECT_EQ(pWorld->nMeshes, 25);
    EXPECT_EQ(pWorld->nObjects, 4);
    for (int m = 0; m < pWorld->nMaterials; m++)
        EXPECT_NE(pWorld->pMaterials[m].pTexture, nullptr) << pWorld->pMaterials[m].szName;
}

TEST_F(Level_Files, LoadingWhileLoadedUnloadsFirst) {
    ASSERT_EQ(Level_Load("One.txt"), 1);
    ASSERT_EQ(Level_Load("Two.txt"), 1);
    EXPECT_EQ(pLevel->Width, 3);
    EXPECT_EQ(pWorld->nObjects, 0);
    Expect_Player_At(200, 100);
    // The first level's records are gone: the leak checker of the sanitizer build sees it.
    EXPECT_EQ(Level_Unload(), 1);
    EXPECT_EQ(Level_Unload(), 0);
}

// The one line a failed load writes to "Game.log" and to stderr.
void Expect_Failure_Line(const std::string& err, const char* level, const char* file) {
    std::string log = Test_Dir::Read("Game.log");
    ASSERT_FALSE(log.empty());
    ASSERT_EQ(log.back(), '\n');
    std::string last = log.substr(log.rfind('\n', log.size() - 2) + 1);
    EXPECT_NE(last.find(std::string("\"") + level + "\""), std::string::npos) << last;
    EXPECT_NE(last.find(file), std::string::npos) << last;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(last), std::string::npos) << err;
}

// A door of two panels: a model of the door's other shape.
std::string Two_Doors() {
    W3ds_Scene scene = Object_Model_Door(1);
    scene.meshes.push_back(scene.meshes[0]);
    return W3ds_Write_Scene(scene);
}

TEST_F(Level_Files, AFailedLoadLeavesNothingLoadedAndSaysWhichFile) {
    struct Case {
        const char* what;
        const char* remove; // a file taken away (or given content)
        const char* level;
        const char* named;             // in the line about it
        const char* content = nullptr; // what the file holds instead of being taken away
        uint64_t padded = 0;           // the size the model is padded to instead
        std::string model = "";        // the model it holds instead
    } cases[] = {
        {"no maze file", nullptr, "Three.txt", "Three.txt"},
        {"a tile missing", "Tiles/0x05.3ds", "One.txt", "Tiles"},
        {"an object model missing", "Objects/Door1.3ds", "One.txt", "Objects.ini"},
        {"a maze texture missing", "Textures/Brick.atx", "One.txt", "Textures\\Brick"},
        {"an object texture missing", "Textures/Gold.atx", "One.txt", "Textures\\Gold"},
        {"a tile missing, by name", "Tiles/0x05.3ds", "One.txt", "no model \"Tiles\\0x05.3ds\""},
        {"an empty tile", "Tiles/0x0f.3ds", "One.txt", "no model \"Tiles\\0x0f.3ds\"", ""},
        {"an object model of text", "Objects/Torch.3ds", "One.txt",
         "no model \"Objects\\Torch.3ds\" (object \"Torch\" of \"Objects.ini\")", "Torch\n"},
        {"an object model larger than any model", "Objects/Torch.3ds", "One.txt",
         "no model \"Objects\\Torch.3ds\" (object \"Torch\" of \"Objects.ini\")", nullptr,
         uint64_t(MODEL_MAX_BYTES) + 1},
        {"an object model without a mesh", "Objects/Torch.3ds", "One.txt",
         "model \"Objects\\Torch.3ds\" has no mesh (object \"Torch\" of \"Objects.ini\")", nullptr,
         0, W3ds_Write_Scene(W3ds_Scene{})},
        {"a second model without a mesh", "Objects/Door1.3ds", "One.txt",
         "model \"Objects\\Door1.3ds\" has no mesh (object \"Door\" of \"Objects.ini\")", nullptr,
         0, W3ds_Write_Scene(W3ds_Scene{})},
        {"two models of another shape", "Objects/Door1.3ds", "One.txt",
         "models \"Objects\\Door0.3ds\" and \"Objects\\Door1.3ds\" differ in shape (object "
         "\"Door\" of \"Objects.ini\")",
         nullptr, 0, Two_Doors()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level_Files_Write_Common();
        ASSERT_EQ(Level_Load("Two.txt"), 1);
        if (!c.model.empty()) {
            ASSERT_EQ(W3ds_Save(c.remove, c.model), 1);
        } else if (c.padded) {
            ASSERT_EQ(W3ds_Save_Padded(c.remove, Test_Dir::Read(c.remove), c.padded), 1);
        } else if (c.content) {
            Test_Dir::Write(c.remove, c.content);
        } else if (c.remove) {
            ASSERT_EQ(std::remove(c.remove), 0);
        }
        std::remove("Game.log");
        testing::internal::CaptureStderr();
        EXPECT_EQ(Level_Load(c.level), 0);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(bLevelLoaded, 0);
        EXPECT_EQ(pLevel, nullptr);
        EXPECT_EQ(pWorld, nullptr);
        Expect_Failure_Line(err, c.level, c.named);
    }
}

// A device, a pipe or a folder in the place of a file the level reads fails the load at
// once, with the line that names the file.
TEST_F(Level_Files, NoPlainFileFailsTheLoadAndIsNamed) {
    struct Case {
        const char* file;
        const char* named;
    } cases[] = {
        {"One.txt", "\"One.txt\" failed to load: the maze file is missing or malformed"},
        {"Objects.ini", "\"Objects.ini\""},
        {"Tiles/0x05.3ds", "no model \"Tiles\\0x05.3ds\""},
        {"Objects/Door1.3ds",
         "no model \"Objects\\Door1.3ds\" (object \"Door\" of \"Objects.ini\")"},
        {"Textures/Brick.atx", "no texture \"Textures\\Brick\""},
    };
    Not_Plain_Deadline deadline;
    for (const Case& c : cases) {
        for (Not_Plain kind : kNotPlain) {
            SCOPED_TRACE(std::string(c.file) + ", " + Not_Plain_Name(kind));
            Level_Files_Write_Common();
            ASSERT_EQ(Level_Files_Write("One.txt", One()), 1);
            ASSERT_TRUE(Not_Plain_Make(c.file, kind));
            std::remove("Game.log");
            testing::internal::CaptureStderr();
            EXPECT_EQ(Level_Load("One.txt"), 0);
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(bLevelLoaded, 0);
            Expect_Failure_Line(err, "One.txt", c.named);
            std::filesystem::remove_all(c.file); // before the next round writes it
        }
    }
}

// A close asked for while a level loads (SIGTERM) stops the load at its next progress
// frame, the maze's or the textures', and leaves nothing loaded; no failure is told.
TEST_F(Level_Files, ACloseAskedForStopsTheLoadQuietly) {
    HWND window = Test_Window_Open("Level load", 32, 24);
    ASSERT_NE(window, nullptr) << Platform_Last_Error();
    struct Case {
        const char* what;
        bool atTheMazesEnd; // else before the load
    } cases[] = {{"before the maze", false}, {"before the textures", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        static HWND target;
        target = window;
        if (c.atTheMazesEnd) {
            Maze_Set_Progress_Hook(
                [](const Maze_Progress_Frame* frame, void*) {
                    if (strstr(frame->szText, "100.0")) PostMessage(target, WM_CLOSE, 0, 0);
                },
                nullptr);
        } else {
            PostMessage(window, WM_CLOSE, 0, 0);
        }
        std::remove("Game.log");
        testing::internal::CaptureStderr();
        EXPECT_EQ(Level_Load("One.txt"), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        Maze_Set_Progress_Hook(nullptr, nullptr);
        EXPECT_EQ(bLevelLoaded, 0);
        EXPECT_EQ(pLevel, nullptr);
        EXPECT_EQ(pWorld, nullptr);
        EXPECT_EQ(Test_Dir::Read("Game.log"), "");
        MSG msg;
        EXPECT_TRUE(PeekMessage(&msg, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    }
    DestroyWindow(window);
}

// A player outside the grid is a case the game handles; a start whose cell is no int is
// refused.
TEST_F(Level_Files, StartsThatNoCellHoldsAreRefused) {
    struct Case {
        const char* x;
        const char* y;
        int loads;
    } cases[] = {
        {"-1e30", "1", 0}, {"1e30", "1", 0},  {"nan", "1", 0},     {"inf", "1", 0},
        {"1", "-inf", 0},  {"3e9", "1", 0},   {"1", "-3e9", 0},    {"-5", "1", 1},
        {"1", "2e7", 1},   {"2.5", "1.5", 1}, {"-2e7", "-2e7", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + ", " + c.y);
        Maze_File f = Level_Files_Maze(kRows, 1, 1);
        f.Start_X = c.x;
        f.Start_Y = c.y;
        ASSERT_EQ(Level_Files_Write("Far.txt", f), 1);
        std::remove("Game.log");
        testing::internal::CaptureStderr();
        EXPECT_EQ(Level_Load("Far.txt"), c.loads);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(bLevelLoaded, c.loads);
        if (c.loads) {
            EXPECT_EQ(err, "");
            // Where the game put him, and a step from there stays near: off the grid the
            // margin may pull him to his cell (-500 lies in column -4), but not to 0.
            const float x = pPlayer->mView.m[12];
            const float z = pPlayer->mView.m[14];
            KeyState[Settings.nForwardKey] = 1;
            Clock_Set_Fake(5000);
            nLastMoveTime = 4900;
            Player_Move();
            Clock_Clear_Fake();
            EXPECT_NEAR(pPlayer->mView.m[12], x, 100.0f);
            EXPECT_NEAR(pPlayer->mView.m[14], z, 100.0f);
            Level_Unload();
        } else {
            Expect_Failure_Line(err, "Far.txt", "Start");
        }
    }
}

TEST_F(Level_Files, AfterADeathTheSameLevelStartsAgain) {
    ASSERT_EQ(Level_Load("Two.txt"), 1);
    Play_A_While();
    End_Level(FADE_DEATH);
    EXPECT_EQ(GameState, STATE_GAME);
    Expect_Fresh("Two.txt");
    Expect_Player_At(200, 100);
}

TEST_F(Level_Files, AfterTheExitTheNextLevelFollows) {
    ASSERT_EQ(Level_Load("one.TXT"), 1);
    Play_A_While();
    End_Level(FADE_EXIT);
    EXPECT_EQ(GameState, STATE_GAME);
    Expect_Fresh("Two.txt");
    Expect_Player_At(200, 100);
    EXPECT_EQ(pLevel->Width, 3);
}

TEST_F(Level_Files, AfterTheLastExitTheVictoryMenuIsShown) {
    for (bool victory : {true, false}) {
        SCOPED_TRACE(victory ? "with a victory table" : "without one");
        Menu_Ini menu;
        for (const char* title : {"main_mnu", "set_mnu", victory ? "VICT_mnu" : "other_mnu"}) {
            Menu_Ini_Table t;
            t.title = title;
            t.def_status = 1;
            t.items = {{"One", "", 0}, {"Two", "", 0}};
            menu.tables.push_back(t);
        }
        ASSERT_EQ(Menu_Ini_Write("Menu.ini", menu), 1);
        ASSERT_EQ(Menu_Init("Menu.ini"), 1);
        Menu.cur_table = 1;
        Menu.table[1].status = 0;
        ASSERT_EQ(Level_Load("Two.txt"), 1);
        End_Level(FADE_EXIT);
        EXPECT_EQ(GameState, STATE_MENU);
        EXPECT_EQ(bLevelLoaded, 0);
        EXPECT_EQ(pLevel, nullptr);
        EXPECT_EQ(Menu.cur_table, victory ? 2 : 1);
        EXPECT_EQ(Menu.table[Menu.cur_table].status, victory ? 1 : 0);
        Menu_Free();
    }
}

} // namespace
