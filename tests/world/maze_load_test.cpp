/*
 * Checks that Maze_Load turns a written maze file into sectors, fields and PVS lists, and that it
 * returns null for each malformed variant of a conforming file. Most tests build a Maze_File from
 * rows and render it to lines. Load_Lines writes those lines to maze.txt and loads them, and the
 * test inspects the loaded Maze before releasing it with Maze_Free. Good_File supplies the
 * reference 3 x 2 maze, whose PVS lists come from the in-memory computation in pvs_helpers.h. The
 * progress tests install Record_Frame as the hook around one load and reset it afterwards. The
 * Maze_Progress tests call the layout and draw functions directly.
 */
#include "assets/maze/maze_file.h"
#include "common/ini.h"
#include "images/image.h"
#include "tests/support/test_dir.h"
#include "tests/world/pvs_helpers.h"
#include "world/maze_load.h"
#include "world/maze_testing.h"
#include "world/sector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Cells are row-major, 0 to 5, and cell 2 is the only solid cell, so every edge facing it is a
// wall.
const std::vector<std::string> kRows = {"..#", "..."};

// A conforming file of the 3 x 2 maze with the lists the tool computes.
Maze_File Good_File() {
    Maze_File file = Maze_File_From_Rows(kRows);
    Maze* maze = Maze_From_Rows(kRows);
    // The lists come from a separate in-memory maze built from the same rows, stored as index
    // vectors before that maze is freed.
    file.PVS = Maze_Compute_PVS(maze);
    Maze_Free(maze);
    file.Objects = {"Torch", "Exit"};
    // One object letter per cell, six in all, with letters at cells 1 and 5.
    file.Object = ".a...b";
    return file;
}

// Every load uses the relative path maze.txt, so each test that loads creates a Test_Dir first;
// 640 and 480 are the sizes the progress frame tests lay out against.
Maze* Load_Lines(const std::vector<std::string>& lines) {
    Maze_File_Write("maze.txt", Maze_File_Join(lines));
    return Maze_Load("maze.txt", 640, 480, nullptr);
}

// Expected endpoints, line coefficients a, b, c and edge type for one edge of one sector.
struct Edge_Case {
    int cell, edge;
    float x1, y1, x2, y2, a, b, c;
    int type;
};

TEST(Maze_Load, EdgesCornersLinesAndTypes) {
    Test_Dir dir;
    Maze* maze = Load_Lines(Maze_File_Lines(Good_File()));
    ASSERT_NE(maze, nullptr);
    // Edges run north left to right, east top to bottom, south right to left and west bottom to
    // top, and (a, b) points into the cell: for cell 0's east edge x = 1, a = -1 and c = 1, so a·x
    // + b·y + c is 0.5 at the cell centre x = 0.5.
    const Edge_Case cases[] = {
        {0, EDGE_NORTH, 0, 0, 1, 0, 0, 1, 0, EDGE_WALL}, // top row
        {0, EDGE_EAST, 1, 0, 1, 1, -1, 0, 1, EDGE_PORTAL},
        {0, EDGE_SOUTH, 1, 1, 0, 1, 0, -1, 1, EDGE_PORTAL},
        {0, EDGE_WEST, 0, 1, 0, 0, 1, 0, 0, EDGE_WALL},    // left column
        {1, EDGE_EAST, 2, 0, 2, 1, -1, 0, 2, EDGE_WALL},   // towards the solid cell
        {1, EDGE_WEST, 1, 1, 1, 0, 1, 0, -1, EDGE_PORTAL}, // cell 0's east line, normal flipped
        {2, EDGE_WEST, 2, 1, 2, 0, 1, 0, -2, EDGE_WALL},   // a solid cell: four walls
        {2, EDGE_SOUTH, 3, 1, 2, 1, 0, -1, 1, EDGE_WALL},
        {4, EDGE_NORTH, 1, 1, 2, 1, 0, 1, -1, EDGE_PORTAL},
        {4, EDGE_SOUTH, 2, 2, 1, 2, 0, -1, 2, EDGE_WALL}, // bottom row
        {5, EDGE_NORTH, 2, 1, 3, 1, 0, 1, -1, EDGE_WALL},
        {5, EDGE_EAST, 3, 1, 3, 2, -1, 0, 3, EDGE_WALL}, // right column
    };
    for (const Edge_Case& c : cases) {
        SCOPED_TRACE("cell " + std::to_string(c.cell) + " edge " + std::to_string(c.edge));
        const Sector_Edge& e = maze->pSectors[c.cell].Edges[c.edge];
        EXPECT_EQ(e.fX1, c.x1);
        EXPECT_EQ(e.fY1, c.y1);
        EXPECT_EQ(e.fX2, c.x2);
        EXPECT_EQ(e.fY2, c.y2);
        EXPECT_EQ(e.fA, c.a);
        EXPECT_EQ(e.fB, c.b);
        EXPECT_EQ(e.fC, c.c);
        EXPECT_EQ(e.nType, c.type);
    }
    // A neighbour is null at the grid border and towards a solid cell, while the solid cell 2
    // still links west to the open cell 1.
    const Sector* s = maze->pSectors;
    EXPECT_EQ(s[0].pNeighbour[EDGE_NORTH], nullptr);
    EXPECT_EQ(s[0].pNeighbour[EDGE_EAST], &s[1]);
    EXPECT_EQ(s[0].pNeighbour[EDGE_SOUTH], &s[3]);
    EXPECT_EQ(s[0].pNeighbour[EDGE_WEST], nullptr);
    EXPECT_EQ(s[1].pNeighbour[EDGE_EAST], nullptr); // solid
    EXPECT_EQ(s[5].pNeighbour[EDGE_NORTH], nullptr);
    EXPECT_EQ(s[5].pNeighbour[EDGE_WEST], &s[4]);
    EXPECT_EQ(s[2].pNeighbour[EDGE_WEST], &s[1]);
    // Index is row-major, so cell 4 is column 1, row 1.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s[i].nIndex, i);
        EXPECT_EQ(s[i].nColumn, i % 3);
        EXPECT_EQ(s[i].nRow, i / 3);
    }
    Maze_Free(maze);
}

TEST(Maze_Load, ReadsEveryFieldAndTheListsAsWritten) {
    Test_Dir dir;
    Maze_File file = Good_File();
    // Channels outside 0 to 255 are written as they are, so the cut to 8 bits happens in the
    // loader.
    file.Ambient_R = 300;
    file.Ambient_G = 0;
    file.Ambient_B = 255;
    file.Start_X = "1.5";
    file.Start_Y = "0.25";
    file.Ratio_2D = "12.5";
    // A 300-character material name is read back as its first 254 characters.
    file.Materials[1] = std::string(300, 'x');
    file.Floor = "abcabc";
    std::vector<std::string> lines = Maze_File_Lines(file);
    // A second, different set of lists appended later is never read.
    std::vector<std::vector<int>> other(6, std::vector<int>{0});
    for (const std::string& l : Maze_File_PVS_Lines(other)) lines.push_back(l);
    Maze* maze = Load_Lines(lines);
    ASSERT_NE(maze, nullptr);
    EXPECT_EQ(maze->nAmbient, 0x2C00FF); // red keeps the low 8 bits of 300
    EXPECT_EQ(maze->Width, 3);
    EXPECT_EQ(maze->Height, 2);
    EXPECT_EQ(maze->nSectors, 6);
    EXPECT_EQ(maze->Start_X, 1.5f);
    EXPECT_EQ(maze->Start_Y, 0.25f);
    EXPECT_EQ(maze->Ratio_2D, 12.5f);
    // Ratio_3D is not set here, so this is the value the file already carries.
    EXPECT_EQ(maze->Ratio_3D, 100.0f);
    EXPECT_STREQ(maze->szCells, "..#...");
    EXPECT_STREQ(maze->szFloorMap, "abcabc");
    // Wall and ceiling grids are not set here and keep the file's letters.
    EXPECT_STREQ(maze->szWallMap, "bbbbbb");
    EXPECT_STREQ(maze->szCeilingMap, "cccccc");
    EXPECT_STREQ(maze->szObjectMap, ".a...b");
    ASSERT_EQ(maze->Material_Num, 3);
    EXPECT_EQ(std::string(maze->pMaterialNames[1]), std::string(254, 'x'));
    EXPECT_STREQ(maze->pMaterialNames[2], "Roof");
    ASSERT_EQ(maze->Object_Num, 2);
    EXPECT_STREQ(maze->pObjectNames[1], "Exit");
    // The load leaves pCellObject null.
    EXPECT_EQ(maze->pCellObject, nullptr);
    for (int i = 0; i < 6; ++i) {
        const Sector& s = maze->pSectors[i];
        // Each list has the length written for it and is taken from the first set of lists,
        // resolved to pointers into pSectors; an empty list leaves PVS null.
        ASSERT_EQ(s.PVS_Num, static_cast<int>(file.PVS[i].size())) << i;
        if (s.PVS_Num == 0) {
            EXPECT_EQ(s.PVS, nullptr);
        }
        for (int k = 0; k < s.PVS_Num; ++k) EXPECT_EQ(s.PVS[k], &maze->pSectors[file.PVS[i][k]]);
    }
    Maze_Free(maze);
}

TEST(Maze_Load, AmbientKeepsTheLowByteOfEachChannel) {
    Test_Dir dir;
    struct Ambient_Case {
        int r, g, b, packed;
    };
    // Each channel is cut to 8 bits before packing, so none spills into its neighbour.
    const Ambient_Case cases[] = {
        {1, 2, 3, 0x010203},       {0, 300, 0, 0x002C00}, {0, 0, 511, 0x0000FF},
        {0, -1, 0, 0x00FF00},      {0, 0, -2, 0x0000FE},  {-1, 0, 0, 0xFF0000},
        {256, 256, 256, 0x000000},
    };
    // Each case loads a fresh reference file changed only in its three channels: for example, -2
    // keeps its low byte 0xFE and 256 keeps 0x00.
    for (const Ambient_Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b));
        Maze_File file = Good_File();
        file.Ambient_R = c.r;
        file.Ambient_G = c.g;
        file.Ambient_B = c.b;
        Maze* maze = Load_Lines(Maze_File_Lines(file));
        ASSERT_NE(maze, nullptr);
        EXPECT_EQ(maze->nAmbient, c.packed);
        Maze_Free(maze);
    }
}

// The largest maze the size check lets through can be written and read back: each of its
// grid lines fits in one line of the reader.
TEST(Maze_Load, TheLargestMazeLoads) {
    Test_Dir dir;
    // A single row of MAZE_MAX_CELLS open cells, the widest grid line the size check accepts.
    Maze_File file = Maze_File_From_Rows({std::string(MAZE_MAX_CELLS, '.')});
    // Start row 0 lies inside the maze's only row.
    file.Start_Y = "0";
    // One empty list per cell, so the PVS entries match the cell count.
    file.PVS.assign(MAZE_MAX_CELLS, {});
    Maze* maze = Load_Lines(Maze_File_Lines(file));
    ASSERT_NE(maze, nullptr);
    EXPECT_EQ(maze->Width, MAZE_MAX_CELLS);
    EXPECT_EQ(maze->Height, 1);
    Maze_Free(maze);
}

TEST(Maze_Sectors, SizeLimits) {
    struct Size_Case {
        int width, height, valid;
    };
    // Valid means both sides are positive and their product is at most MAZE_MAX_CELLS; each side's
    // sign is checked, not only the product.
    const Size_Case cases[] = {
        {1, 1, 1},
        {0, 1, 0},
        {1, 0, 0},
        {-1, -1, 0}, // a positive product of two negative sides
        {MAZE_MAX_CELLS, 1, 1},
        {1, MAZE_MAX_CELLS, 1},
        {2, MAZE_MAX_CELLS / 2, 1},
        {MAZE_MAX_CELLS + 1, 1, 0},
        {1, MAZE_MAX_CELLS + 1, 0},
        {65536, 65536, 0}, // wraps to 0 in 32 bits
    };
    for (const Size_Case& c : cases)
        EXPECT_EQ(Maze_Size_Valid(c.width, c.height), c.valid) << c.width << " x " << c.height;
}

TEST(Maze_Sectors, NoCellGridMakesNoSectors) {
    // Zero-initialized, so szCells is null.
    Maze maze = {};
    maze.Width = 2;
    maze.Height = 1;
    // Without a cell grid, Maze_Make_Sectors returns 0 and allocates no sectors.
    EXPECT_EQ(Maze_Make_Sectors(&maze), 0);
    EXPECT_EQ(maze.pSectors, nullptr);
}

TEST(Maze_Sectors, EdgeLineNormalIsUnitForAnyLength) {
    struct Line_Case {
        float x1, y1, x2, y2, a, b, c;
    };
    // (a, b) is the edge direction turned a quarter turn and divided by its length, and c = -(a·x1
    // + b·y1): from (0, 0) to (3, 4) the length is 5, so a = -4/5 and b = 3/5.
    const Line_Case cases[] = {
        {0, 0, 3, 4, -0.8f, 0.6f, 0},
        {1, 2, 1, 0, 1, 0, -1},
        {0, 5, 5, 5, 0, 1, -5},
        {2, 3, -1, -1, 0.8f, -0.6f, 0.2f},
    };
    for (const Line_Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + ", " + std::to_string(c.y1) + " to " +
                     std::to_string(c.x2) + ", " + std::to_string(c.y2));
        float a = 0, b = 0, cc = 0;
        Sector_Edge_Line(c.x1, c.y1, c.x2, c.y2, &a, &b, &cc);
        EXPECT_FLOAT_EQ(a, c.a);
        EXPECT_FLOAT_EQ(b, c.b);
        // c comes from a sum of products and is not exact in float (0.2 here), so it is compared
        // within an absolute bound.
        EXPECT_NEAR(cc, c.c, 1e-6);
    }
}

TEST(Maze_Load, WallLineBeforeMazeLineLoadsTheWallLettersAsCells) {
    Test_Dir dir;
    Maze_File file = Good_File();
    file.PVS.assign(6, {});
    std::vector<std::string> lines = Maze_File_Lines(file);
    // In the rendered lines, index 11 holds the Maze.Wall line; the assert catches any change in
    // line order.
    std::string wall = lines[11];
    ASSERT_EQ(wall.rfind("Maze.Wall", 0), 0u);
    lines.erase(lines.begin() + 11);
    // Placed at index 9, ahead of the Maze line, this line is what the Maze key finds first, so
    // the wall letters become the cells.
    lines.insert(lines.begin() + 9, wall);
    Maze* maze = Load_Lines(lines);
    ASSERT_NE(maze, nullptr);
    EXPECT_STREQ(maze->szCells, "bbbbbb");
    // With no '#' among the cells, cell 1's east edge now leads into an open cell.
    EXPECT_EQ(maze->pSectors[1].Edges[EDGE_EAST].nType, EDGE_PORTAL); // no '#' any more
    Maze_Free(maze);
}

TEST(Maze_Load, LongGridsAreCutAndListsLongerThanTheirCountReadTheirHead) {
    Test_Dir dir;
    Maze_File file = Good_File();
    // Ten letters for six cells; only the first six are kept.
    file.Ceiling = "cccccczzzz";
    std::vector<std::string> lines = Maze_File_Lines(file);
    for (std::string& l : lines)
        if (l.rfind("PVS[0] = ", 0) == 0) l = "PVS[0] = {0, 1, 3, 4, 5, 2, 2, 2};";
    Maze* maze = Load_Lines(lines);
    ASSERT_NE(maze, nullptr);
    EXPECT_STREQ(maze->szCeilingMap, "cccccc");
    ASSERT_EQ(maze->pSectors[0].PVS_Num, static_cast<int>(file.PVS[0].size()));
    EXPECT_EQ(maze->pSectors[0].PVS[0], &maze->pSectors[0]);
    Maze_Free(maze);
}

// Progress frames as the load lays them out.
std::vector<Maze_Progress_Frame> gFrames;
// Copies each frame the load reports into gFrames; the user pointer is not used.
void Record_Frame(const Maze_Progress_Frame* frame, void*) {
    gFrames.push_back(*frame);
}

TEST(Maze_Load, ProgressFramesEveryTenthCellAndAtTheEnd) {
    Test_Dir dir;
    Maze_File file = Maze_File_From_Rows(Maze_Rows_Open(5, 5));
    // 25 open cells, each with the one-member list {0}.
    file.PVS.assign(25, {0});
    gFrames.clear();
    Maze_Set_Progress_Hook(Record_Frame, nullptr);
    Maze* maze = Load_Lines(Maze_File_Lines(file));
    // The hook is global, so it is cleared right after the load, before any ASSERT can end the
    // test early.
    Maze_Set_Progress_Hook(nullptr, nullptr);
    ASSERT_NE(maze, nullptr);
    Maze_Free(maze);
    struct Expect {
        const char* text;
        int barEnd;
    };
    // Frames come at cells 0, 10 and 20 and once at the end. The percentage divides by the 25
    // cells (10 / 25 = 40.0 %), while the bar end divides by 24: 630 * 10 / 24 = 262.
    const Expect expected[] = {{"Loading maze -   0.0 %", 0},
                               {"Loading maze -  40.0 %", 630 * 10 / 24},
                               {"Loading maze -  80.0 %", 630 * 20 / 24},
                               {"Loading maze - 100.0 %", 630}};
    ASSERT_EQ(gFrames.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        const Maze_Progress_Frame& f = gFrames[k];
        EXPECT_STREQ(f.szText, expected[k].text);
        EXPECT_EQ(f.nBarX2, expected[k].barEnd);
        // The text is centred as 22 characters of 11 pixels each: (640 - 242) / 2 = 199.
        EXPECT_EQ(f.nTextX, (640 - 11 * 22) / 2);
        // Vertical positions count from the bottom: 430, 445 and 450 are 50, 35 and 30 pixels
        // above 480.
        EXPECT_EQ(f.nTextY, 430);
        EXPECT_EQ(f.nBarX1, 11);
        EXPECT_EQ(f.nBarY1, 445);
        EXPECT_EQ(f.nBarY2, 450);
        // Box outline around the bar: bottom, top, left and right sides.
        const int lines[4][4] = {
            {9, 450, 630, 450}, {10, 444, 630, 444}, {10, 450, 10, 444}, {630, 450, 630, 444}};
        for (int l = 0; l < 4; ++l)
            for (int v = 0; v < 4; ++v) EXPECT_EQ(f.Lines[l][v], lines[l][v]);
    }
}

TEST(Maze_Load, SingleCellMazeHasAnEmptyBarThenAFullOne) {
    Test_Dir dir;
    Maze_File file = Maze_File_From_Rows({"."});
    file.PVS = {{0}};
    gFrames.clear();
    Maze_Set_Progress_Hook(Record_Frame, nullptr);
    Maze* maze = Load_Lines(Maze_File_Lines(file));
    Maze_Set_Progress_Hook(nullptr, nullptr);
    ASSERT_NE(maze, nullptr);
    Maze_Free(maze);
    // A single cell gives only a start frame and an end frame, with an empty bar and then the full
    // 630-pixel bar.
    ASSERT_EQ(gFrames.size(), 2u);
    EXPECT_EQ(gFrames[0].nBarX2, 0);
    EXPECT_STREQ(gFrames[0].szText, "Loading maze -   0.0 %");
    EXPECT_EQ(gFrames[1].nBarX2, 630);
}

TEST(Maze_Progress, BarEndIsComputedWithoutOverflow) {
    Maze_Progress_Frame f;
    // For the first four arguments (cell, cell count, width, height), the bar end is (width - 10)
    // * cell / (count - 1) = 39990 * 65530 / 65533, whose product does not fit in a 32-bit int.
    Maze_Progress_Layout(65530, 65534, 40000, 300, 0, &f);
    EXPECT_EQ(f.nBarX2, static_cast<int>(39990LL * 65530 / 65533));
    Maze_Progress_Layout(1, 3, 320, 200, 0, &f);
    EXPECT_STREQ(f.szText, "Loading maze -  33.3 %");
    // (320 - 10) * 1 / 2 = 155, and the text shows 1 / 3 as 33.3 %.
    EXPECT_EQ(f.nBarX2, 155);
    EXPECT_EQ(f.nTextX, (320 - 242) / 2);
}

TEST(Maze_Progress, DrawCopiesTheBackgroundFirst) {
    const int w = 64, h = 48;
    std::vector<uint32_t> pixels(w * h, 0);
    std::vector<uint32_t> back(w * h);
    // A grey ramp, so the source of each copied pixel can be told apart.
    for (int i = 0; i < w * h; ++i) back[i] = 0x010101u * static_cast<uint32_t>(i % 200);
    Image image = {back.data(), w, h};
    Maze_Progress_Frame f;
    Maze_Progress_Layout(3, 9, w, h, 0, &f);
    Maze_Progress_Draw(&f, pixels.data(), w, h, &image);
    // Rows below the box (y >= H - 29) hold nothing but the background.
    for (int i = (h - 29) * w; i < w * h; ++i) ASSERT_EQ(pixels[i], back[i]) << i;
    // A smaller image covers only its own part of the frame.
    std::vector<uint32_t> small(4 * 3, 0xabcdef);
    Image part = {small.data(), 4, 3};
    std::fill(pixels.begin(), pixels.end(), 0);
    Maze_Progress_Draw(&f, pixels.data(), w, h, &part);
    // Pixel (3, h - 1) lies below the 4 x 3 image, so it stays 0.
    EXPECT_EQ(pixels[(h - 1) * w + 3], 0u);
    std::vector<uint32_t> big(100 * 100, 0x123456);
    Image larger = {big.data(), 100, 100};
    // A 100 x 100 image is cut to the frame and still fills its last pixel.
    Maze_Progress_Draw(&f, pixels.data(), w, h, &larger);
    EXPECT_EQ(pixels[w * h - 1], 0x123456u);
}

TEST(Maze_Progress, BackgroundRowsLandOnTheirOwnRows) {
    const int w = 64, h = 120;
    Maze_Progress_Frame f;
    Maze_Progress_Layout(3, 9, w, h, 0, &f);
    struct Back_Case {
        int width, height;
    };
    // Narrower, wider and taller than the frame, and as wide but shorter.
    const Back_Case cases[] = {{4, 3}, {100, 200}, {w, 2}};
    for (const Back_Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::vector<uint32_t> back(size_t(c.width) * size_t(c.height));
        for (size_t i = 0; i < back.size(); ++i) back[i] = uint32_t(i + 1);
        Image image = {back.data(), c.width, c.height};
        // The frame is followed by spare rows that must stay untouched.
        std::vector<uint32_t> pixels(size_t(w) * size_t(2 * h), 0);
        Maze_Progress_Draw(&f, pixels.data(), w, h, &image);
        for (int y = 0; y < 2 * h; ++y) {
            // Rows h - 60 up to h - 30 hold the text and the progress box drawn over the
            // background.
            if (y >= h - 60 && y < h - 29) continue; // the text and the box
            for (int x = 0; x < w; ++x) {
                // A pixel shows the background only where it lies inside both the image and the
                // frame, and source rows are stepped by the image's own width.
                const bool covered = x < c.width && y < c.height && y < h;
                const uint32_t want = covered ? back[size_t(y) * size_t(c.width) + size_t(x)] : 0;
                ASSERT_EQ(pixels[size_t(y) * w + size_t(x)], want) << x << ", " << y;
            }
        }
    }
}

// Names a fault together with the edit that introduces it into the rendered lines of the reference
// file.
struct Bad_Case {
    const char* name;
    std::function<void(std::vector<std::string>&)> edit;
};

// Replaces the first line that starts with the key followed by " = ", so "Maze" does not match
// "Maze.Wall = "; a key that is absent fails the test rather than leaving the lines unchanged.
void Set(std::vector<std::string>& lines, const std::string& key, const std::string& line) {
    for (std::string& l : lines)
        if (l.rfind(key + " = ", 0) == 0) {
            l = line;
            return;
        }
    FAIL() << "no line " << key;
}

// Blanks the line, which removes the key while every other line keeps its position.
void Drop(std::vector<std::string>& lines, const std::string& key) {
    Set(lines, key, "");
}

// Each edit on its own must make Maze_Load return null.
const Bad_Case kBad[] = {
    {"width 0", [](auto& l) { Set(l, "Width", "Width = 0;"); }},
    {"height negative", [](auto& l) { Set(l, "Height", "Height = -1;"); }},
    {"height 0", [](auto& l) { Set(l, "Height", "Height = 0;"); }},
    {"width x height above a reader line",
     [](auto& l) {
         Set(l, "Width", "Width = 65535;");
         Set(l, "Height", "Height = 1;");
     }},
    {"width x height overflowing",
     [](auto& l) {
         // 2147483647 x 2 overflows int.
         Set(l, "Width", "Width = 2147483647;");
         Set(l, "Height", "Height = 2;");
     }},
    {"width x height wrapping to a small positive product",
     [](auto& l) {
         // 65536 x 65537 = 2^32 + 65536, which wraps to 65536 in 32 bits.
         Set(l, "Width", "Width = 65536;");
         Set(l, "Height", "Height = 65537;");
     }},
    {"short cell grid", [](auto& l) { Set(l, "Maze", "Maze = \"..#..\";"); }},
    {"short floor grid", [](auto& l) { Set(l, "Maze.Floor", "Maze.Floor = \"aaa\";"); }},
    {"short object grid", [](auto& l) { Set(l, "Maze.Object", "Maze.Object = \"\";"); }},
    {"grid holding a NUL byte",
     [](auto& l) { Set(l, "Maze.Wall", std::string("Maze.Wall = \"bb\0bbb\";", 21)); }},
    {"missing ratio", [](auto& l) { Drop(l, "Ratio_3D"); }},
    {"missing 2D ratio", [](auto& l) { Drop(l, "Ratio_2D"); }},
    {"missing start column", [](auto& l) { Drop(l, "Start_X"); }},
    {"missing start row", [](auto& l) { Drop(l, "Start_Y"); }},
    {"missing ambient", [](auto& l) { Drop(l, "Ambient_B"); }},
    {"missing red ambient", [](auto& l) { Drop(l, "Ambient_R"); }},
    {"missing green ambient", [](auto& l) { Drop(l, "Ambient_G"); }},
    {"missing floor grid", [](auto& l) { Drop(l, "Maze.Floor"); }},
    {"missing wall grid", [](auto& l) { Drop(l, "Maze.Wall"); }},
    {"missing ceiling grid", [](auto& l) { Drop(l, "Maze.Ceiling"); }},
    {"missing object grid", [](auto& l) { Drop(l, "Maze.Object"); }},
    {"negative material count", [](auto& l) { Set(l, "Material_Num", "Material_Num = -1;"); }},
    {"negative object count", [](auto& l) { Set(l, "Object_Num", "Object_Num = -3;"); }},
    {"more materials counted than named",
     [](auto& l) { Set(l, "Material_Num", "Material_Num = 4;"); }},
    {"huge material count", [](auto& l) { Set(l, "Material_Num", "Material_Num = 2147483647;"); }},
    {"missing object name", [](auto& l) { Drop(l, "Object[1]"); }},
    {"negative PVS count", [](auto& l) { Set(l, "PVS_Num[3]", "PVS_Num[3] = -1;"); }},
    {"PVS count above the cells", [](auto& l) { Set(l, "PVS_Num[3]", "PVS_Num[3] = 7;"); }},
    {"PVS list shorter than its count", [](auto& l) { Set(l, "PVS[3]", "PVS[3] = {0, 1};"); }},
    {"PVS member negative", [](auto& l) { Set(l, "PVS[4]", "PVS[4] = {0, 1, -1, 3, 4, 5};"); }},
    {"PVS member past the cells",
     [](auto& l) { Set(l, "PVS[4]", "PVS[4] = {0, 1, 2, 3, 4, 6};"); }},
    {"missing PVS list", [](auto& l) { Drop(l, "PVS[5]"); }},
    {"missing last PVS count", [](auto& l) { Drop(l, "PVS_Num[5]"); }},
};

// Lets gtest print a parameter by its name rather than by its bytes.
void PrintTo(const Bad_Case& c, std::ostream* os) {
    *os << c.name;
}

class Maze_Load_Bad : public ::testing::TestWithParam<Bad_Case> {};

TEST_P(Maze_Load_Bad, ReturnsNull) {
    Test_Dir dir;
    std::vector<std::string> lines = Maze_File_Lines(Good_File());
    // Loading the unedited lines first shows that the null below comes from the edit alone.
    Maze* good = Load_Lines(lines);
    ASSERT_NE(good, nullptr);
    Maze_Free(good);
    GetParam().edit(lines);
    EXPECT_EQ(Load_Lines(lines), nullptr);
}

// Test names may hold only letters, digits and underscores, so every other character of the case
// name becomes '_'; the cast keeps isalnum's argument in unsigned char range.
INSTANTIATE_TEST_SUITE_P(Faults, Maze_Load_Bad, ::testing::ValuesIn(kBad), [](const auto& info) {
    std::string n;
    for (char ch : std::string(info.param.name))
        n += isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
});

// A maze file may be larger than any other definition file, up to its own bound.
TEST(Maze_Load, MazeFilesAreReadUpToTheirOwnBound) {
    struct Case {
        const char* name;
        int64_t bytes;
        bool loads;
    } cases[] = {
        {"past the other definition files' bound", INI_MAX_BYTES + 1, true},
        {"past the maze bound", INI_MAX_BYTES_MAZE + 1, false},
    };
    Test_Dir dir;
    for (const Case& c : cases) {
        Maze_File_Write("maze.txt", Maze_File_Join(Maze_File_Lines(Good_File())));
        // resize_file pads the written file with zero bytes up to the case's size.
        std::filesystem::resize_file("maze.txt", uintmax_t(c.bytes));
        Maze* maze = Maze_Load("maze.txt", 640, 480, nullptr);
        EXPECT_EQ(maze != nullptr, c.loads) << c.name;
        Maze_Free(maze);
    }
}

TEST(Maze_Load, MissingFileReturnsNull) {
    Test_Dir dir;
    // A path that does not exist yields null.
    EXPECT_EQ(Maze_Load("none.txt", 640, 480, nullptr), nullptr);
}

} // namespace
