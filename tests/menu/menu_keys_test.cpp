// The menu keys, the drawing and the key names.
#include "tests/menu/menu_fixture.h"

#include "assets/images/image_writers.h"
#include "display/font.h"
#include "display/font_testing.h"
#include "game/game.h"
#include "game/levels.h"
#include "game/menu_format.h"
#include "game/menu_key_names.h"
#include "game/settings.h"
#include "images/image.h"
#include "shell/shell.h"
#include "tests/play/play_world.h"

#include <cstring>
#include <set>
#include <vector>

namespace {

// Table A leads to B by title; B holds every setting; both go back with "<lastmnu>".
Menu_Ini Two_Tables() {
    Menu_Ini menu;
    // Item 2 names a title that no table has; item 1 goes back to whichever table was entered
    // last.
    menu.tables.push_back(Ini_Table("A", {{"To B", "b", FUNC_GOTO_TABLE},
                                          {"Back", "<lastmnu>", FUNC_GOTO_TABLE},
                                          {"Nowhere", "missing", FUNC_GOTO_TABLE},
                                          {"Quit", "", FUNC_QUIT}}));
    // The tests below select items 0 to 6 by index. Music has func_id 0 yet still steps, and the
    // last item spells its target in mixed case and still goes back.
    menu.tables.push_back(
        Ini_Table("B", {{"Sound %d", "sfx_vol", FUNC_SHOW_VALUE},
                        {"Music", "music_vol", 0},
                        {"Detail %d", "graph_detail", FUNC_SHOW_VALUE},
                        {"Mouse %s", "inv_mouse", FUNC_SETTING | FUNC_SHOW_VALUE},
                        {"Forward %s", "forward_key", FUNC_SETTING | FUNC_SHOW_VALUE},
                        {"Save", "<lastmnu>", FUNC_SAVE | FUNC_GOTO_TABLE},
                        {"Back", "<LastMnu>", FUNC_GOTO_TABLE}}));
    return menu;
}

// Every test starts in the menu state with default settings and both tables loaded; a failed load
// stops the test in SetUp.
struct Menu_Keys : Menu_Test {
    void SetUp() override {
        Menu_Test::SetUp();
        Config_Set_Defaults();
        ASSERT_EQ(Load(Two_Tables()), 1);
        GameState = STATE_MENU;
    }
    static void Select(const char* title, int item) {
        // Entering a table resets its status to def_status, so the item must be set afterwards.
        ASSERT_EQ(Menu_Enter_Table(title), 1);
        Menu.table[Menu.cur_table].status = item;
    }
    static std::string Line(int item) {
        // MENU_LINE_MAX + 1 leaves room for the terminating 0 after the longest line.
        char line[MENU_LINE_MAX + 1];
        Menu_Item_Line(&Menu.table[Menu.cur_table].item[item], line);
        return line;
    }
    static const char* Title() { return Menu.table[Menu.cur_table].title; }
};

// B has 7 items: down from the last one (6) wraps to 0, and up from 0 wraps back to 6.
TEST_F(Menu_Keys, UpAndDownWrapAround) {
    Select("B", 6);
    Menu_Next_Item();
    EXPECT_EQ(Menu.table[1].status, 0);
    Menu_Prev_Item();
    EXPECT_EQ(Menu.table[1].status, 6);
    Menu_Prev_Item();
    EXPECT_EQ(Menu.table[1].status, 5);
}

struct Step_Case {
    int item;
    // A pointer to member lets one table of cases step different Settings fields.
    int Game_Settings::*field;
    int start;
    void (*key)();
    int end;
};

TEST_F(Menu_Keys, RightAndLeftStepValuesWithinTheirBounds) {
    // Per the rows, GFX_Level stays within 0 to 3 and the volumes within 0 to 100. The mouse
    // toggle and the key binding are not stepped, and a -1 read from the file is kept rather than
    // clamped.
    const Step_Case cases[] = {
        {2, &Game_Settings::GFX_Level, 3, Menu_Inc_Value, 3},
        {2, &Game_Settings::GFX_Level, 2, Menu_Inc_Value, 3},
        {2, &Game_Settings::GFX_Level, 0, Menu_Dec_Value, 0},
        {0, &Game_Settings::SFX_Volume, 0, Menu_Dec_Value, 0},
        {0, &Game_Settings::SFX_Volume, 100, Menu_Inc_Value, 100},
        {0, &Game_Settings::SFX_Volume, 100, Menu_Dec_Value, 99},
        {0, &Game_Settings::SFX_Volume, 99, Menu_Inc_Value, 100},
        {0, &Game_Settings::SFX_Volume, 1, Menu_Dec_Value, 0},
        {1, &Game_Settings::Music_Volume, 50, Menu_Inc_Value, 51}, // no flags needed
        {3, &Game_Settings::b_Inv_Mouse, 0, Menu_Inc_Value, 0},
        {3, &Game_Settings::b_Inv_Mouse, -1, Menu_Inc_Value, -1}, // as read from the file
        {4, &Game_Settings::nForwardKey, 38, Menu_Dec_Value, 38},
    };
    for (const Step_Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Reset each round so that one case's value does not carry into the next.
        Config_Set_Defaults();
        Settings.*c.field = c.start;
        Select("B", c.item);
        c.key();
        EXPECT_EQ(Settings.*c.field, c.end);
    }
    Config_Set_Defaults();
    Select("B", 1);
    // The keys change Settings. SavedSettings is the copy that a leave without saving restores, as
    // LeavingWithoutSavingDropsTheChanges shows.
    Menu_Inc_Value();
    EXPECT_EQ(SavedSettings.Music_Volume, 100); // only the live copy changes
}

TEST_F(Menu_Keys, EnterOnAKeyWaitsAndTheNextKeyIsBoundWhateverItIs) {
    Select("B", 4);
    EXPECT_EQ(Line(4), "Forward Up");
    // Enter on a key item with FUNC_SETTING clears the binding to 0, which Key_Get_Name names
    // "-Waiting-", and sets STATE_KEY_WAIT.
    Menu_Activate();
    EXPECT_EQ(GameState, STATE_KEY_WAIT);
    EXPECT_EQ(Settings.nForwardKey, 0);
    EXPECT_EQ(Line(4), "Forward -Waiting-");
    // Escape is bound like any other key. It has no row among the key names, so the line shows
    // "Unknown".
    Menu_Set_Key(27); // Escape
    EXPECT_EQ(GameState, STATE_MENU);
    EXPECT_EQ(Settings.nForwardKey, 27);
    EXPECT_EQ(Line(4), "Forward Unknown");
    // On an item that is not a key, a key only ends the wait.
    Select("B", 0);
    GameState = STATE_KEY_WAIT;
    // On the sound item, 65 only ends the wait, and the volume keeps its default of 100.
    Menu_Set_Key(65);
    EXPECT_EQ(GameState, STATE_MENU);
    EXPECT_EQ(Settings.SFX_Volume, 100);
}

struct Key_Case {
    int item;
    int Game_Settings::*field;
    const char* line;
};

// Each key item shows and binds its own key, whatever the case of its id.
TEST_F(Menu_Keys, EachKeyIdReachesItsOwnBinding) {
    // These ids are in mixed case and must still find their settings, so id matching ignores case.
    Menu_Ini menu;
    menu.tables.push_back(
        Ini_Table("K", {{"Fwd %s", "FORWARD_KEY", FUNC_SETTING | FUNC_SHOW_VALUE},
                        {"Back %s", "backward_key", FUNC_SETTING | FUNC_SHOW_VALUE},
                        {"Left %s", "Left_Key", FUNC_SETTING | FUNC_SHOW_VALUE},
                        {"Right %s", "right_KEY", FUNC_SETTING | FUNC_SHOW_VALUE},
                        {"Sound %d", "SFX_Vol", FUNC_SHOW_VALUE}}));
    ASSERT_EQ(Load(menu), 1);
    const Key_Case cases[] = {
        {0, &Game_Settings::nForwardKey, "Fwd W"},
        {1, &Game_Settings::nBackwardKey, "Back S"},
        {2, &Game_Settings::n_LeftKey, "Left A"},
        {3, &Game_Settings::n_RightKey, "Right D"},
    };
    for (const Key_Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Four distinct letters are set each round, so a write to the wrong binding shows up in
        // the whole-struct compare below.
        Settings.nForwardKey = 'W';
        Settings.nBackwardKey = 'S';
        Settings.n_LeftKey = 'A';
        Settings.n_RightKey = 'D';
        // before holds the expected result: this copy, with only the case's field changed to
        // VK_SPACE.
        Game_Settings before = Settings;
        EXPECT_EQ(Line(c.item), c.line);
        Menu.table[0].status = c.item;
        Menu_Activate();
        ASSERT_EQ(GameState, STATE_KEY_WAIT);
        Menu_Set_Key(VK_SPACE);
        before.*c.field = VK_SPACE;
        // Compares every byte of Settings, so a change to any other field fails the check.
        EXPECT_EQ(std::memcmp(&Settings, &before, sizeof before), 0);
    }
    // The last item shows that a mixed-case value id works too: 99 is shown, then steps to the
    // bound of 100.
    Settings.SFX_Volume = 99;
    EXPECT_EQ(Line(4), "Sound 99");
    Menu.table[0].status = 4;
    Menu_Inc_Value();
    EXPECT_EQ(Settings.SFX_Volume, 100);
}

// Only an item with FUNC_SETTING changes its setting on Enter or on the awaited key.
TEST_F(Menu_Keys, ShownSettingsWithoutTheSettingFlagStayAsTheyAre) {
    Menu_Ini menu;
    // Both items show a value but lack FUNC_SETTING.
    menu.tables.push_back(Ini_Table("t", {{"Mouse %s", "inv_mouse", FUNC_SHOW_VALUE},
                                          {"Fwd %s", "forward_key", FUNC_SHOW_VALUE}}));
    ASSERT_EQ(Load(menu), 1);
    for (int item : {0, 1}) {
        SCOPED_TRACE(item);
        Config_Set_Defaults();
        Menu.table[0].status = item;
        GameState = STATE_MENU;
        // Without FUNC_SETTING, Enter starts no wait. A key that arrives in STATE_KEY_WAIT anyway
        // only returns to the menu without binding, so the defaults 0 and 38 stay.
        Menu_Activate();
        EXPECT_EQ(GameState, STATE_MENU);
        GameState = STATE_KEY_WAIT;
        Menu_Set_Key('W');
        EXPECT_EQ(GameState, STATE_MENU);
        EXPECT_EQ(Settings.b_Inv_Mouse, 0);
        EXPECT_EQ(Settings.nForwardKey, 38);
    }
}

// The flags of the item taken count, not those of the item selected in the table entered.
TEST_F(Menu_Keys, GoingToATableDoesNotTakeItsSelectedItem) {
    // Each round reloads the menu, and B's one item carries a flag that would change the state or
    // the level if it were acted on after the jump.
    for (int func_id : {FUNC_QUIT, FUNC_PLAY, FUNC_END_GAME}) {
        SCOPED_TRACE(func_id);
        Menu_Ini menu;
        menu.tables.push_back(Ini_Table("A", {{"Go", "b", FUNC_GOTO_TABLE}}));
        menu.tables.push_back(Ini_Table("B", {{"Other", "", func_id}}));
        ASSERT_EQ(Load(menu), 1);
        GameState = STATE_MENU;
        // With a level marked loaded, FUNC_PLAY would switch to STATE_GAME and FUNC_END_GAME would
        // clear the flag, so unchanged values show that neither ran.
        bLevelLoaded = 1; // no level behind it: only the state can tell
        Menu_Activate();
        EXPECT_STREQ(Title(), "B");
        EXPECT_EQ(GameState, STATE_MENU);
        EXPECT_EQ(bLevelLoaded, 1);
    }
    // Reset the global so that later tests start with no level.
    bLevelLoaded = 0;
}

TEST_F(Menu_Keys, EnterOnMouseInversionToggles) {
    Select("B", 3);
    // The mouse item shows "Off" for 0 and "On" for any nonzero value, 5 included. Enter from 5
    // gives 0, so it toggles between zero and nonzero rather than adding.
    EXPECT_EQ(Line(3), "Mouse Off");
    Menu_Activate();
    EXPECT_EQ(Settings.b_Inv_Mouse, 1);
    EXPECT_EQ(Line(3), "Mouse On");
    Settings.b_Inv_Mouse = 5;
    EXPECT_EQ(Line(3), "Mouse On");
    Menu_Activate();
    EXPECT_EQ(Settings.b_Inv_Mouse, 0);
    EXPECT_EQ(GameState, STATE_MENU);
}

TEST_F(Menu_Keys, LastMenuGoesBackAndForth) {
    // Trace: item 0 of A goes to B and records A as last; item 6 of B returns to A and records B;
    // item 1 of A returns to B. Each entry resets the entered table's status to its def_status of
    // 0.
    Select("A", 0);
    Menu_Activate(); // A to B by title
    EXPECT_STREQ(Title(), "B");
    EXPECT_STREQ(Menu.last_title, "A");
    Menu.table[1].status = 6;
    Menu_Activate(); // "<lastmnu>" in B
    EXPECT_STREQ(Title(), "A");
    EXPECT_STREQ(Menu.last_title, "B");
    EXPECT_EQ(Menu.table[0].status, 0);
    Menu.table[0].status = 1;
    Menu_Activate(); // "<lastmnu>" in A
    EXPECT_STREQ(Title(), "B");
    EXPECT_STREQ(Menu.last_title, "A");
    EXPECT_EQ(Menu.table[1].status, 0);
}

TEST_F(Menu_Keys, SaveBeforeTheRevertKeepsTheNewValues) {
    // Go into B, change two values, then take item 5, which saves and goes back.
    Select("A", 0);
    Menu_Activate();
    Settings.SFX_Volume = 33;
    Settings.GFX_Level = 1;
    Menu.table[1].status = 5;
    Menu_Activate();
    EXPECT_STREQ(Title(), "A");
    EXPECT_EQ(Settings.SFX_Volume, 33);
    EXPECT_EQ(SavedSettings.SFX_Volume, 33);
    // Saving writes Game.ini in the test's folder with the new volume.
    EXPECT_NE(Test_Dir::Read("Game.ini").find("SFX_Volume   = 33;"), std::string::npos);
}

TEST_F(Menu_Keys, LeavingWithoutSavingDropsTheChanges) {
    // The volume is changed both by a key and directly. Leaving by item 6 without saving must undo
    // both, back to the default of 100, and write no file.
    Select("B", 0);
    Menu_Inc_Value();
    Settings.SFX_Volume = 10;
    Menu.table[1].status = 6;
    Menu_Activate();
    EXPECT_EQ(Settings.SFX_Volume, 100);
    EXPECT_FALSE(std::filesystem::exists("Game.ini"));
}

TEST_F(Menu_Keys, GoingToAMissingTitleKeepsTheTableButDropsTheChanges) {
    Select("A", 2);
    // Cleared so that the check below shows last_title is set to the current title even though the
    // jump fails.
    Menu.last_title[0] = 0;
    Settings.Music_Volume = 1;
    // Item 2 names "missing": the table and its status 2 stay, yet the change to Music_Volume is
    // still reverted to 100.
    Menu_Activate();
    EXPECT_STREQ(Title(), "A");
    EXPECT_EQ(Menu.table[0].status, 2);
    EXPECT_EQ(Settings.Music_Volume, 100);
    EXPECT_STREQ(Menu.last_title, "A");
}

struct Flag_Case {
    // loaded is the value of bLevelLoaded before Enter; state is the GameState expected after it.
    int func_id;
    const char* desc;
    int loaded;
    int state;
};

TEST_F(Menu_Keys, TheLastStepSetsTheStateByTheFirstFlagSet) {
    // Per the rows, FUNC_QUIT wins over FUNC_PLAY and over the key wait of a FUNC_SETTING key
    // item. FUNC_PLAY enters the game only with a level loaded. FUNC_DIFFICULTY, the unknown bit
    // 128 and FUNC_SHOW_VALUE all leave the state at STATE_MENU.
    const Flag_Case cases[] = {
        {FUNC_QUIT, "", 0, STATE_QUIT},
        {FUNC_QUIT | FUNC_PLAY, "", 1, STATE_QUIT},
        {FUNC_SETTING | FUNC_QUIT, "forward_key", 0, STATE_QUIT}, // replaces the wait
        {FUNC_PLAY, "", 1, STATE_GAME},
        {FUNC_PLAY, "", 0, STATE_MENU}, // nothing to play
        {FUNC_END_GAME | FUNC_PLAY, "", 0, STATE_MENU},
        {FUNC_DIFFICULTY, "", 0, STATE_MENU}, // the screen cannot open without its scene
        {128, "", 1, STATE_MENU},
        {FUNC_SHOW_VALUE, "sfx_vol", 1, STATE_MENU},
    };
    for (const Flag_Case& c : cases) {
        SCOPED_TRACE(c.func_id);
        Menu_Ini menu;
        menu.tables.push_back(Ini_Table("t", {{"Item", c.desc, c.func_id}}));
        ASSERT_EQ(Load(menu), 1);
        GameState = STATE_MENU;
        // Set per case, because the outcome of FUNC_PLAY depends on it.
        bLevelLoaded = c.loaded;
        Menu_Activate();
        EXPECT_EQ(GameState, c.state);
    }
    bLevelLoaded = 0;
}

TEST_F(Menu_Keys, EndGameUnloadsTheLevelAndStaysInTheMenu) {
    Menu_Ini menu;
    menu.tables.push_back(Ini_Table("t", {{"End", "", FUNC_END_GAME}, {"Resume", "", FUNC_PLAY}}));
    ASSERT_EQ(Load(menu), 1);
    // A 2 x 2 maze, with a world holding one zeroed mesh per sector, gives FUNC_END_GAME a level
    // to unload.
    pLevel = Play_Make_Maze({"..", ".."});
    pWorld = Model_Create();
    pWorld->nMeshes = pLevel->nSectors;
    pWorld->pMeshes = static_cast<Mesh*>(calloc((size_t)pLevel->nSectors, sizeof(Mesh)));
    bLevelLoaded = 1;
    Menu.table[0].status = 1;
    // Item 1 resumes while the level is loaded.
    Menu_Activate();
    EXPECT_EQ(GameState, STATE_GAME); // resumes the paused level
    GameState = STATE_MENU;
    Menu.table[0].status = 0;
    // Item 0 ends the game: the level is unloaded and pLevel cleared, yet the state stays in the
    // menu.
    Menu_Activate();
    EXPECT_EQ(GameState, STATE_MENU);
    EXPECT_EQ(bLevelLoaded, 0);
    EXPECT_EQ(pLevel, nullptr);
    Menu.table[0].status = 1;
    // With nothing loaded, resume leaves the state as it was.
    Menu_Activate();
    EXPECT_EQ(GameState, STATE_MENU); // nothing left to resume
}

TEST_F(Menu_Keys, TheWindowProcedureHandsMenuKeysToTheHandlers) {
    Select("B", 0);
    // Down moves from item 0 to Music (1). Right is held at the bound of 100, and Left then takes
    // it to 99.
    Window_Proc(nullptr, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Menu.table[1].status, 1);
    Window_Proc(nullptr, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(Settings.Music_Volume, 100);
    Window_Proc(nullptr, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(Settings.Music_Volume, 99);
    // Escape does nothing in the menus.
    Window_Proc(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(GameState, STATE_MENU);
    EXPECT_STREQ(Title(), "B");
    EXPECT_EQ(Menu.table[1].status, 1);
    EXPECT_EQ(Settings.Music_Volume, 99);
    // Two Ups from item 1 pass 0 and wrap to 6, the Back item; Return then takes it to A.
    Window_Proc(nullptr, WM_KEYDOWN, VK_UP, 0);
    Window_Proc(nullptr, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(Menu.table[1].status, 6);
    Window_Proc(nullptr, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_STREQ(Title(), "A");
    // Item 3 of A is Quit.
    Menu.table[0].status = 3;
    Window_Proc(nullptr, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(GameState, STATE_QUIT);
}

TEST_F(Menu_Keys, WaitingForAKeyTakesAnyKeyFromTheWindow) {
    Select("B", 4);
    // The first Return starts the wait on the forward key. The second is not an activation but the
    // key that gets bound: 13, named "Enter".
    Window_Proc(nullptr, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(GameState, STATE_KEY_WAIT);
    Window_Proc(nullptr, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(GameState, STATE_MENU);
    EXPECT_EQ(Settings.nForwardKey, VK_RETURN);
    EXPECT_EQ(Line(4), "Forward Enter");
}

// ---- Drawing ---------------------------------------------------------------------

struct Menu_Drawing : Menu_Test {
    // W and H replace the fixture's 640 x 480 for drawing, and the frame starts black.
    static constexpr int W = 320;
    static constexpr int H = 200;
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H, 0);

    void SetUp() override {
        Menu_Test::SetUp();
        Screen.nWidth = W;
        Screen.nHeight = H;
        Config_Set_Defaults();
        // Every glyph pixel is 0x303030, so text added over a background raises each channel by
        // 0x30.
        Pixels font = Font_Pixels([](int) { return 0x303030u; });
        Image* image = Image_Create(font.width, font.height);
        memcpy(image->pPixels, font.data.data(), font.data.size() * 4);
        // The font is installed for the same W x H that the menu draws into.
        Font_Install(image, W, H);
    }
    void TearDown() override {
        // The font is freed before the menu, the reverse of the order in SetUp.
        Font_Free();
        Menu_Test::TearDown();
    }
    // The frame as the menu must draw it: the background (or black) and each line added.
    std::vector<uint32_t> Expected(const Image* background, const std::vector<std::string>& lines,
                                   int x0, int y0, int status) {
        std::vector<uint32_t> f(W * H, 0);
        // Copies the background over the whole frame, so it must be W x H; with no background the
        // frame stays black.
        if (background) memcpy(f.data(), background->pPixels, f.size() * 4);
        // Items are drawn 14 pixels apart, and the cursor "><>" sits 44 pixels left of x0 on the
        // selected row.
        for (size_t i = 0; i < lines.size(); i++)
            Font_Print_Add(lines[i].c_str(), x0, y0 + 14 * (int)i, f.data());
        Font_Print_Add("><>", x0 - 44, y0 + 14 * status, f.data());
        return f;
    }
};

TEST_F(Menu_Drawing, ItemsAreCentredWithTheCursorBesideTheSelectedOne) {
    Menu_Ini menu;
    menu.tables.push_back(
        Ini_Table("t", {{"Sound %d%%", "sfx_vol", FUNC_SHOW_VALUE},
                        {"Forward %s", "forward_key", FUNC_SHOW_VALUE | FUNC_SETTING},
                        {"Raw %d%%", "sfx_vol", 0},
                        {"Odd %d", "nothing", FUNC_SHOW_VALUE}}));
    // The offsets are -10% of W and 10% of H, and item 1 is selected on entry.
    menu.tables[0].x_org = -10;
    menu.tables[0].y_org = 10;
    menu.tables[0].def_status = 1;
    ASSERT_EQ(Load(menu), 1);
    // 55 replaces the sample in the drawn line but not in the width, which was measured at load.
    Settings.SFX_Volume = 55;
    Menu_Draw(frame.data());
    // "Sound 0%" 8, "Forward  " 9, "Raw %d%%" 8, "Odd 0" 5.
    EXPECT_EQ(Menu.table[0].max_width, 9);
    // x0 = -31 + 160 - 49 = 80. -10% of 320 gives -31 by the rounding checked in
    // OffsetsArePercentOfTheScreenRoundedTheGameWay.
    int x0 = -31 + 160 - 49; // x_org (-10% of 320, truncated) + W / 2 - trunc(9 x 5.5)
    // y0 = 20 + 100 - 28 = 92 for the 4 items.
    int y0 = 20 + 100 - 28;  // y_org + H / 2 - 7 x item_num
    EXPECT_EQ(frame,
              Expected(nullptr, {"Sound 55%", "Forward Up", "Raw %d%%", "Odd %d"}, x0, y0, 1));
}

TEST_F(Menu_Drawing, TextIsAddedOverTheBackgroundAndSaturates) {
    Screen.nWidth = W;
    Menu_Ini menu;
    // Both tables hold one item "W". Dark.tga is removed after writing, so its background cannot
    // be read.
    menu.tables.push_back(Ini_Table("lit", {{"W", "", 0}}, "Lit.tga"));
    menu.tables.push_back(Ini_Table("dark", {{"W", "", 0}}, "Dark.tga"));
    ASSERT_EQ(Menu_Ini_Write_Backgrounds(menu, Pixels(4, 4, 0xE0E0E0)), 1);
    ASSERT_TRUE(std::filesystem::remove("Dark.tga"));
    ASSERT_EQ(Load(menu), 1);
    // A non-black fill shows that the background replaces every pixel of the frame.
    std::fill(frame.begin(), frame.end(), 0x123456u);
    Menu_Draw(frame.data());
    // For a one-letter line, x0 = 160 - trunc(1 x 5.5) = 155 and y0 = 100 - 7 = 93.
    int x0 = 160 - 5, y0 = 100 - 7;
    std::vector<uint32_t> expected = Expected(Menu.bkgnd_img[0], {"W"}, x0, y0, 0);
    EXPECT_EQ(frame, expected);
    int lit = 0;
    // 0xE0 + 0x30 = 0x110 in each channel, clamped to 0xFF.
    for (uint32_t p : frame) lit += p == 0xFFFFFF; // 0xE0 + 0x30 saturates
    EXPECT_GT(lit, 0);
    // The table whose background could not be read is drawn on the cleared frame.
    ASSERT_EQ(Menu_Enter_Table("dark"), 1);
    std::fill(frame.begin(), frame.end(), 0u);
    Menu_Draw(frame.data());
    EXPECT_EQ(frame, Expected(nullptr, {"W"}, x0, y0, 0));
}

// A background made for another screen size is not drawn: it would not fill the frame.
TEST_F(Menu_Drawing, BackgroundOfAnotherScreenSizeIsLeftOut) {
    Menu_Ini menu;
    menu.tables.push_back(Ini_Table("lit", {{"W", "", 0}}, "Lit.tga"));
    ASSERT_EQ(Menu_Ini_Write_Backgrounds(menu, Pixels(4, 4, 0xE0E0E0)), 1);
    ASSERT_EQ(Load(menu), 1);
    ASSERT_NE(Menu.bkgnd_img[0], nullptr);
    // In each case only the width or only the height differs from the image's size.
    const std::pair<int, int> sizes[] = {{W, H / 2}, {W / 2, H}};
    for (auto [w, h] : sizes) {
        // One number carries both sizes, for example 320100 for 320 x 100.
        SCOPED_TRACE(w * 1000 + h);
        Screen.nWidth = w;
        Screen.nHeight = h;
        std::fill(frame.begin(), frame.end(), 0u);
        Menu_Draw(frame.data());
        // The positions follow the new screen size even though the background is left out.
        EXPECT_EQ(frame, Expected(nullptr, {"W"}, w / 2 - 5, h / 2 - 7, 0));
    }
}

// ---- Key names -------------------------------------------------------------------

TEST(Key_Names, RowsInTheirOrder) {
    // Built in the table's order: letters 65 to 90, eleven marks, digits 48 to 57, numpad digits
    // 96 to 105, 23 named keys, F1 to F12 at 112 to 123, then 0 for a key being waited on; 93 rows
    // in all.
    std::vector<std::pair<int, std::string>> rows;
    for (int c = 65; c <= 90; c++) rows.push_back({c, std::string(1, (char)c)});
    const std::pair<int, const char*> marks[] = {
        {192, "~"},  {189, "="},    {187, "Alpha +"}, {220, "\\"}, {219, "["},       {221, "]"},
        {186, "\""}, {222, "\xA7"}, {188, ","},       {190, "."},  {191, "Alpha -"},
    };
    for (auto& m : marks) rows.push_back({m.first, m.second});
    for (int d = 0; d <= 9; d++) rows.push_back({48 + d, std::to_string(d)});
    for (int d = 0; d <= 9; d++) rows.push_back({96 + d, "Numpad " + std::to_string(d)});
    const std::pair<int, const char*> named[] = {
        {110, "Numpad Del"}, {111, "Numpad /"}, {106, "Numpad *"}, {109, "Numpad -"},
        {107, "Numpad +"},   {13, "Enter"},     {16, "Shift"},     {17, "Ctrl"},
        {18, "Alt"},         {93, "Menu key"},  {32, "Space"},     {8, "Backspace"},
        {45, "Insert"},      {46, "Delete"},    {36, "Home"},      {35, "End"},
        {33, "Page Up"},     {34, "Page Down"}, {9, "Tab"},        {38, "Up"},
        {37, "Left"},        {39, "Right"},     {40, "Down"},
    };
    for (auto& n : named) rows.push_back({n.first, n.second});
    for (int f = 1; f <= 12; f++) rows.push_back({111 + f, "F" + std::to_string(f)});
    rows.push_back({0, "-Waiting-"});
    ASSERT_EQ(rows.size(), (size_t)KEY_NAME_ROWS);
    for (int i = 0; i < KEY_NAME_ROWS; i++) {
        EXPECT_EQ(KeyNames[i].nCode, rows[i].first) << i;
        EXPECT_EQ(KeyNames[i].szName, rows[i].second) << i;
    }
    // The row after the last one is the fallback, with code -1 and the name "Unknown".
    EXPECT_EQ(KeyNames[KEY_NAME_ROWS].nCode, -1);
    EXPECT_STREQ(KeyNames[KEY_NAME_ROWS].szName, "Unknown");
    std::set<int> codes;
    // All 94 codes, the fallback included, are distinct, so a lookup by code matches at most one
    // row.
    for (int i = 0; i <= KEY_NAME_ROWS; i++) codes.insert(KeyNames[i].nCode);
    EXPECT_EQ(codes.size(), (size_t)KEY_NAME_ROWS + 1);
}

TEST(Key_Names, LookUp) {
    EXPECT_STREQ(Key_Get_Name(38), "Up");
    EXPECT_STREQ(Key_Get_Name(0), "-Waiting-");
    // Codes with no row, negative or very large ones included, get the fallback's name.
    for (int code : {27, 1, 255, 256, -1, -100, 1 << 30})
        EXPECT_STREQ(Key_Get_Name(code), "Unknown");
}

} // namespace
