// Reading the menu tables and their backgrounds.
#include "tests/menu/menu_fixture.h"

#include "images/image.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

struct Percent_Case {
    int percent;
    int side;
    int pixels;
};

TEST_F(Menu_Test, OffsetsArePercentOfTheScreenRoundedTheGameWay) {
    const Percent_Case cases[] = {
        {50, 640, 320}, {1, 350, 3}, {-10, 640, -63}, {0, 480, 0}, {-50, 480, -239}, {33, 200, 66},
    };
    // Both offsets use the same side. Per the rows, 1% of 350 (3.5) gives 3 and 33% of 200 gives
    // 66, while -10% of 640 gives -63 and -50% of 480 gives -239, one nearer zero than the exact
    // -64 and -240.
    for (const Percent_Case& c : cases) {
        SCOPED_TRACE(c.percent);
        Screen.nWidth = c.side;
        Screen.nHeight = c.side;
        Menu_Ini menu;
        menu.tables.push_back(Ini_Table("t", {{"Item", "", 0}}));
        menu.tables[0].x_org = c.percent;
        menu.tables[0].y_org = c.percent;
        ASSERT_EQ(Load(menu), 1);
        EXPECT_EQ(Menu.table[0].x_org, c.pixels);
        EXPECT_EQ(Menu.table[0].y_org, c.pixels);
    }
}

TEST_F(Menu_Test, ReadsTablesItemsAndTheFirstTable) {
    // Menu_Ini_Game writes three tables. def_table 1 makes table 1 current on load and makes its
    // title the last title.
    Menu_Ini menu = Menu_Ini_Game();
    menu.def_table = 1;
    menu.tables[1].def_status = 3;
    ASSERT_EQ(Load(menu), 1);
    EXPECT_EQ(Menu.table_num, 3);
    EXPECT_EQ(Menu.def_table, 1);
    EXPECT_EQ(Menu.cur_table, 1);
    EXPECT_STREQ(Menu.last_title, "set_mnu");
    const Menu_Table& t = Menu.table[1];
    EXPECT_EQ(t.item_num, 10);
    // status starts at def_status.
    EXPECT_EQ(t.status, 3);
    EXPECT_STREQ(t.item[8].name, "Save");
    EXPECT_STREQ(t.item[8].desc, "<lastmnu>");
    EXPECT_EQ(t.item[8].func_id, FUNC_SAVE | FUNC_GOTO_TABLE);
    EXPECT_STREQ(t.bkgnd, "Screen\\Menu.tga");
    // "Invert mouse %s" with its one-space sample.
    EXPECT_EQ(t.max_width, 14);
    EXPECT_EQ(Menu.table[0].max_width, 8);
    EXPECT_EQ(Menu.table[2].max_width, 9);
}

struct Width_Case {
    const char* name;
    int func_id;
    int width;
};

// One table read alone is the table the whole menu reads; an index no table has fails.
TEST_F(Menu_Test, OneTableReadAloneIsTheMenusTable) {
    // Menu_Load_Table reads one table by index straight from the file, and every field must equal
    // what Menu_Init read.
    ASSERT_EQ(Load(Menu_Ini_Game()), 1);
    for (int i = 0; i < Menu.table_num; i++) {
        SCOPED_TRACE(i);
        Menu_Table t;
        ASSERT_EQ(Menu_Load_Table("Menu.ini", &t, i), 1);
        const Menu_Table& m = Menu.table[i];
        EXPECT_STREQ(t.title, m.title);
        EXPECT_STREQ(t.bkgnd, m.bkgnd);
        EXPECT_EQ(t.x_org, m.x_org);
        EXPECT_EQ(t.y_org, m.y_org);
        EXPECT_EQ(t.def_status, m.def_status);
        EXPECT_EQ(t.max_width, m.max_width);
        ASSERT_EQ(t.item_num, m.item_num);
        for (int k = 0; k < t.item_num; k++) {
            EXPECT_STREQ(t.item[k].name, m.item[k].name);
            EXPECT_STREQ(t.item[k].desc, m.item[k].desc);
            EXPECT_EQ(t.item[k].func_id, m.item[k].func_id);
        }
        // The caller owns a table read on its own: its item array and each of its strings are
        // released with free.
        for (int k = 0; k < t.item_num; k++) free(t.item[k].name), free(t.item[k].desc);
        free(t.item), free(t.title), free(t.bkgnd);
    }
    Menu_Table t;
    // Index -1, one past the last table and INT_MAX all fail, and a failed read leaves item null.
    for (int i : {-1, Menu.table_num, 2147483647}) EXPECT_EQ(Menu_Load_Table("Menu.ini", &t, i), 0);
    EXPECT_EQ(t.item, nullptr);
}

TEST_F(Menu_Test, MaxWidthMeasuresValueLinesWithTheirSample) {
    // Per the rows, with FUNC_SHOW_VALUE the line is measured with the sample of its conversion,
    // which is 0 for %d and one character for %c, %s and %S. A conversion that cannot take the
    // value (%x, %n, %-5d), or no conversion at all, measures 0. Two conversions count as the name
    // as written. Without the flag, the name's own length counts.
    const Width_Case cases[] = {
        {"A long line without any percent at all", FUNC_SHOW_VALUE, 0},
        {"A long line without any percent at all", 0, 38},
        {"Volume %%%d", FUNC_SHOW_VALUE, 9},
        {"Volume %%%d", 0, 11},
        {"%5.2f", FUNC_SHOW_VALUE, 5},
        {"%12d", FUNC_SHOW_VALUE, 12},
        {"Key %s", FUNC_SHOW_VALUE | FUNC_SETTING, 5},
        {"%S", FUNC_SHOW_VALUE, 1},
        {"%c!", FUNC_SHOW_VALUE, 2},
        {"Level %x", FUNC_SHOW_VALUE, 0},
        {"Count %n", FUNC_SHOW_VALUE, 0},
        {"%-5d", FUNC_SHOW_VALUE, 0},
        {"%d and %d", FUNC_SHOW_VALUE, 9}, // shown as it stands
    };
    for (const Width_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu_Ini menu;
        // The first item is empty, so max_width comes from the case's item alone.
        menu.tables.push_back(Ini_Table("t", {{"", "", 0}, {c.name, "sfx_vol", c.func_id}}));
        ASSERT_EQ(Load(menu), 1);
        EXPECT_EQ(Menu.table[0].max_width, c.width);
    }
}

TEST_F(Menu_Test, LongTextsAreCutTo254Characters) {
    std::string long_text(300, 'T');
    Menu_Ini menu;
    // Title, name and desc are 300 characters each; each is kept to 254, and the width and the
    // last title follow.
    menu.tables.push_back(Ini_Table(long_text, {{long_text, long_text, 0}}));
    ASSERT_EQ(Load(menu), 1);
    EXPECT_EQ(std::string(Menu.table[0].title), long_text.substr(0, 254));
    EXPECT_EQ(strlen(Menu.table[0].item[0].name), 254u);
    EXPECT_EQ(strlen(Menu.table[0].item[0].desc), 254u);
    EXPECT_EQ(std::string(Menu.last_title), long_text.substr(0, 254));
    EXPECT_EQ(Menu.table[0].max_width, 254);
}

TEST_F(Menu_Test, EveryKeyIsRequired) {
    Menu_Ini menu = Menu_Ini_Game();
    // Menu_Ini_Lines gives the file as lines, and each round writes the file without one of them.
    std::vector<std::string> lines = Menu_Ini_Lines(menu);
    for (size_t drop = 0; drop < lines.size(); drop++) {
        SCOPED_TRACE(lines[drop]);
        std::vector<std::string> kept = lines;
        kept.erase(kept.begin() + (long)drop);
        Test_Dir::Write("Menu.ini", Menu_Ini_Join(kept));
        EXPECT_EQ(Menu_Init("Menu.ini"), 0);
        EXPECT_EQ(Menu.table, nullptr); // what was read is freed
    }
    // A file that does not exist is refused the same way.
    EXPECT_EQ(Menu_Init("Missing.ini"), 0);
}

TEST_F(Menu_Test, FilesTheMenusCannotRunOnAreRefused) {
    auto Broken = [](auto change) {
        Menu_Ini menu;
        menu.tables.push_back(Ini_Table("a", {{"One", "", 0}, {"Two", "", 0}}));
        menu.tables.push_back(Ini_Table("b", {{"Three", "", 0}}));
        change(menu);
        return menu;
    };
    // Per the rows, table_num and item_num must be at least 1, def_table must index a table, and
    // def_status must index an item of its table.
    const Menu_Ini cases[] = {
        Broken([](Menu_Ini& m) { m.table_num = 0; }),
        Broken([](Menu_Ini& m) { m.table_num = -3; }),
        Broken([](Menu_Ini& m) { m.def_table = -1; }),
        Broken([](Menu_Ini& m) { m.def_table = 2; }),
        Broken([](Menu_Ini& m) { m.tables[1].item_num = 0; }),
        Broken([](Menu_Ini& m) { m.tables[1].item_num = -1; }),
        Broken([](Menu_Ini& m) { m.tables[0].def_status = -1; }),
        Broken([](Menu_Ini& m) { m.tables[0].def_status = 2; }),
        // A count far beyond the items in the file fails at the first one missing.
        Broken([](Menu_Ini& m) { m.tables[1].item_num = 2000000000; }),
        Broken([](Menu_Ini& m) { m.table_num = 2000000000; }),
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Load(cases[i]), 0);
        EXPECT_EQ(Menu.table, nullptr);
    }
    // The same menu loads when unchanged, so each refusal above comes from its one change.
    EXPECT_EQ(Load(Broken([](Menu_Ini&) {})), 1);
}

TEST_F(Menu_Test, BackgroundsAreSharedByNameWithoutRegardToCase) {
    // A small screen; the backgrounds are read at this size.
    Screen.nWidth = 64;
    Screen.nHeight = 48;
    Menu_Ini menu;
    menu.tables.push_back(Ini_Table("a", {{"x", "", 0}}, "Screen\\Menu.tga"));
    menu.tables.push_back(Ini_Table("b", {{"x", "", 0}}, "screen\\MENU.TGA"));
    menu.tables.push_back(Ini_Table("c", {{"x", "", 0}}, "Missing.tga"));
    menu.tables.push_back(Ini_Table("d", {{"x", "", 0}}, "Screen\\Menu.tga"));
    menu.tables.push_back(Ini_Table("e", {{"x", "", 0}}, "Other.tga"));
    // Writes each named background file; Missing.tga is then deleted, so that one name has no
    // file.
    ASSERT_EQ(Menu_Ini_Write_Backgrounds(menu, Pixels(4, 3, 0x112233)), 1);
    ASSERT_TRUE(std::filesystem::remove("Missing.tga"));
    ASSERT_EQ(Load(menu), 1);
    EXPECT_EQ(Menu.bkgnd_num, 3);
    // Names equal apart from case share a slot: a, b and d use slot 0, the missing file uses slot
    // 1, and Other.tga uses slot 2.
    const int slots[] = {0, 0, 1, 0, 2};
    for (int j = 0; j < 5; j++) EXPECT_EQ(Menu.table[j].bkgnd_index, slots[j]) << j;
    EXPECT_EQ(Menu.bkgnd_img[1], nullptr); // drawn on black
    for (int s : {0, 2}) {
        const Image* image = Menu.bkgnd_img[s];
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->nWidth, 64);
        EXPECT_EQ(image->nHeight, 48);
        // The image read is 64 x 48, the screen size, and its last pixel keeps the written colour.
        EXPECT_EQ(image->pPixels[64 * 48 - 1], 0x112233u);
    }
}

TEST_F(Menu_Test, EveryBackgroundFormatIsSwappedAfterReading) {
    Screen.nWidth = 8;
    Screen.nHeight = 6;
    Menu_Ini menu;
    // 3 x 3 pixels: the BMP's size byte reads as a TGA image type, the trap for a reader
    // that tries TGA first.
    menu.tables.push_back(Ini_Table("bmp", {{"x", "", 0}}, "Back.bmp"));
    menu.tables.push_back(Ini_Table("tga", {{"x", "", 0}}, "Back.tga"));
    menu.tables.push_back(Ini_Table("jpg", {{"x", "", 0}}, "Back.jpg"));
    // The colour 0xF0FF00 is written in each format, and the TGA reads it back unchanged.
    ASSERT_EQ(Menu_Ini_Write_Backgrounds(menu, Pixels(3, 3, 0x00FF00 | 0xF00000)), 1);
    ASSERT_EQ(Load(menu), 1);
    ASSERT_EQ(Menu.bkgnd_num, 3);
    for (int s = 0; s < 3; s++) ASSERT_NE(Menu.bkgnd_img[s], nullptr) << s;
    // A BMP is read in 0x00RRGGBB, so the swap leaves it with red and blue exchanged.
    EXPECT_EQ(Menu.bkgnd_img[0]->pPixels[0], 0x00FFF0u);
    EXPECT_EQ(Menu.bkgnd_img[1]->pPixels[0], 0xF0FF00u);
    uint32_t jpeg = Menu.bkgnd_img[2]->pPixels[0];
    // JPEG is lossy, so only bounds are checked: byte 2 at least 0xE0, byte 0 at most 0x10, and
    // byte 3 zero.
    EXPECT_GE((jpeg >> 16) & 255, 0xE0u);
    EXPECT_LE(jpeg & 255, 0x10u);
    EXPECT_EQ(jpeg >> 24, 0u);
}

TEST_F(Menu_Test, EnteringATableByTitle) {
    ASSERT_EQ(Load(Menu_Ini_Game()), 1);
    Menu.table[1].status = 5;
    // Titles match without regard to case, and entering resets status to def_status.
    EXPECT_EQ(Menu_Enter_Table("SET_Mnu"), 1);
    EXPECT_EQ(Menu.cur_table, 1);
    EXPECT_EQ(Menu.table[1].status, Menu.table[1].def_status);
    Menu.table[1].status = 4;
    // A title that no table has returns 0 and changes neither cur_table nor the status.
    EXPECT_EQ(Menu_Enter_Table("nowhere"), 0);
    EXPECT_EQ(Menu.cur_table, 1);
    EXPECT_EQ(Menu.table[1].status, 4);
    EXPECT_EQ(Menu_Enter_Table(nullptr), 0);
}

TEST_F(Menu_Test, TheFirstOfTwoEqualTitlesIsEntered) {
    Menu_Ini menu;
    menu.tables.push_back(Ini_Table("start", {{"x", "", 0}}));
    menu.tables.push_back(Ini_Table("Twin", {{"x", "", 0}}));
    menu.tables.push_back(Ini_Table("twin", {{"x", "", 0}}));
    ASSERT_EQ(Load(menu), 1);
    // Both "Twin" and "twin" match; the one earlier in the file, index 1, is entered.
    EXPECT_EQ(Menu_Enter_Table("TWIN"), 1);
    EXPECT_EQ(Menu.cur_table, 1);
}

} // namespace
