/*
 * Checks the INI readers for integers, floats, quoted strings and brace lists against small files
 * written into a fresh test folder. Each output is seeded with a preset, so a written value can be
 * told from an untouched one. Across readers, 1 means the key was found, -1 means the file was
 * read without finding the key, and 0 means the file was missing or refused by its size bound.
 * Integer cases run under both piece sizes, and further tests pin how the tool's pieces split long
 * lines, the size bounds and backslash names.
 */
#include "common/ini.h"

#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One integer lookup: the file text, the key, the expected return (1 found, -1 not found) and, for
// a found key, the value stored.
struct Int_Case {
    const char* name;
    std::string file;
    const char* key;
    int result;
    int value; // expected when result is 1; otherwise the preset stays
};

// Rows pin the matching rule: a line matches when it holds the key anywhere, case-sensitive, and
// the value runs from the line's first '=' to a ';' after it, so 'Height = 200; Width' gives Width
// 200. Numbers are read as decimal up to the first non-digit and saturate at the int limits, so
// '0x1F' stops at the 'x' and gives 0.
const Int_Case kIntCases[] = {
    {"plain", "Width = 640;\n", "Width", 1, 640},
    {"substring key, longer key first", "Maze.Floor = 7;\nMaze = 3;\n", "Maze", 1, 7},
    {"key after the semicolon", "Height = 200; Width\n", "Width", 1, 200},
    {"first equals of the line", "Other = 1; Width = 640;\n", "Width", 1, 1},
    {"first line wins", "Width = 1;\nWidth = 2;\n", "Width", 1, 1},
    {"case-sensitive", "Width = 640;\n", "width", -1, -7},
    {"no equals", "Width 640;\n", "Width", -1, -7},
    {"no semicolon after equals", "Width ; = 640\n", "Width", -1, -7},
    {"letters after digits", "Width = 640px;\n", "Width", 1, 640},
    {"empty value", "Width = ;\n", "Width", 1, 0},
    {"negative with blanks", "Width =   -12 ;\n", "Width", 1, -12},
    {"last line without newline", "A = 1;\nWidth = 9;", "Width", 1, 9},
    {"empty file", "", "Width", -1, -7},
    {"out of int range", "Width = 99999999999;\n", "Width", 1, 2147483647},
    {"below int range", "Width = -99999999999;\n", "Width", 1, INT_MIN},
    // Values are decimal whatever they look like.
    {"leading zero", "Width = 010;\n", "Width", 1, 10},
    {"hex prefix", "Width = 0x1F;\n", "Width", 1, 0},
};

class Ini_Int : public ::testing::TestWithParam<int> {};

TEST_P(Ini_Int, EdgeCasesForBothPieceSizes) {
    Test_Dir dir;
    for (const Int_Case& c : kIntCases) {
        Test_Dir::Write("a.ini", c.file);
        // No case stores -7, so an output left alone is told apart from a written one.
        int v = -7;
        EXPECT_EQ(Ini_Read_Int_Piece("a.ini", c.key, &v, GetParam()), c.result) << c.name;
        // A key that is not found leaves the output at its preset.
        EXPECT_EQ(v, c.result == 1 ? c.value : -7) << c.name;
    }
}

// Every integer case runs once with the game's piece size and once with the tool's.
INSTANTIATE_TEST_SUITE_P(Pieces, Ini_Int, ::testing::Values(INI_PIECE_GAME, INI_PIECE_TOOL));

// A missing file gives 0 from each reader, unlike the -1 of a missing key, and no output is
// touched.
TEST(Ini, MissingFileGivesZeroAndLeavesOutputs) {
    Test_Dir dir;
    int i = 5;
    float f = 2.5f;
    char buf[8] = "keep";
    char* p = buf;
    int list[2] = {4, 4};
    int* lp = list;
    EXPECT_EQ(Ini_Read_Int("none.ini", "Width", &i), 0);
    EXPECT_EQ(Ini_Read_Float("none.ini", "Width", &f), 0);
    EXPECT_EQ(Ini_Read_String("none.ini", "Width", &p, 8), 0);
    EXPECT_EQ(Ini_Read_Int_List("none.ini", "Width", &lp, 2), 0);
    EXPECT_EQ(Ini_Count_List("none.ini", "Width", &i), 0);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(f, 2.5f);
    EXPECT_STREQ(buf, "keep");
    EXPECT_EQ(list[0], 4);
}

TEST(Ini, Float) {
    Test_Dir dir;
    // Float values also stop at the first character that cannot continue a number (the 'x' after
    // '-1.5e1'), accept a leading '.', and overflow to infinity.
    Test_Dir::Write("a.ini", "Speed = -1.5e1x;\nHalf = .5;\nBig = 1e300;\n");
    float f = 0;
    EXPECT_EQ(Ini_Read_Float("a.ini", "Speed", &f), 1);
    EXPECT_EQ(f, -15.0f);
    EXPECT_EQ(Ini_Read_Float_Piece("a.ini", "Half", &f, INI_PIECE_TOOL), 1);
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(Ini_Read_Float("a.ini", "Big", &f), 1);
    EXPECT_TRUE(std::isinf(f));
}

// Floats beyond the float range become infinities of their sign; FLT_MAX itself is kept.
TEST(Ini, FloatRangeAndMissingKeys) {
    struct Case {
        const char* key;
        int result;
        float want; // the preset when not found
    } cases[] = {
        {"Low", 1, -HUGE_VALF},
        {"Max", 1, FLT_MAX},
        {"Speed", -1, 2.5f},
    };
    Test_Dir dir;
    // -1e300 lies below the float range; the Max text reads back as exactly FLT_MAX.
    Test_Dir::Write("a.ini", "Low = -1e300;\nMax = 3.4028234663852886e38;\n");
    for (const Case& c : cases) {
        float f = 2.5f;
        EXPECT_EQ(Ini_Read_Float("a.ini", c.key, &f), c.result) << c.key;
        EXPECT_EQ(f, c.want) << c.key;
    }
}

TEST(Ini, Strings) {
    struct Case {
        const char* line;
        int size;
        std::string want;
    } cases[] = {
        {"Name = \"Lava\";\n", 32, "Lava"},
        {"Name = \"a\"b\"c\";\n", 32, "a\"b\"c"}, // first and last quote
        {"Name = \"a;b\";\n", 32, ""},            // the ';' ends the value text
        {"Name = Lava;\n", 32, ""},               // no quotes: empty, still found
        {"Name = \"Lava\";\n", 3, "La"},          // size - 1 characters
        {"Name = \"\";\n", 32, ""},
        {"Name = \"Lava\";\n", 0, std::string(63, 'x')}, // no room: nothing written
    };
    Test_Dir dir;
    for (const Case& c : cases) {
        Test_Dir::Write("a.ini", c.line);
        // 63 'x' characters and a terminator: a case that writes nothing reads back as those 63
        // characters, and a written string as its own terminated text.
        std::vector<char> buf(64, 'x');
        buf.back() = '\0';
        char* p = buf.data();
        // Each case returns 1: an unquoted or empty value still counts as a found key.
        EXPECT_EQ(Ini_Read_String("a.ini", "Name", &p, c.size), 1) << c.line;
        EXPECT_EQ(std::string(buf.data()), c.want) << c.line;
    }
}

TEST(Ini, LongStringIsCutToBuffer) {
    Test_Dir dir;
    std::string text(300, 'q');
    Test_Dir::Write("a.ini", "Title = \"" + text + "\";\n");
    // The buffer holds no terminator, so the reader's own terminator after 254 characters is what
    // ends the comparison.
    std::vector<char> buf(255, 'x');
    char* p = buf.data();
    ASSERT_EQ(Ini_Read_String("a.ini", "Title", &p, 255), 1);
    EXPECT_EQ(std::string(buf.data()), text.substr(0, 254));
}

// A list is the comma-separated integers between '{' and '}', with text outside the braces
// ignored. A trailing comma or empty braces add a 0, and a value without braces stores a single 0.
// Storing stops at the maximum while Ini_Count_List counts every element, so ten elements with
// room for four store 4 and count 10.
TEST(Ini, Lists) {
    struct Case {
        const char* line;
        int max;
        std::vector<int> want;
        int count;
    } cases[] = {
        {"L = {1, 2, 3};\n", 8, {1, 2, 3}, 3},
        {"L = {1, 2,};\n", 8, {1, 2, 0}, 3},
        {"L = {};\n", 8, {0}, 1},
        {"L = 5;\n", 8, {0}, 1},
        {"L = x{4,5}y;\n", 8, {4, 5}, 2},
        {"L = {0,1,2,3,4,5,6,7,8,9};\n", 4, {0, 1, 2, 3}, 10},
        {"L = { 7 , -8 };\n", 8, {7, -8}, 2},
        {"L = {1,2};\n", 0, {}, 2},
        {"L = 5;\n", 0, {}, 1}, // no room for the 0 of a value that is not a list
    };
    Test_Dir dir;
    for (const Case& c : cases) {
        Test_Dir::Write("a.ini", c.line);
        // 99 marks unwritten slots, so the slot just after the expected elements proves nothing
        // was stored past them.
        std::vector<int> buf(16, 99);
        int* p = buf.data();
        int stored = -1;
        EXPECT_EQ(Ini_Read_Int_List_Stored("a.ini", "L", &p, c.max, &stored), 1) << c.line;
        EXPECT_EQ(stored, static_cast<int>(c.want.size())) << c.line;
        for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(buf[i], c.want[i]) << c.line;
        EXPECT_EQ(buf[c.want.size()], 99) << c.line;
        int n = -1;
        EXPECT_EQ(Ini_Count_List("a.ini", "L", &n), 1) << c.line;
        EXPECT_EQ(n, c.count) << c.line;
    }
}

// A 300-character line: the tool's integer reader sees it as pieces of 254
// characters and finds an entry only when key, '=' and ';' lie in one piece.
TEST(Ini, ToolPiecesSplitLongLines) {
    Test_Dir dir;
    auto line_with_entry_at = [](size_t at) {
        std::string line(300, '.');
        std::string entry = "Width = 77;";
        line.replace(at, entry.size(), entry);
        return line + "\n";
    };
    struct Case {
        size_t at;
        int tool_result;
    } cases[] = {{0, 1}, {243, 1}, {244, -1}, {249, -1}, {285, 1}}; // 243: ';' ends the piece
    for (const Case& c : cases) {
        Test_Dir::Write("a.ini", line_with_entry_at(c.at));
        int v = 0;
        EXPECT_EQ(Ini_Read_Int_Piece("a.ini", "Width", &v, INI_PIECE_TOOL), c.tool_result) << c.at;
        // The default reader finds the entry at each position.
        EXPECT_EQ(Ini_Read_Int("a.ini", "Width", &v), 1) << c.at;
        EXPECT_EQ(v, 77);
    }
}

// A file is sized before it is read: past its kind's bound every reader refuses it as
// unreadable, whatever it holds; at the bound it is read. The files are sparse.
TEST(Ini, FilesPastTheirKindsBoundAreRefused) {
    struct Case {
        const char* name;
        int64_t bytes;
        int64_t maxBytes;
        int result;
    } cases[] = {
        {"definition file at its bound", INI_MAX_BYTES, INI_MAX_BYTES, 1},
        {"definition file past it", INI_MAX_BYTES + 1, INI_MAX_BYTES, 0},
        {"maze file at its bound", INI_MAX_BYTES_MAZE, INI_MAX_BYTES_MAZE, 1},
        {"maze file past it", INI_MAX_BYTES_MAZE + 1, INI_MAX_BYTES_MAZE, 0},
        {"a terabyte", int64_t(1) << 40, INI_MAX_BYTES_MAZE, 0},
    };
    Test_Dir dir;
    for (const Case& c : cases) {
        // The entries sit at the file's start and growing it appends zero bytes, so only the size
        // check can turn a lookup into a 0.
        Test_Dir::Write("a.ini", "Width = 3;\nL = {1, 2};\nT = \"x\";\nPVS[0] = 5;\n");
        std::filesystem::resize_file("a.ini", static_cast<uintmax_t>(c.bytes));
        int i = 0;
        float f = 0;
        char text[4];
        char* tp = text;
        int list[2];
        int* lp = list;
        EXPECT_EQ(Ini_Read_Int("a.ini", "Width", &i, c.maxBytes), c.result) << c.name;
        EXPECT_EQ(Ini_Read_Int_Piece("a.ini", "Width", &i, INI_PIECE_TOOL, c.maxBytes), c.result)
            << c.name;
        EXPECT_EQ(Ini_Read_Float("a.ini", "Width", &f, c.maxBytes), c.result) << c.name;
        EXPECT_EQ(Ini_Read_String("a.ini", "T", &tp, 4, c.maxBytes), c.result) << c.name;
        EXPECT_EQ(Ini_Read_Int_List("a.ini", "L", &lp, 2, c.maxBytes), c.result) << c.name;
        EXPECT_EQ(Ini_Count_List("a.ini", "L", &i, c.maxBytes), c.result) << c.name;
        // The call without a bound gives the same result as the definition-file bound, both at and
        // past it.
        if (c.maxBytes == INI_MAX_BYTES) {
            EXPECT_EQ(Ini_Read_Int("a.ini", "Width", &i), c.result) << c.name;
        }
        if (c.result == 1) continue; // the index would read the whole file
        const char* const format = "PVS[%d]";
        // Past the bound the index builder returns null, and the counting run returns 0 and leaves
        // the index pointer null.
        EXPECT_EQ(Ini_Index_Build("a.ini", &format, 1, 1, INI_PIECE_GAME, c.maxBytes), nullptr)
            << c.name;
        Ini_Index* index = nullptr;
        EXPECT_EQ(Ini_Index_Count_Run("a.ini", &format, 1, 1, &index, c.maxBytes), 0) << c.name;
        EXPECT_EQ(index, nullptr) << c.name;
        Ini_Index_Free(index);
    }
}

// A backslash in the name is taken as a folder separator.
TEST(Ini, BackslashNamesOpenTheirFolder) {
    Test_Dir dir;
    Test_Dir::Write("Levels/one.ini", "Width = 3;\n");
    int v = 0;
    EXPECT_EQ(Ini_Read_Int("Levels\\one.ini", "Width", &v), 1);
    EXPECT_EQ(v, 3);
}

} // namespace
