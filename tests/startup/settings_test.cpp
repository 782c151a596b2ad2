// The settings file and the two copies of the settings.
#include "tests/startup/startup_data.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/not_plain.h"
#include "tests/support/test_dir.h"

#include "game/game.h"
#include "game/intro.h"
#include "game/settings.h"
#include "render/raster.h"
#include "render/span_draw.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

auto Fields(const Game_Settings& s) {
    return std::make_tuple(s.SFX_Volume, s.Music_Volume, s.GFX_Level, s.nForwardKey, s.nBackwardKey,
                           s.n_LeftKey, s.n_RightKey, s.b_Inv_Mouse);
}

const Game_Settings kDefaults = {100, 100, 3, 38, 40, 37, 39, 0};
const Game_Settings kOdd = {-5, 7, 2, 87, 83, 65, 68, 1};

const char kSavedOdd[] = "/*\n"
                         "    +--------------------+\n"
                         "    |                    |\n"
                         "    |  Game config file  |\n"
                         "    |                    |\n"
                         "    |   by -vOLTRix-   |\n"
                         "    |                    |\n"
                         "    +--------------------+\n"
                         "*/\n"
                         "\n"
                         "    ===System===\n"
                         "\n"
                         "SFX_Volume   = -5;\n"
                         "Music_Volume = 7;\n"
                         "GFX_Level    = 2;\n"
                         "\n"
                         "\n"
                         "   ===Keyboard===\n"
                         "\n"
                         "b_Inv_Mouse  = 1;\n"
                         "n_RightKey   = 68;\n"
                         "n_LeftKey    = 65;\n"
                         "nForwardKey  = 87;\n"
                         "nBackwardKey = 83;\n";

TEST(Settings, SaveWritesTheTwentyFourLinesAndLoadReadsThemBack) {
    Test_Dir dir;
    Settings = kOdd;
    Config_Save();
    EXPECT_EQ(Test_Dir::Read("Game.ini"), kSavedOdd);
    Config_Set_Defaults();
    EXPECT_EQ(Fields(Settings), Fields(kDefaults));
    ASSERT_EQ(Config_Load(), 1);
    EXPECT_EQ(Fields(Settings), Fields(kOdd));
    EXPECT_EQ(Fields(SavedSettings), Fields(kOdd));
}

TEST(Settings, AnyMissingKeyGivesAllEightDefaultsAtStartUp) {
    const char* keys[] = {"SFX_Volume", "Music_Volume", "GFX_Level",   "b_Inv_Mouse",
                          "n_RightKey", "n_LeftKey",    "nForwardKey", "nBackwardKey"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        Test_Dir dir;
        std::string text = kSavedOdd;
        size_t at = text.find(std::string(key) + " ");
        ASSERT_NE(at, std::string::npos);
        text.erase(at, text.find('\n', at) + 1 - at);
        Test_Dir::Write("Game.ini", text);
        ASSERT_EQ(Startup_Data_Write(), 1);
        ASSERT_EQ(Game_Init(64, 48, nullptr), 1);
        EXPECT_EQ(Fields(Settings), Fields(kDefaults));
        EXPECT_EQ(Fields(SavedSettings), Fields(kDefaults));
        Intro_Skip(); // the intro holds its scene until it ends
        Game_Shutdown();
    }
}

// A device, a pipe or a folder as "Game.ini" is read as a missing file: the game starts on
// the defaults.
TEST(Settings, NoPlainFileGivesTheDefaultsAtStartUp) {
    Not_Plain_Deadline deadline;
    for (Not_Plain kind : kNotPlain) {
        SCOPED_TRACE(Not_Plain_Name(kind));
        Test_Dir dir;
        ASSERT_TRUE(Not_Plain_Make("Game.ini", kind));
        ASSERT_EQ(Startup_Data_Write(), 1);
        Settings = SavedSettings = kOdd;
        ASSERT_EQ(Game_Init(64, 48, nullptr), 1);
        EXPECT_EQ(Fields(Settings), Fields(kDefaults));
        EXPECT_EQ(Fields(SavedSettings), Fields(kDefaults));
        Intro_Skip();
        Game_Shutdown();
    }
}

// A save where "Game.ini" is no plain file returns at once: a pipe no one reads and a
// folder refuse it, a device takes it, and none is replaced by a file.
TEST(Settings, SaveOverNoPlainFileReturnsAtOnce) {
    Not_Plain_Deadline deadline;
    for (Not_Plain kind : kNotPlain) {
        SCOPED_TRACE(Not_Plain_Name(kind));
        Test_Dir dir;
        ASSERT_TRUE(Not_Plain_Make("Game.ini", kind));
        Settings = kOdd;
        Config_Save();
        struct stat st;
        ASSERT_EQ(lstat("Game.ini", &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
    }
}

TEST(Settings, MissingFileLoadsNothing) {
    Test_Dir dir;
    Settings = kOdd;
    EXPECT_EQ(Config_Load(), 0);
}

TEST(Settings, SavedDetailLevelReachesTheRasteriserAtTheNextStart) {
    Test_Dir dir;
    Settings = kDefaults;
    Settings.GFX_Level = 2; // level-0 textures, filtered
    Config_Save();
    Config_Set_Defaults();
    ASSERT_EQ(Startup_Data_Write(), 1);
    ASSERT_EQ(Game_Init(64, 48, nullptr), 1);
    EXPECT_EQ(SavedSettings.GFX_Level, 2);
    EXPECT_EQ(bMipMapping, 0);
    EXPECT_NE(nFilterMode, 0);
    Game_Shutdown();
}

TEST(Settings, ApplyKeepsTheEditsAndRevertDropsLaterOnes) {
    Test_Dir dir;
    Config_Set_Defaults();
    Raster_Set_GFX_Level(3);
    Settings.Music_Volume = 42;
    Settings.GFX_Level = 0;
    Settings.n_RightKey = 300; // kept as it stands, like any value
    Config_Apply();
    EXPECT_EQ(Fields(SavedSettings), Fields(Settings));
    EXPECT_EQ(bMipMapping, 0);
    EXPECT_EQ(nFilterMode, 0);
    ASSERT_EQ(Config_Load(), 1);
    EXPECT_EQ(Settings.n_RightKey, 300);
    Settings.SFX_Volume = 1;
    Settings.b_Inv_Mouse = 1;
    Config_Revert();
    EXPECT_EQ(Fields(Settings), Fields(SavedSettings));
    EXPECT_EQ(Settings.SFX_Volume, 100);
    EXPECT_EQ(Settings.Music_Volume, 42);
}

TEST(Settings, ApplyWithoutAWritableFileStillUpdatesTheSavedCopy) {
    Test_Dir dir;
    std::filesystem::create_directory("Game.ini");
    Config_Set_Defaults();
    Settings.SFX_Volume = 9;
    Config_Apply();
    EXPECT_EQ(SavedSettings.SFX_Volume, 9);
    EXPECT_TRUE(std::filesystem::is_directory("Game.ini"));
}

// Mode "w" cannot follow a link into a missing folder, so the save leaves the link be.
TEST(Settings, SaveRefusedWhereTheFileCannotBeOpenedLeavesItAlone) {
    Test_Dir dir;
    std::filesystem::create_symlink("missing/Game.ini", "Game.ini");
    Settings = kOdd;
    Config_Save();
    EXPECT_TRUE(std::filesystem::is_symlink("Game.ini"));
    EXPECT_FALSE(std::filesystem::exists("missing"));
    EXPECT_FALSE(std::filesystem::exists("Game.ini.tmp"));
}

// A save that cannot be written whole keeps the file saved before as it was.
TEST(Settings, SaveThatCannotBeWrittenWholeKeepsTheFileBefore) {
    Test_Dir dir;
    Test_Dir::Write("Game.ini", kSavedOdd);
    Config_Set_Defaults();
    {
        File_Size_Limit full(64);
        Config_Save();
    }
    EXPECT_EQ(Test_Dir::Read("Game.ini"), kSavedOdd);
    EXPECT_FALSE(std::filesystem::exists("Game.ini.tmp"));
    Config_Save();
    ASSERT_EQ(Config_Load(), 1);
    EXPECT_EQ(Fields(Settings), Fields(kDefaults)) << "the next save writes it";
}

// Where a save must land: "Game.ini" may be a chain of links, and a folder may stand where
// the new file beside the target would be made.
struct Layout {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links; // a leading '/': from this folder
    std::string target;
    bool blocked;
};

void Lay_Out(const Test_Dir& dir, const Layout& l, const char* before) {
    std::filesystem::create_directory("keep");
    for (const auto& [link, to] : l.links)
        std::filesystem::create_symlink(to[0] == '/' ? dir.Path() + to : to, link);
    if (before) Test_Dir::Write(l.target, before);
    if (l.blocked) std::filesystem::create_directory(l.target + ".tmp");
}

void Expect_Laid_Out(const Layout& l) {
    for (const auto& link : l.links) EXPECT_TRUE(std::filesystem::is_symlink(link.first));
    EXPECT_EQ(std::filesystem::is_directory(l.target + ".tmp"), l.blocked);
    for (const auto& f : std::filesystem::recursive_directory_iterator("."))
        EXPECT_FALSE(f.is_regular_file() && f.path().extension() == ".tmp") << f.path();
}

const Layout kLinked = {"a link", {{"Game.ini", "keep/Settings.ini"}}, "keep/Settings.ini", false};
const Layout kInPlace = {"no new file beside it", {}, "Game.ini", true};
const Layout kLinkedInPlace = {"a link, no new file beside its target",
                               {{"Game.ini", "keep/Settings.ini"}},
                               "keep/Settings.ini",
                               true};

TEST(Settings, SaveLandsInTheFileGameIniLeadsTo) {
    const std::string longer = std::string(kSavedOdd) + std::string(300, '-') + "\n";
    const char shorter[] = "SFX_Volume = 1;\n";
    struct Case {
        Layout layout;
        const char* before; // null: no file yet
    } cases[] = {
        {kInPlace, longer.c_str()},
        {{"written over a shorter file", {}, "Game.ini", true}, shorter},
        {kLinked, shorter},
        {{"an absolute link", {{"Game.ini", "/keep/Settings.ini"}}, "keep/Settings.ini", false},
         shorter},
        {{"a chain of links, each relative to its own folder",
          {{"keep/link.ini", "Settings.ini"}, {"Game.ini", "keep/link.ini"}},
          "keep/Settings.ini",
          false},
         shorter},
        {{"a link to a file not made yet", {{"Game.ini", "keep/New.ini"}}, "keep/New.ini", false},
         nullptr},
        {kLinkedInPlace, longer.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout.what);
        Test_Dir dir;
        Lay_Out(dir, c.layout, c.before);
        Settings = kOdd;
        Config_Save();
        EXPECT_EQ(Test_Dir::Read(c.layout.target), kSavedOdd);
        Expect_Laid_Out(c.layout);
    }
}

// An entry planted under the name of the new file beside the target is never written
// through: the save lands in the target, a plain file, and what the entry leads to stays.
TEST(Settings, SaveNeverWritesThroughAnEntryLeftBesideTheTarget) {
    struct Case {
        const char* what;
        Layout layout;
        bool hard;  // a second name of the other file, else a link to it
        bool other; // the other file exists
    } cases[] = {
        {"a link to another file", kLinked, false, true},
        {"a link to where a file would be made", kLinked, false, false},
        {"another file's second name", kLinked, true, true},
        {"a link beside the file itself", {"no link", {}, "Game.ini", false}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Test_Dir dir;
        Lay_Out(dir, c.layout, "SFX_Volume = 1;\n");
        if (c.other) Test_Dir::Write("other.txt", "the player's\n");
        const std::string planted = c.layout.target + ".tmp";
        if (c.hard)
            std::filesystem::create_hard_link("other.txt", planted);
        else
            std::filesystem::create_symlink(dir.Path() + "/other.txt", planted);
        Settings = kOdd;
        Config_Save();
        EXPECT_EQ(Test_Dir::Read(c.layout.target), kSavedOdd);
        EXPECT_TRUE(
            std::filesystem::is_regular_file(std::filesystem::symlink_status(c.layout.target)));
        EXPECT_EQ(std::filesystem::exists("other.txt"), c.other);
        if (c.other) {
            EXPECT_EQ(Test_Dir::Read("other.txt"), "the player's\n");
        }
        for (const auto& link : c.layout.links)
            EXPECT_TRUE(std::filesystem::is_symlink(link.first));
    }
}

// The defaults take a few bytes more than the file before, so a full disk refuses them.
TEST(Settings, SaveOnAFullDiskKeepsTheFileBeforeWhereverItLies) {
    for (const Layout& l : {kLinked, kInPlace, kLinkedInPlace}) {
        SCOPED_TRACE(l.what);
        Test_Dir dir;
        Lay_Out(dir, l, kSavedOdd);
        Config_Set_Defaults();
        {
            File_Size_Limit full(64);
            Config_Save();
        }
        EXPECT_EQ(Test_Dir::Read(l.target), kSavedOdd);
        Expect_Laid_Out(l);
    }
}

} // namespace
