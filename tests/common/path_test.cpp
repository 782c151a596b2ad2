#include "common/clock.h"
#include "common/clock_testing.h"
#include "common/path.h"

#include "tests/support/not_plain.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <strings.h>

namespace {

TEST(Path, BackslashesAndCase) {
    Test_Dir dir;
    Test_Dir::Write("Textures/Lava.atx", "x");
    struct Case {
        const char* asked;
        const char* opened;
    } cases[] = {
        {"Textures\\Lava.atx", "Textures/Lava.atx"},
        {"textures\\LAVA.ATX", "Textures/Lava.atx"},
        {"TEXTURES/lava.atx", "Textures/Lava.atx"},
        {"Textures\\New.txt", "Textures/New.txt"}, // a file to create keeps its name
        {"Missing\\x.txt", "Missing/x.txt"},
        // Doubled separators ("Textures\\Lava.atx" written with an escaped backslash).
        {"textures\\\\lava.atx", "Textures//Lava.atx"},
        {"./textures//LAVA.atx", "./Textures//Lava.atx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(File_Path(c.asked), c.opened) << c.asked;
        // An absolute name has its case fixed all the same.
        const std::string asked = dir.Path() + "/" + c.asked;
        EXPECT_EQ(File_Path(asked.c_str()), dir.Path() + "/" + c.opened) << asked;
    }
    FILE* f = File_Open("textures\\lava.atx", "rb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    // A name that ends at a folder ("Objects\\" in a definition file) opens nothing.
    for (const char* folder : {"Textures\\", "textures", "Textures/"})
        EXPECT_EQ(File_Open(folder, "rb"), nullptr) << folder;
}

// Where several entries match without regard to case, an exact match is kept, and
// otherwise the folder's first match is taken.
TEST(Path, SeveralEntriesMatching) {
    Test_Dir dir;
    Test_Dir::Write("Maps/one.txt", "1");
    Test_Dir::Write("maps/two.txt", "2");
    if (std::filesystem::exists("Maps/two.txt")) GTEST_SKIP() << "the file system ignores case";
    EXPECT_EQ(File_Path("Maps/ONE.TXT"), "Maps/one.txt");
    EXPECT_EQ(File_Path("maps/TWO.TXT"), "maps/two.txt");
    Test_Dir::Write("Sky/sky.atx", "1");
    Test_Dir::Write("Sky/SKY.atx", "2");
    std::string first;
    for (const auto& e : std::filesystem::directory_iterator("Sky"))
        if (first.empty() && strcasecmp(e.path().filename().c_str(), "sky.atx") == 0)
            first = e.path().filename().string();
    EXPECT_EQ(File_Path("Sky/Sky.ATX"), "Sky/" + first);
}

// What is read must be a plain file, refused at once otherwise; a log or a save may still
// be written to a device.
TEST(Path, ReadingRefusesWhatIsNoPlainFile) {
    Test_Dir dir;
    Not_Plain_Deadline deadline;
    for (Not_Plain kind : kNotPlain) {
        SCOPED_TRACE(Not_Plain_Name(kind));
        ASSERT_TRUE(Not_Plain_Make("Textures/Lava.atx", kind));
        for (const char* mode : {"r", "rb", "r+b"}) {
            FILE* f = File_Open("textures\\lava.atx", mode);
            EXPECT_EQ(f, nullptr) << mode;
            if (f) fclose(f);
        }
    }
    ASSERT_EQ(symlink("/dev/null", "Game.log"), 0);
    FILE* log = File_Open("Game.log", "a");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(fclose(log), 0);
}

TEST(Path, BytesLeftFromWhereTheReadStandsAndItStaysThere) {
    Test_Dir dir;
    std::string bytes(100, 0);
    for (int i = 0; i < 100; i++) bytes[size_t(i)] = char(i);
    Test_Dir::Write("f.bin", bytes);
    FILE* f = File_Open("f.bin", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(File_Bytes_Left(f), 100);
    char head[30];
    ASSERT_EQ(fread(head, 1, sizeof head, f), sizeof head);
    EXPECT_EQ(File_Bytes_Left(f), 70);
    EXPECT_EQ(fgetc(f), 30);
    ASSERT_EQ(fseek(f, 0, SEEK_END), 0);
    EXPECT_EQ(File_Bytes_Left(f), 0);
    fclose(f);
}

TEST(Clock, FakeAndMonotonic) {
    uint32_t a = Clock_Ms();
    uint32_t b = Clock_Ms();
    EXPECT_LE(a, b);
    Clock_Set_Fake(1000);
    EXPECT_EQ(Clock_Ms(), 1000u);
    Clock_Advance_Fake(16);
    EXPECT_EQ(Clock_Ms(), 1016u);
    Clock_Clear_Fake();
    EXPECT_LT(Clock_Ms(), 1000000u);
}

} // namespace
