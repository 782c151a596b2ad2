/*
 * Checks the PVS lists that Sector_Make_PVS builds over the raytracer raster, and the raytracer
 * primitives beneath them. Golden cases fix the full list of one cell in a small maze, member for
 * member. Rule tests check properties of every list: ascending, without duplicates, empty for
 * solid cells and covering the cell's 3 x 3 neighbourhood. Each raytracer test calls
 * Raytracer_Init first and Raytracer_Free last, working on the global pRaytracerMap raster in
 * between.
 */
#include "assets/maze/maze_file.h"
#include "tests/world/pvs_helpers.h"
#include "world/raytracer.h"
#include "world/sector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// One cell's expected list, as sector indices in ascending order.
struct Golden_Case {
    const char* name;
    std::vector<std::string> rows;
    int cell;
    std::vector<int> expected;
};

// Appends b to a copy of a.
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Two 2 x 1 rooms, cells 8-9 and 11-12, split by the solid cells 10 in column 3.
const std::vector<std::string> k7x3 = {"#######", "#..#..#", "#######"};
const std::vector<std::string> k3x5 = {"...", "..#", "..#", "..#", "..."};
const std::vector<std::string> k4x3 = {".#.#", ".##.", "#..#"};
const std::vector<std::string> k6x5 = {".....#", "....##", "##....", "..##..", "..#..#"};
const std::vector<std::string> kBent = {"#####", "#...#", "###.#", "###.#", "#####"};
const std::vector<std::string> kU = {"#######", "#.....#", "#####.#", "#.....#", "#######"};
const std::vector<std::string> kBoxed = {"###", "#.#", "###"};

// Open cells list both the solid cells that bound them and open ones, but nothing past a blocking
// wall: cell 8 lists column 3 (cells 3 and 10) and stops there, so cells 11 and 12 are not in its
// list.
const Golden_Case kGolden[] = {
    {"7x3 left room, cell (1, 1)", k7x3, 8, {0, 1, 2, 3, 7, 8, 9, 10, 14, 15, 16}},
    {"7x3 left room, cell (2, 1)", k7x3, 9, {0, 1, 2, 3, 7, 8, 9, 10, 15, 16, 17}},
    {"7x3 right room, cell (4, 1)", k7x3, 11, {3, 4, 5, 6, 10, 11, 12, 13, 17, 18, 19}},
    {"7x3 right room, cell (5, 1)", k7x3, 12, {3, 4, 5, 6, 10, 11, 12, 13, 18, 19, 20}},
    {"7x3 solid cell", k7x3, 3, {}},
    {"3x5 along the unfilled raster border", k3x5, 2, Range(0, 14)},
    {"3x5 bottom corner", k3x5, 14, Range(0, 14)},
    {"3x5 solid cell", k3x5, 8, {}},
    {"4x3 cell 0", k4x3, 0, {0, 1, 4, 5, 8, 9}},
    {"4x3 cell 2 (clamped raster end)", k4x3, 2, {1, 2, 3, 5, 6, 7, 11}},
    {"4x3 cell 4", k4x3, 4, {0, 1, 4, 5, 6, 8, 9, 10, 11}},
    {"4x3 cell 7", k4x3, 7, Range(1, 11)},
    {"4x3 cell 9 (single-precision scale)", k4x3, 9, {0, 4, 5, 6, 7, 8, 9, 10, 11}},
    {"4x3 cell 10 (single-precision scale)", k4x3, 10, Range(2, 11)},
    {"6x5 cell 18 (sample truncated before rounding)", k6x5, 18,
     Join(Join({3, 4, 5, 8, 9, 10}, Range(12, 20)), {24, 25, 26})},
    {"bent corridor, start of the bend", kBent, 6, Range(0, 14)},
    {"bent corridor, end of the bend",
     kBent,
     18,
     {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 14, 17, 18, 19, 22, 23, 24}},
    {"U corridor, upper arm", kU, 8, Range(0, 20)},
    {"U corridor, lower arm", kU, 22, Range(14, 34)},
    {"walled-in cell", kBoxed, 4, Range(0, 8)},
};

void PrintTo(const Golden_Case& c, std::ostream* os) {
    *os << c.name;
}

class Pvs_Golden : public ::testing::TestWithParam<Golden_Case> {};

TEST_P(Pvs_Golden, ListMatchesMemberForMember) {
    const Golden_Case& c = GetParam();
    Maze* maze = Maze_From_Rows(c.rows);
    const auto lists = Maze_Compute_PVS(maze);
    EXPECT_EQ(lists[c.cell], c.expected);
    Maze_Free(maze);
}

INSTANTIATE_TEST_SUITE_P(Mazes, Pvs_Golden, ::testing::ValuesIn(kGolden), [](const auto& info) {
    std::string n;
    for (char ch : std::string(info.param.name))
        n += isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
});

TEST(Pvs_Rules, OpenCellListsItselfAndItsNeighbourhoodInAscendingOrder) {
    std::vector<std::vector<std::string>> mazes = {k7x3, k3x5, k4x3, k6x5, kBent, kU, kBoxed};
    // Six seeded random 7 x 6 mazes extend the check beyond the fixed mazes.
    for (uint32_t seed = 1; seed <= 6; ++seed) mazes.push_back(Maze_Rows_Random(7, 6, 40, seed));
    for (const auto& rows : mazes) {
        Maze* maze = Maze_From_Rows(rows);
        const auto lists = Maze_Compute_PVS(maze);
        for (int i = 0; i < maze->nSectors; ++i) {
            SCOPED_TRACE(rows[0] + "... cell " + std::to_string(i));
            const auto& l = lists[i];
            EXPECT_TRUE(std::is_sorted(l.begin(), l.end()));
            // On a sorted list, no equal adjacent pair means no duplicates.
            EXPECT_EQ(std::adjacent_find(l.begin(), l.end()), l.end());
            if (maze->szCells[i] == '#') {
                EXPECT_TRUE(l.empty());
                EXPECT_EQ(maze->pSectors[i].PVS, nullptr);
                continue;
            }
            const int x = i % maze->Width, y = i / maze->Width;
            // Every cell of the 3 x 3 block around an open cell, clipped at the border, must be
            // listed; binary_search relies on the sort checked above.
            for (int ny = y - 1; ny <= y + 1; ++ny)
                for (int nx = x - 1; nx <= x + 1; ++nx) {
                    if (nx < 0 || ny < 0 || nx >= maze->Width || ny >= maze->Height) continue;
                    EXPECT_TRUE(std::binary_search(l.begin(), l.end(), ny * maze->Width + nx))
                        << "neighbour " << nx << "," << ny;
                }
        }
        Maze_Free(maze);
    }
}

TEST(Pvs_Rules, FlagZeroListsEverySectorAndSolidCellsNothing) {
    Maze* maze = Maze_From_Rows(k7x3);
    const auto lists = Maze_Compute_PVS(maze, 0);
    for (int i = 0; i < maze->nSectors; ++i)
        EXPECT_EQ(lists[i], maze->szCells[i] == '#' ? std::vector<int>{} : Range(0, 20));
    Maze_Free(maze);
}

TEST(Pvs_Rules, SecondComputationReplacesTheList) {
    // The sanitizer build reports the first list if it leaks.
    Maze* maze = Maze_From_Rows(k7x3);
    // 70 is 10 times the larger side 7, the same raster the helper uses.
    ASSERT_TRUE(Raytracer_Init(70));
    Raytracer_Build_Map(maze);
    ASSERT_TRUE(Sector_Make_PVS(&maze->pSectors[8], maze, 0));
    EXPECT_EQ(maze->pSectors[8].PVS_Num, 21);
    ASSERT_TRUE(Sector_Make_PVS(&maze->pSectors[8], maze, 1));
    // The second call's 11 members match the golden list for cell 8 with flag 1.
    EXPECT_EQ(maze->pSectors[8].PVS_Num, 11);
    Raytracer_Free();
    Maze_Free(maze);
}

TEST(Raytracer, FillRectClampsEvenTheExclusiveEnds) {
    ASSERT_TRUE(Raytracer_Init(8));
    memset(pRaytracerMap, 0, 64);
    // The ends of 8 are clamped to 7, so the fill covers 7 x 7 and the last row and column stay 0.
    Raytracer_Fill_Rect(0, 0, 8, 8, 1, pRaytracerMap);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pRaytracerMap[y * 8 + x], x < 7 && y < 7 ? 1 : 0) << x << "," << y;
    Raytracer_Fill_Rect(-100, 3, 100, 3, 0, pRaytracerMap); // empty: y1 == y2
    EXPECT_EQ(pRaytracerMap[3 * 8 + 3], 1);
    // Negative starts clamp to 0, and the exclusive end 2 leaves (2, 2) filled.
    Raytracer_Fill_Rect(-5, -5, 2, 2, 0, pRaytracerMap);
    EXPECT_EQ(pRaytracerMap[0], 0);
    EXPECT_EQ(pRaytracerMap[1 * 8 + 1], 0);
    EXPECT_EQ(pRaytracerMap[2 * 8 + 2], 1);
    Raytracer_Free();
}

TEST(Raytracer, BuildMapLeavesTheLastRowAndColumnOpen) {
    Maze* maze = Maze_From_Rows({"###", "###"});
    ASSERT_TRUE(Raytracer_Init(30));
    Raytracer_Build_Map(maze);
    int filled = 0;
    for (int i = 0; i < 900; ++i) filled += pRaytracerMap[i];
    // An all-solid maze fills every raster cell except the last row and column, 29 x 29 = 841 of
    // 900; index 29 ends row 0 and 29 * 30 starts row 29.
    EXPECT_EQ(filled, 29 * 29);
    EXPECT_EQ(pRaytracerMap[29], 0);
    EXPECT_EQ(pRaytracerMap[29 * 30], 0);
    Raytracer_Free();
    Maze_Free(maze);
}

// Which raster cells a trace samples: a solid cell blocks exactly when it is sampled.
TEST(Raytracer, TraceSamplesOneUnitApartAndNeverTheStart) {
    struct Case {
        float x1, y1, x2, y2;
        std::vector<int> sampled; // columns of row 0
    };
    // From (0.5, 0.5) to (3.5, 0.5), the samples fall one unit apart after the start, in columns
    // 1, 2 and 3 and never in column 0.
    const Case cases[] = {
        {0.5f, 0.5f, 3.5f, 0.5f, {1, 2, 3}},
        {0.0f, 0.0f, 2.5f, 0.0f, {1, 2}},
    };
    ASSERT_TRUE(Raytracer_Init(10));
    for (const Case& c : cases)
        for (int col = 0; col < 10; ++col) {
            memset(pRaytracerMap, 0, 100);
            pRaytracerMap[col] = 1;
            const bool sampled =
                std::find(c.sampled.begin(), c.sampled.end(), col) != c.sampled.end();
            EXPECT_EQ(Raytracer_Trace(c.x1, c.y1, c.x2, c.y2, pRaytracerMap), sampled ? 1 : 0)
                << "column " << col << " end " << c.x2;
        }
    memset(pRaytracerMap, 1, 100);
    EXPECT_EQ(Raytracer_Trace(4.0f, 4.0f, 4.0f, 4.0f, pRaytracerMap), 0); // length 0
    Raytracer_Free();
}

TEST(Raytracer, HostileTraceArgumentsStayInsideTheRaster) {
    ASSERT_TRUE(Raytracer_Init(16));
    memset(pRaytracerMap, 1, 256);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // On an all-solid 16 x 16 raster, NaN, infinite or far-off endpoints return 0.
    EXPECT_EQ(Raytracer_Trace(nan, 0, 5, 5, pRaytracerMap), 0);
    EXPECT_EQ(Raytracer_Trace(0, 0, inf, 5, pRaytracerMap), 0);
    EXPECT_EQ(Raytracer_Trace(-50, -50, -1e30f, -3, pRaytracerMap), 0);
    EXPECT_EQ(Raytracer_Trace(100, 100, 1e30f, 1e30f, pRaytracerMap), 0);
    EXPECT_EQ(Raytracer_Trace(-10, 3.5f, 30, 3.5f, pRaytracerMap), 1); // crosses the raster
    Raytracer_Free();
}

TEST(Raytracer, InitRefusesSidesWhoseCellOffsetsOverflow) {
    EXPECT_EQ(Raytracer_Init(0), 0);
    EXPECT_EQ(Raytracer_Init(-10), 0);
    EXPECT_EQ(Raytracer_Init(RAYTRACER_MAX_SIZE + 1), 0);
    // A refused size leaves the map unallocated.
    EXPECT_EQ(pRaytracerMap, nullptr);
    ASSERT_EQ(Raytracer_Init(40), 1);
    EXPECT_EQ(nRaytracerSize, 40);
    Raytracer_Free();
}

TEST(Raytracer, EdgesBlockedAnswersNotBlockedOutOfRange) {
    Maze* maze = Maze_From_Rows(k7x3);
    ASSERT_TRUE(Raytracer_Init(70));
    Raytracer_Build_Map(maze);
    // Cells 8 and 12 lie in the two rooms split by column 3.
    EXPECT_EQ(Raytracer_Edges_Blocked(8, 12, 0, 0, maze), 1);
    EXPECT_EQ(Raytracer_Edges_Blocked(8, 12, 4, 0, maze), 0);
    EXPECT_EQ(Raytracer_Edges_Blocked(8, 12, 0, -1, maze), 0);
    // A sector index outside the 21 sectors, -1 or 21, answers 0, not blocked.
    EXPECT_EQ(Raytracer_Edges_Blocked(-1, 12, 0, 0, maze), 0);
    EXPECT_EQ(Raytracer_Edges_Blocked(8, 21, 0, 0, maze), 0);
    Raytracer_Free();
    Maze_Free(maze);
}

} // namespace
