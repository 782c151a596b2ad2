/*
 * Tests the grid builder, which copies "PVS.txt" byte for byte onto the end of "maze.txt". Also
 * tests the text-maze reader and default-file writer, which share the globals MazeWidth,
 * MazeHeight and MazeText. Each test sets up a fresh Test_Dir. It then either runs the built
 * program through Tool_Execute or calls Text_Append_File, Maze_Read_Text and Maze_Write_Default
 * directly. Maze_Write_Default works from the grid that Maze_Read_Text left in the globals, and a
 * write without one must fail. The tests pin exact bytes, exit statuses, and which files exist
 * afterwards.
 */
#include "common/ini.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/not_plain.h"
#include "tests/support/test_dir.h"
#include "tests/tools/tool_run.h"
#include "tools/grid_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(Grid_Builder, AppendsBytesExactlyWithLongLinesAndNul) {
    Test_Dir dir;
    // One list line of 5000 digits checks that the length of a line makes no difference to the
    // copy.
    std::string pvs = "PVS_Num[0] = 1;\nPVS[0] = {" + std::string(5000, '7') + "};\n";
    // The explicit length 13 covers the literal's 12 characters plus its closing NUL. So the PVS
    // text holds an inner NUL, other control bytes and a CR LF, and ends in a NUL byte, and all of
    // it must arrive unchanged.
    pvs += std::string("odd\0bytes\x1a\r\n", 13);
    Test_Dir::Write("PVS.txt", pvs);
    Test_Dir::Write("maze.txt", "Width = 1;\n");
    EXPECT_EQ(Tool_Execute(GRID_BUILDER, "").status, 0);
    EXPECT_EQ(Test_Dir::Read("maze.txt"), "Width = 1;\n" + pvs);
    // The source is read back too: the append must leave PVS.txt exactly as it was.
    EXPECT_EQ(Test_Dir::Read("PVS.txt"), pvs);
}

TEST(Grid_Builder, StartsOnAFreshLineWhenTheMazeFileLacksItsLastNewline) {
    Test_Dir dir;
    Test_Dir::Write("PVS.txt", "PVS_Num[0] = 4;\n");
    Test_Dir::Write("maze.txt", "Width = 1;");
    EXPECT_EQ(Tool_Execute(GRID_BUILDER, "").status, 0);
    EXPECT_EQ(Test_Dir::Read("maze.txt"), "Width = 1;\nPVS_Num[0] = 4;\n");
    int count = -1;
    // The key is read back as an entry, which shows that the inserted newline kept it off the
    // "Width = 1;" line.
    EXPECT_EQ(Ini_Read_Int("maze.txt", "PVS_Num[0]", &count), 1);
    EXPECT_EQ(count, 4);
}

// The missing newline goes in once, before the first line, however many pieces the copy
// takes: a stray one further on would split a list.
TEST(Grid_Builder, OneNewlineForAMazeFileWithoutItsLastOneWhateverThePvsSize) {
    for (const size_t size : {size_t{16}, size_t{65536}, size_t{65537}, size_t{200000}}) {
        SCOPED_TRACE(size);
        Test_Dir dir;
        // "PVS[0] = {" is 10 bytes and "};\n" is 3, so the PVS text is exactly size bytes long;
        // for example, the third case is 65537 bytes, one past 65536.
        std::string pvs = "PVS[0] = {" + std::string(size - 13, '7') + "};\n";
        Test_Dir::Write("PVS.txt", pvs);
        Test_Dir::Write("maze.txt", "Width = 1;");
        EXPECT_EQ(Tool_Execute(GRID_BUILDER, "").status, 0);
        EXPECT_EQ(Test_Dir::Read("maze.txt"), "Width = 1;\n" + pvs);
    }
}

TEST(Grid_Builder, NoMazeFileIsCreatedWithThePvsLines) {
    Test_Dir dir;
    Test_Dir::Write("PVS.txt", "PVS_Num[0] = 0;\n");
    EXPECT_EQ(Tool_Execute(GRID_BUILDER, "").status, 0);
    // With no maze file, the run creates one that holds just the PVS text.
    EXPECT_EQ(Test_Dir::Read("maze.txt"), "PVS_Num[0] = 0;\n");
}

TEST(Grid_Builder, EmptyPvsFileLeavesTheMazeFileAsItIs) {
    Test_Dir dir;
    Test_Dir::Write("PVS.txt", "");
    Test_Dir::Write("maze.txt", "Width = 1;"); // no newline added for nothing
    EXPECT_EQ(Tool_Execute(GRID_BUILDER, "").status, 0);
    EXPECT_EQ(Test_Dir::Read("maze.txt"), "Width = 1;");
    // With the maze file removed, an empty PVS file still gives a successful run that creates an
    // empty maze.txt.
    std::filesystem::remove("maze.txt");
    EXPECT_EQ(Tool_Execute(GRID_BUILDER, "").status, 0);
    EXPECT_TRUE(std::filesystem::exists("maze.txt"));
    EXPECT_EQ(Test_Dir::Read("maze.txt"), "");
}

TEST(Grid_Builder, WithoutPvsFileTouchesNothingAndFails) {
    Test_Dir dir;
    // Without PVS.txt the run exits with status 1, prints nothing and does not create maze.txt.
    const Tool_Run r = Tool_Execute(GRID_BUILDER, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists("maze.txt"));
}

TEST(Grid_Builder, UnwritableMazeFileFails) {
    Test_Dir dir;
    Test_Dir::Write("PVS.txt", "PVS_Num[0] = 0;\n");
    // A folder named maze.txt cannot be written as a file, so the run must end with status 1.
    std::filesystem::create_directory("maze.txt");
    EXPECT_EQ(Tool_Execute(GRID_BUILDER, "").status, 1);
}

// An append that cannot be written whole is taken back: half the lists would leave a
// maze file that the game reads wrong and that no later append could mend.
TEST(Grid_Builder, AppendThatCannotBeWrittenWholeLeavesTheMazeFileAsItWas) {
    Test_Dir dir;
    std::string pvs;
    // Builds 400 count lines: 10 of 16 bytes, 90 of 17 and 300 of 18, 7090 bytes in all, well past
    // the 4096 given to full.
    for (int i = 0; i < 400; i++) pvs += "PVS_Num[" + std::to_string(i) + "] = 0;\n";
    Test_Dir::Write("PVS.txt", pvs);
    // Both a maze ending in a newline and one without are tried, so taking the append back must
    // also drop the newline the append would have inserted.
    for (const char* maze : {"Width = 1;\n", "Width = 1;"}) {
        SCOPED_TRACE(maze);
        Test_Dir::Write("maze.txt", maze);
        {
            File_Size_Limit full(4096);
            // Text_Append_File is called directly while full is alive, and 0 is its report of the
            // failed append.
            EXPECT_EQ(Text_Append_File("maze.txt", "PVS.txt"), 0);
        }
        EXPECT_EQ(Test_Dir::Read("maze.txt"), maze);
    }
}

TEST(Grid_Builder, TwoRunsAppendTwoSetsAndTheFirstIsRead) {
    Test_Dir dir;
    Test_Dir::Write("maze.txt", "Width = 1;\n");
    Test_Dir::Write("PVS.txt", "PVS_Num[0] = 1;\n");
    EXPECT_EQ(Tool_Execute(GRID_BUILDER, "").status, 0);
    Test_Dir::Write("PVS.txt", "PVS_Num[0] = 2;\n");
    EXPECT_EQ(Tool_Execute(GRID_BUILDER, "").status, 0);
    // A second run adds a second set after the first instead of replacing it.
    EXPECT_EQ(Test_Dir::Read("maze.txt"), "Width = 1;\nPVS_Num[0] = 1;\nPVS_Num[0] = 2;\n");
    int count = 0;
    // Ini_Read_Int takes the first matching key, so the first run's value, 1, is the one read.
    EXPECT_EQ(Ini_Read_Int("maze.txt", "PVS_Num[0]", &count), 1);
    EXPECT_EQ(count, 1);
}

TEST(Maze_Text, ReadsRowsAndWritesTheDefaultFile) {
    Test_Dir dir;
    const std::string rows[5] = {"########", "#..#...#", "#......#", "#...#..#", "########"};
    std::string text;
    for (const std::string& r : rows) text += r + "\n";
    Test_Dir::Write("grid.txt", text);
    // Rows are joined without separators: 8 columns by 5 rows give 40 cells in MazeText.
    ASSERT_EQ(Maze_Read_Text("grid.txt"), 1);
    EXPECT_EQ(MazeWidth, 8);
    EXPECT_EQ(MazeHeight, 5);
    std::string cells;
    for (const std::string& r : rows) cells += r;
    EXPECT_EQ(std::string(MazeText), cells);
    ASSERT_EQ(Maze_Write_Default("out.txt"), 1);
    const std::string a(40, 'A');
    // The default file puts the cells in Maze and a run of 'A' as long as the grid (40 here) in
    // each of the Ceiling, Floor and Wall maps. Each map line has a space before its newline.
    EXPECT_EQ(Test_Dir::Read("out.txt"),
              "/*\n default mazefile\n*/\n\nWidth = 8;\nHeight = 5;\n\nStart_X = 1;\n"
              "Start_Y = 1;\n\nRatio_2D = 10;\nRatio_3D = 100;\n\nMaterial_Num = 1;\n"
              "Material[0] = \"dummy\";\n\nMaze = \"" +
                  cells + "\";\n\nMaze.Ceiling = \"" + a + "\"; \nMaze.Floor = \"" + a +
                  "\"; \nMaze.Wall = \"" + a + "\"; \n");
    // After the write, MazeText holds that 40-letter map string, so the cells of the read are no
    // longer there.
    EXPECT_EQ(std::string(MazeText), a);
}

TEST(Maze_Text, LineEndingsAndLongRows) {
    Test_Dir dir;
    // CR LF endings are dropped and a last row without a newline still counts, giving 3 by 3
    // cells.
    Test_Dir::Write("crlf.txt", "#.#\r\n...\r\n#.#");
    ASSERT_EQ(Maze_Read_Text("crlf.txt"), 1);
    EXPECT_EQ(MazeWidth, 3);
    EXPECT_EQ(MazeHeight, 3);
    EXPECT_STREQ(MazeText, "#.#...#.#");
    const std::string wide(300, '.');
    Test_Dir::Write("wide.txt", wide + "\n" + wide + "\n");
    ASSERT_EQ(Maze_Read_Text("wide.txt"), 1);
    EXPECT_EQ(MazeWidth, 300); // one row per line, however long
    EXPECT_EQ(MazeHeight, 2);
}

// Editors often save a file with empty lines after the last row: they are not rows.
TEST(Maze_Text, EmptyLinesAtTheEndAreIgnored) {
    const char* const files[] = {"#.#\n...\n\n", "#.#\n...\n\n\n", "#.#\r\n...\r\n\r\n",
                                 "#.#\n...\n\r\n\n"};
    for (const char* text : files) {
        Test_Dir dir;
        Test_Dir::Write("grid.txt", text);
        ASSERT_EQ(Maze_Read_Text("grid.txt"), 1) << text;
        EXPECT_EQ(MazeWidth, 3);
        EXPECT_EQ(MazeHeight, 2);
        EXPECT_STREQ(MazeText, "#.#...");
    }
}

TEST(Maze_Text, RefusesWhatItCannotHold) {
    Test_Dir dir;
    // Each of these inputs returns 0: no file, no bytes, a row shorter than the first, an empty
    // row between rows, or only empty lines.
    EXPECT_EQ(Maze_Read_Text("missing.txt"), 0);
    Test_Dir::Write("empty.txt", "");
    EXPECT_EQ(Maze_Read_Text("empty.txt"), 0);
    Test_Dir::Write("ragged.txt", "####\n#.\n####\n");
    EXPECT_EQ(Maze_Read_Text("ragged.txt"), 0);
    Test_Dir::Write("gap.txt", "####\n\n####\n\n"); // an empty row inside the grid
    EXPECT_EQ(Maze_Read_Text("gap.txt"), 0);
    Test_Dir::Write("blank.txt", "\n\n\r\n");
    EXPECT_EQ(Maze_Read_Text("blank.txt"), 0);
    Test_Dir::Write("long.txt", "###\n#..#\n###\n"); // a longer row is cut
    ASSERT_EQ(Maze_Read_Text("long.txt"), 1);
    // The first row fixes the width at 3, so the 4-character middle row keeps "#.." and loses its
    // last '#'.
    EXPECT_STREQ(MazeText, "####..###");
}

// A "PVS.txt" that is no plain file is a failed run, at once (a device would append without
// end), and the maze file stays as it was. So is a text maze.
TEST(Grid_Builder, PvsFileOrTextMazeNoPlainFileFails) {
    Test_Dir dir;
    Not_Plain_Deadline deadline;
    for (Not_Plain kind : kNotPlain) {
        SCOPED_TRACE(Not_Plain_Name(kind));
        // PVS.txt is replaced by each kind in turn; the append must return 0 and leave maze.txt
        // untouched.
        ASSERT_TRUE(Not_Plain_Make("PVS.txt", kind));
        Test_Dir::Write("maze.txt", "Width = 1;");
        EXPECT_EQ(Text_Append_File("maze.txt", "PVS.txt"), 0);
        EXPECT_EQ(Test_Dir::Read("maze.txt"), "Width = 1;");
        ASSERT_TRUE(Not_Plain_Make("grid.txt", kind));
        EXPECT_EQ(Maze_Read_Text("grid.txt"), 0);
    }
    // The whole program, run against the last kind made, exits with 1 and still leaves maze.txt as
    // it was.
    EXPECT_EQ(Tool_Execute(GRID_BUILDER, "").status, 1);
    EXPECT_EQ(Test_Dir::Read("maze.txt"), "Width = 1;");
}

// The edges of what a text maze may be: 65534 rows or columns at most.
TEST(Maze_Text, EdgesOfTheGrid) {
    std::string tall, tallest;
    // tall has 65534 rows of one cell each; tallest adds one more row, making 65535.
    for (int k = 0; k < 65534; ++k) tall += ".\n";
    tallest = tall + ".\n";
    struct Case {
        const char* name;
        std::string text;
        int ok, width, height;
    } cases[] = {
        {"one row ending in a lone CR", "#.#\r", 1, 3, 1},
        {"empty first row", "\n##\n", 0, 0, 0},
        {"65534 rows", tall, 1, 1, 65534},
        {"65535 rows", tallest, 0, 0, 0},
        {"65534 wide", std::string(65534, '.') + "\n", 1, 65534, 1},
        {"65535 wide", std::string(65535, '.') + "\n", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Test_Dir dir;
        Test_Dir::Write("grid.txt", c.text);
        ASSERT_EQ(Maze_Read_Text("grid.txt"), c.ok);
        // Refused inputs check only the return value, since the globals are not defined for them.
        if (!c.ok) continue;
        EXPECT_EQ(MazeWidth, c.width);
        EXPECT_EQ(MazeHeight, c.height);
        // MazeText holds exactly width times height cells; for example, 65534 for both edge cases
        // that load.
        EXPECT_EQ(strlen(MazeText), static_cast<size_t>(c.width) * c.height);
    }
}

// With no grid read there is nothing to write, and no file is made.
TEST(Maze_Text, WritingWithoutAGridFails) {
    Test_Dir dir;
    // MazeText is freed and cleared so that no grid from an earlier test is left for the write.
    free(MazeText);
    MazeText = nullptr;
    EXPECT_EQ(Maze_Write_Default("out.txt"), 0);
    EXPECT_FALSE(std::filesystem::exists("out.txt"));
}

} // namespace
