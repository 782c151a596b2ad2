/*
 * Tests the visibility tool byte by byte: both the console text it prints and the PVS.txt it
 * writes. The console text is rebuilt here from Banner, Progress_To_Pvs and Full_Progress. The
 * PVS.txt content is known in full for the 4 by 3 maze k4x3. Most tests first write a default maze
 * file through Write_Text_Maze, then either run the built program through Tool_Execute or call its
 * loader PVS_Load_Maze in the test process. Failing inputs run as one parameterized suite, which
 * checks that each stops with the loading error and leaves an older PVS.txt alone. Other tests
 * cover when the console switches to UTF-8, that every counter is flushed, and that the tool's
 * keys and sector links match what the game reads.
 */
#include "assets/maze/maze_file.h"
#include "common/ini.h"
#include "tests/support/child_program.h"
#include "tests/support/not_plain.h"
#include "tests/support/test_dir.h"
#include "tests/tools/tool_run.h"
#include "tools/grid_builder.h"
#include "tools/sight_tool.h"
#include "world/sector.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Code page 437 box glyphs.
const std::string TL = "\xC9", H = "\xCD", TR = "\xBB", V = "\xBA", BL = "\xC8", BR = "\xBC",
                  T = "\xCC";

// Builds a first-level tree line: two spaces, the glyph, one horizontal bar and a space before the
// text; Inner draws the same line one level deeper, behind a vertical bar.
std::string Branch(const std::string& glyph, const std::string& text) {
    return "  " + glyph + H + " " + text;
}
std::string Inner(const std::string& glyph, const std::string& text) {
    return "  " + V + "  " + glyph + H + " " + text;
}

// Builds the boxed title the tool prints first: a 32-space indent, top and bottom bars of 18
// horizontal glyphs, and two text lines, each between blank box lines, then one empty line.
std::string Banner() {
    const std::string pad(32, ' ');
    std::string bar;
    for (int k = 0; k < 18; ++k) bar += H;
    const std::string blank = pad + V + std::string(18, ' ') + V + "\n";
    return pad + TL + bar + TR + "\n" + blank + pad + V + " 2D Maze PVS util " + V + "\n" + blank +
           pad + V + "   by qel.drosk   " + V + "\n" + blank + pad + BL + bar + BR + "\n\n";
}

// Builds the lines printed while the maze is opened and its four maps and its materials are read,
// each step closed by an OK line.
std::string Head_To_Materials() {
    return "Opening maze\n" + Branch(T, "OK\n") + Branch(T, "Getting map\n") + Inner(T, "Maze\n") +
           Inner(T, "Floor\n") + Inner(T, "Wall\n") + Inner(T, "Ceiling\n") + Inner(BL, "OK\n") +
           Branch(T, "Getting materials\n") + Inner(BL, "OK\n");
}

// Up to the first PVS counter.
std::string Progress_To_Pvs(int cells) {
    // The sector counter is redrawn after each '\r'. For 12 cells it shows 0, then 1 to 12, then
    // 12 once more with the branch glyph and a newline: 14 counters in all. %4d pads the number,
    // as in "[  12]".
    char buf[64];
    std::string s = Head_To_Materials();
    snprintf(buf, sizeof buf, "Creating sectors [%4d]", 0);
    s += Branch(BL, buf);
    for (int i = 1; i <= cells; ++i) {
        snprintf(buf, sizeof buf, "Creating sectors [%4d]", i);
        s += '\r';
        s += Branch(BL, buf);
    }
    snprintf(buf, sizeof buf, "Creating sectors [%4d]", cells);
    s += "\r" + Branch(T, buf) + "\n";
    s += Branch(T, "Initializing raytracer\n") + Inner(BL, "OK\n");
    // The PVS counter starts at 0 and is left without a newline, so that either the caller or an
    // error line follows it.
    snprintf(buf, sizeof buf, "Running PVS .. Sector[%4d / %4d]", 0, cells);
    return s + Branch(BL, buf);
}

std::string Full_Progress(int cells) {
    char buf[64];
    std::string s = Progress_To_Pvs(cells);
    // The counter at 0 is printed again, then up to cells - 1, then cells closes the line: cells +
    // 2 counters, 14 for 12 cells.
    for (int i = 0; i < cells; ++i) {
        snprintf(buf, sizeof buf, "Running PVS .. Sector[%4d / %4d]", i, cells);
        s += '\r';
        s += Branch(T, buf);
    }
    snprintf(buf, sizeof buf, "Running PVS .. Sector[%4d / %4d]", cells, cells);
    s += "\r" + Branch(T, buf) + "\n";
    return s + Branch(BL, "Maze loaded !\n");
}

// Goes through grid.txt so that the default maze file holds exactly these rows.
void Write_Text_Maze(const std::vector<std::string>& rows, const char* file) {
    std::string text;
    for (const std::string& r : rows) text += r + "\n";
    Test_Dir::Write("grid.txt", text);
    ASSERT_EQ(Maze_Read_Text("grid.txt"), 1);
    ASSERT_EQ(Maze_Write_Default(file), 1);
}

// Cells are numbered row by row, so the wall cells 1, 3, 5, 6, 8 and 11 get count 0 and no list
// line. Lists of open cells may still name walls, as cell 0's list names 1, 5 and 8.
const std::vector<std::string> k4x3 = {".#.#", ".##.", "#..#"};

// Lists of the 4 x 3 maze (raster side 40, e = 40 / 3 in single precision).
const char* const k4x3Pvs = "PVS_Num[0] = 6;\n"
                            "PVS[0] = {0, 1, 4, 5, 8, 9};\n"
                            "PVS_Num[1] = 0;\n"
                            "PVS_Num[2] = 7;\n"
                            "PVS[2] = {1, 2, 3, 5, 6, 7, 11};\n"
                            "PVS_Num[3] = 0;\n"
                            "PVS_Num[4] = 9;\n"
                            "PVS[4] = {0, 1, 4, 5, 6, 8, 9, 10, 11};\n"
                            "PVS_Num[5] = 0;\n"
                            "PVS_Num[6] = 0;\n"
                            "PVS_Num[7] = 11;\n"
                            "PVS[7] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};\n"
                            "PVS_Num[8] = 0;\n"
                            "PVS_Num[9] = 9;\n"
                            "PVS[9] = {0, 4, 5, 6, 7, 8, 9, 10, 11};\n"
                            "PVS_Num[10] = 10;\n"
                            "PVS[10] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};\n"
                            "PVS_Num[11] = 0;\n";

TEST(Sight_Tool, SmallMazeConsoleAndPvsFileBytes) {
    Test_Dir dir;
    Write_Text_Maze(k4x3, "maze.txt");
    // Arguments after the maze file are ignored; 12 is the cell count of the 4 by 3 maze. No
    // PVS.txt.tmp may be left behind.
    const Tool_Run r = Tool_Execute(SIGHT_TOOL, "maze.txt extra arguments");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, Banner() + Full_Progress(12));
    EXPECT_EQ(Test_Dir::Read("PVS.txt"), k4x3Pvs);
    EXPECT_FALSE(std::filesystem::exists("PVS.txt.tmp"));
}

// Each counter reaches the console as it is written, with the same bytes: during a long
// run the counters are the only sign that the tool is working.
// The tool's box glyphs as a UTF-8 console shows them.
std::string Utf8(const std::string& cp437) {
    // Each of the seven box bytes is replaced by its UTF-8 box character; every other byte passes
    // through unchanged.
    const std::pair<char, const char*> boxes[] = {
        {'\xC9', "\u2554"}, {'\xCD', "\u2550"}, {'\xBB', "\u2557"}, {'\xBA', "\u2551"},
        {'\xC8', "\u255A"}, {'\xBC', "\u255D"}, {'\xCC', "\u2560"},
    };
    std::string out;
    for (char c : cp437) {
        const char* glyph = nullptr;
        for (const auto& [byte, text] : boxes)
            if (c == byte) glyph = text;
        if (glyph)
            out += glyph;
        else
            out += c;
    }
    return out;
}

TEST(Sight_Tool, TheConsoleTakesUtf8WhenTheLocaleSaysSoOnATerminal) {
    struct Case {
        const char *lc_all, *lc_ctype, *lang;
        int terminal, utf8;
    } cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", 1, 1},
        {nullptr, nullptr, "C.utf8", 1, 1},
        {"de_DE.Utf-8", nullptr, nullptr, 1, 1},
        {"C", nullptr, "en_US.UTF-8", 1, 0},     // LC_ALL decides
        {"", "en_US.UTF-8", "C", 1, 1},          // an empty one is not set
        {nullptr, "POSIX", "en_US.UTF-8", 1, 0}, // then LC_CTYPE
        {nullptr, nullptr, "en_US.ISO-8859-1", 1, 0},
        {nullptr, nullptr, nullptr, 1, 0},
        {nullptr, nullptr, "en_US.UTF-8", 0, 0}, // into a file: the bytes as they are
    };
    // The first of LC_ALL, LC_CTYPE and LANG that is set and not empty decides, and "UTF-8",
    // "Utf-8" and "utf8" all count. With terminal 0 the answer is 0 even for a UTF-8 LANG.
    for (const Case& c : cases)
        EXPECT_EQ(Console_Is_Utf8(c.lc_all, c.lc_ctype, c.lang, c.terminal), c.utf8)
            << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
            << (c.lang ? c.lang : "-") << " " << c.terminal;
}

// On a UTF-8 terminal the same characters come in UTF-8; "PVS.txt" is as ever.
TEST(Sight_Tool, AUtf8TerminalShowsTheBoxes) {
    Test_Dir dir;
    Write_Text_Maze(k4x3, "maze.txt");
    termios raw = {};
    // Raw mode keeps the terminal from turning "\n" into CR LF, so the output compares byte for
    // byte.
    cfmakeraw(&raw); // the bytes as written, no newline translation
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, &raw, nullptr);
    ASSERT_GE(pid, 0);
    // The child clears LC_ALL and LC_CTYPE so that only LANG decides; _exit(127) is reached only
    // if Child_Exec returns.
    if (pid == 0) {
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        setenv("LANG", "C.UTF-8", 1);
        Child_Exec(SIGHT_TOOL, {"maze.txt"});
        _exit(127);
    }
    const std::string want = Utf8(Banner() + Full_Progress(12));
    std::string out;
    char buf[4096];
    // Everything up to the last progress line, then the tool waits for its key.
    while (out.find("Maze loaded !\n") == std::string::npos) {
        pollfd ready = {terminal, POLLIN, 0};
        // Each read waits up to 20 seconds. A timeout, end of input or error stops the loop, and
        // the comparison below then shows what was missing.
        if (poll(&ready, 1, 20000) != 1) break;
        const ssize_t n = read(terminal, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    // The newline is the key the tool waits for before exiting; without it waitpid would not
    // return.
    ASSERT_EQ(write(terminal, "\n", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(terminal);
    EXPECT_EQ(out, want);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Test_Dir::Read("PVS.txt"), k4x3Pvs);
}

TEST(Sight_Tool, EveryCounterIsFlushed) {
    Test_Dir dir;
    Write_Text_Maze(k4x3, "maze.txt");
    // The vector is static because the lambda must convert to the plain function pointer in
    // cookie_io_functions_t, and such a lambda cannot capture.
    static std::vector<std::string> writes;
    cookie_io_functions_t io = {};
    io.write = [](void*, const char* bytes, size_t size) -> ssize_t {
        writes.emplace_back(bytes, size);
        return static_cast<ssize_t>(size);
    };
    FILE* console = fopencookie(nullptr, "w", io);
    ASSERT_NE(console, nullptr);
    // With a full buffer of 1 MiB, the cookie receives bytes only on a flush or at fclose, so each
    // write boundary marks a flush.
    setvbuf(console, nullptr, _IOFBF, 1 << 20); // nothing goes out unless flushed
    FILE* saved = stdout;
    // stdout is swapped only around the in-process load, so everything the loader prints goes to
    // the cookie stream.
    stdout = console;
    Maze* maze = PVS_Load_Maze("maze.txt");
    stdout = saved;
    // fclose passes any unflushed tail as one last write.
    fclose(console);
    ASSERT_NE(maze, nullptr);
    Maze_Free(maze);

    std::string out;
    std::vector<size_t> ends;
    // ends collects the running total after each write, that is, the offsets where each flush
    // ended.
    for (const std::string& w : writes) ends.push_back((out += w).size());
    EXPECT_EQ(out, Full_Progress(12));
    int counters = 0;
    for (size_t k = out.find(']'); k != std::string::npos; k = out.find(']', k + 1), ++counters) {
        // A counter ends at its ']' or, when it closes a line, just after the following newline;
        // that offset must be a write boundary.
        const size_t end = k + 1 < out.size() && out[k + 1] == '\n' ? k + 2 : k + 1;
        EXPECT_NE(std::find(ends.begin(), ends.end(), end), ends.end()) << "counter at " << k;
    }
    // Each of the two counters is printed cells + 2 times, so 12 cells give 28.
    EXPECT_EQ(counters, 2 * 12 + 4);
}

TEST(Sight_Tool, OldPvsLinesInTheInputChangeNothing) {
    Test_Dir dir;
    Write_Text_Maze(k4x3, "maze.txt");
    // Twelve stale lists of {3, 4} are appended; the tool must ignore them and give the same
    // output and the same PVS.txt.
    std::vector<std::vector<int>> stale(12, std::vector<int>{3, 4});
    std::string text = Test_Dir::Read("maze.txt") + Maze_File_Join(Maze_File_PVS_Lines(stale));
    Test_Dir::Write("maze.txt", text);
    const Tool_Run r = Tool_Execute(SIGHT_TOOL, "maze.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, Banner() + Full_Progress(12));
    EXPECT_EQ(Test_Dir::Read("PVS.txt"), k4x3Pvs);
}

// A maze file may be larger than any other definition file.
TEST(Sight_Tool, ReadsAMazeFileLargerThanOtherDefinitionFiles) {
    Test_Dir dir;
    Write_Text_Maze(k4x3, "maze.txt");
    // resize_file pads the maze file with zero bytes up to one past INI_MAX_BYTES.
    std::filesystem::resize_file("maze.txt", uintmax_t(INI_MAX_BYTES) + 1);
    const Tool_Run r = Tool_Execute(SIGHT_TOOL, "maze.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Test_Dir::Read("PVS.txt"), k4x3Pvs);
}

TEST(Sight_Tool, WithoutArgument) {
    Test_Dir dir;
    const Tool_Run r = Tool_Execute(SIGHT_TOOL, "");
    EXPECT_EQ(r.status, 1);
    // Without a maze file argument, the banner is followed by the usage error and exit status 1.
    EXPECT_EQ(r.out, Banner() + "ERROR : Program must be executed with parameter !\n");
}

struct Failure_Case {
    const char* name;
    std::function<void()> make; // writes "maze.txt" (or not)
    std::string progress;       // the output between the banner and the error line
};

// Lets gtest show a failing case by its name instead of by the raw bytes of its fields.
void PrintTo(const Failure_Case& c, std::ostream* os) {
    *os << c.name;
}

// Replaces only the first occurrence of from; the assertion stops the helper when the default file
// lacks from.
void Edit_Default(const std::vector<std::string>& rows, const std::string& from,
                  const std::string& to) {
    Write_Text_Maze(rows, "maze.txt");
    std::string text = Test_Dir::Read("maze.txt");
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    Test_Dir::Write("maze.txt", text);
}

// Each progress string shows how far an input gets. A bad size or a bad file fails right after
// "Opening maze", and a missing map fails after the maps before it. A negative material count
// fails inside "Getting materials", and the long list fails only while running PVS for sector 0.
const Failure_Case kFailures[] = {
    {"missing file", [] {}, "Opening maze\n"},
    {"missing ceiling grid", [] { Edit_Default(k4x3, "Maze.Ceiling", "Maze_Ceiling"); },
     "Opening maze\n" + Branch(T, "OK\n") + Branch(T, "Getting map\n") + Inner(T, "Maze\n") +
         Inner(T, "Floor\n") + Inner(T, "Wall\n")},
    {"width 0", [] { Edit_Default(k4x3, "Width = 4;", "Width = 0;"); }, "Opening maze\n"},
    {"width entry straddling a line piece of the tool's integer reader",
     [] { Edit_Default(k4x3, "Width = 4;", std::string(250, ' ') + "Width = 4;"); },
     "Opening maze\n"},
    {"width x height overflowing",
     [] { Edit_Default(k4x3, "Height = 3;", "Height = 2147483647;"); }, "Opening maze\n"},
    {"short grid", [] { Edit_Default(k4x3, "Maze = \".#.#", "Maze = \".#."); },
     "Opening maze\n" + Branch(T, "OK\n") + Branch(T, "Getting map\n")},
    {"negative material count",
     [] { Edit_Default(k4x3, "Material_Num = 1;", "Material_Num = -1;"); },
     "Opening maze\n" + Branch(T, "OK\n") + Branch(T, "Getting map\n") + Inner(T, "Maze\n") +
         Inner(T, "Floor\n") + Inner(T, "Wall\n") + Inner(T, "Ceiling\n") + Inner(BL, "OK\n") +
         Branch(T, "Getting materials\n")},
    {"maze file past the largest a maze can be",
     [] {
         Write_Text_Maze(k4x3, "maze.txt");
         // The file is padded with zero bytes to one past INI_MAX_BYTES_MAZE.
         std::filesystem::resize_file("maze.txt", uintmax_t(INI_MAX_BYTES_MAZE) + 1);
     },
     "Opening maze\n"},
    {"maze file a link to a device", [] { Not_Plain_Make("maze.txt", NOT_PLAIN_DEVICE); },
     "Opening maze\n"},
    {"maze file a pipe", [] { Not_Plain_Make("maze.txt", NOT_PLAIN_PIPE); }, "Opening maze\n"},
    {"maze file a folder", [] { Not_Plain_Make("maze.txt", NOT_PLAIN_FOLDER); }, "Opening maze\n"},
    // Cell 0 of an open room sees all 11025 cells: 66075 characters, more than the game
    // reads as one line.
    {"list longer than a line of the game's reader",
     [] { Write_Text_Maze(Maze_Rows_Open(105, 105), "maze.txt"); },
     Progress_To_Pvs(105 * 105) + "\nERROR : PVS list of sector 0 too long for a line of the " +
         "maze file !\n"},
};

class Sight_Tool_Fails : public ::testing::TestWithParam<Failure_Case> {};

TEST_P(Sight_Tool_Fails, StopsWithTheLoadingErrorAndKeepsAnOldPvsFile) {
    Test_Dir dir;
    // make runs first, then "old\n" is written, so a PVS.txt from before the run must survive
    // every failure.
    GetParam().make();
    Test_Dir::Write("PVS.txt", "old\n");
    const Tool_Run r = Tool_Execute(SIGHT_TOOL, "maze.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, Banner() + GetParam().progress + "ERROR : Loading failed !\n");
    EXPECT_EQ(Test_Dir::Read("PVS.txt"), "old\n");
}

INSTANTIATE_TEST_SUITE_P(Inputs, Sight_Tool_Fails, ::testing::ValuesIn(kFailures),
                         [](const auto& info) {
                             std::string n;
                             for (char ch : std::string(info.param.name))
                                 n += isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

TEST(Sight_Tool, RasterTooLargeFailsAfterTheSectors) {
    Test_Dir dir;
    // One row of 4635 cells makes the larger side; the side in the note is ten units per cell, as
    // 4 columns give 40 for k4x3.
    Write_Text_Maze({std::string(4635, '.')}, "maze.txt"); // side 46350: offsets overflow
    const Tool_Run r = Tool_Execute(SIGHT_TOOL, "maze.txt");
    EXPECT_EQ(r.status, 1);
    // Only the tail is compared because the sector counter for 4635 cells is long; the failure
    // must come after "Initializing raytracer".
    const std::string tail = Branch(T, "Initializing raytracer\n") + "ERROR : Loading failed !\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST(Sight_Tool, UnwritablePvsFileIsReported) {
    Test_Dir dir;
    Write_Text_Maze(k4x3, "maze.txt");
    std::filesystem::create_directory("PVS.txt"); // the rename onto it fails
    const Tool_Run r = Tool_Execute(SIGHT_TOOL, "maze.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, Banner() + Full_Progress(12) + "ERROR : Can't write PVS.txt !\n");
    // The temporary file must be gone even though the rename failed.
    EXPECT_FALSE(std::filesystem::exists("PVS.txt.tmp"));
}

// The raster side follows the larger of the two sides.
TEST(Sight_Tool, RasterSideFromTheLargerSide) {
    struct Case {
        std::vector<std::string> rows;
        int cell;
        std::vector<int> expected;
    };
    // In the 3 by 5 maze, cell 2 sees all 15 cells. In the 7 by 3 maze, cell 9 sits in the left
    // room of the middle row and sees cells 0 to 3, 7 to 10 and 15 to 17.
    const Case cases[] = {
        {{"...", "..#", "..#", "..#", "..."},
         2,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {{"#######", "#..#..#", "#######"}, 9, {0, 1, 2, 3, 7, 8, 9, 10, 15, 16, 17}},
    };
    for (const Case& c : cases) {
        Test_Dir dir;
        Write_Text_Maze(c.rows, "maze.txt");
        Maze* maze = PVS_Load_Maze("maze.txt");
        ASSERT_NE(maze, nullptr);
        std::vector<int> got;
        for (int k = 0; k < maze->pSectors[c.cell].PVS_Num; ++k)
            got.push_back(maze->pSectors[c.cell].PVS[k]->nIndex);
        EXPECT_EQ(got, c.expected);
        // The default file has no object names, so none are loaded, and its one material is
        // "dummy".
        EXPECT_EQ(maze->pObjectNames, nullptr);
        EXPECT_STREQ(maze->pMaterialNames[0], "dummy");
        Maze_Free(maze);
    }
}

// Every key is kept as written: in the default file the ratios, the start and the three
// maps agree, so a key read into the wrong field would not show there.
TEST(Sight_Tool, KeepsTheKeysAsWritten) {
    const std::string longName(255, 'n'); // a name holds 254 letters, as in the game
    std::vector<std::string> many, manyCut;
    for (int k = 0; k < 20; ++k) {
        // Twenty names; the twelfth is 255 letters long and appears cut to 254 in manyCut.
        many.push_back(k == 11 ? longName : "Mat" + std::to_string(k));
        manyCut.push_back(k == 11 ? longName.substr(0, 254) : many.back());
    }
    struct Case {
        std::vector<std::string> materials, expected;
    };
    const Case cases[] = {
        {{}, {}}, // no materials at all is a maze still
        {{"Floor"}, {"Floor"}},
        {many, manyCut}, // past the first growth of the names table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.materials.size());
        Test_Dir dir;
        Maze_File m = Maze_File_From_Rows({"...", ".#.", "..."});
        // The start, the ratios and the maps get values that differ from each other, so a key read
        // into the wrong field would show.
        m.Start_X = "1.5";
        m.Start_Y = "2.5";
        m.Ratio_2D = "7";
        m.Ratio_3D = "70";
        m.Materials = c.materials;
        ASSERT_EQ(Maze_File_Write("maze.txt", Maze_File_Join(Maze_File_Lines(m))), 1);
        Maze* maze = PVS_Load_Maze("maze.txt");
        ASSERT_NE(maze, nullptr);
        EXPECT_FLOAT_EQ(maze->Start_X, 1.5f);
        EXPECT_FLOAT_EQ(maze->Start_Y, 2.5f);
        EXPECT_FLOAT_EQ(maze->Ratio_2D, 7.0f);
        EXPECT_FLOAT_EQ(maze->Ratio_3D, 70.0f);
        EXPECT_STREQ(maze->szCells, m.Cells.c_str());
        EXPECT_STREQ(maze->szFloorMap, m.Floor.c_str());
        EXPECT_STREQ(maze->szWallMap, m.Wall.c_str());
        EXPECT_STREQ(maze->szCeilingMap, m.Ceiling.c_str());
        ASSERT_EQ(maze->Material_Num, static_cast<int>(c.expected.size()));
        for (size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_EQ(std::string(maze->pMaterialNames[k]), c.expected[k]) << k;
        Maze_Free(maze);
    }
}

// The tool's sectors link the same neighbours as the game's, up to the last cell.
TEST(Sight_Tool, SectorsLinkTheSameNeighboursAsTheGame) {
    Test_Dir dir;
    const std::vector<std::string> rows = {"..#", "...", "#.."};
    Write_Text_Maze(rows, "maze.txt");
    Maze* tool = PVS_Load_Maze("maze.txt");
    ASSERT_NE(tool, nullptr);
    // This Maze holds only the width, height and cells for the game's own Maze_Make_Sectors.
    Maze* game = static_cast<Maze*>(calloc(1, sizeof(Maze)));
    ASSERT_NE(game, nullptr);
    game->Width = 3;
    game->Height = 3;
    // The same nine cells as the rows above, joined row by row.
    game->szCells = strdup("..#...#..");
    ASSERT_EQ(Maze_Make_Sectors(game), 1);
    ASSERT_EQ(tool->nSectors, game->nSectors);
    for (int i = 0; i < tool->nSectors; ++i)
        for (int k = 0; k < 4; ++k) {
            const Sector* t = tool->pSectors[i].pNeighbour[k];
            const Sector* g = game->pSectors[i].pNeighbour[k];
            // A missing neighbour compares as -1 on both sides.
            EXPECT_EQ(t ? t->nIndex : -1, g ? g->nIndex : -1) << "cell " << i << " side " << k;
        }
    Maze_Free(tool);
    Maze_Free(game);
}

} // namespace
