#include "world/overview.h"

#include "assets/images/image_writers.h"
#include "assets/maze/maze_file.h"
#include "display/draw2d.h"
#include "display/font.h"
#include "display/font_testing.h"
#include "images/image.h"
#include "tests/support/test_dir.h"
#include "world/maze_load.h"
#include "world/sector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int W = 320, H = 200;

class Overview : public ::testing::Test {
protected:
    Test_Dir dir;
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H, 0);
    Maze* maze = nullptr;

    void SetUp() override {
        Draw_Init(W, H);
        Pixels pixels = Font_Pixels();
        Image* font = Image_Create(pixels.width, pixels.height);
        std::copy(pixels.data.begin(), pixels.data.end(), font->pPixels);
        Font_Install(font, W, H);
    }
    void TearDown() override {
        Maze_Free(maze);
        Font_Free();
    }
    // A maze of the rows at 20 pixels a cell (or the ratio given) with the given PVS lists.
    void Load(const std::vector<std::string>& rows, const std::vector<std::vector<int>>& pvs,
              const char* ratio = "20") {
        Maze_File m = Maze_File_From_Rows(rows);
        m.Ratio_2D = ratio;
        m.PVS = pvs;
        ASSERT_EQ(Maze_File_Write("maze.txt", Maze_File_Join(Maze_File_Lines(m))), 1);
        maze = Maze_Load("maze.txt", W, H, nullptr);
        ASSERT_NE(maze, nullptr);
    }
    uint32_t At(int x, int y) const { return frame[y * W + x]; }
    // The share text as the font draws it, against the top right of the frame.
    void Expect_Share(const char* text) const {
        std::vector<uint32_t> want(W * H, 0);
        Font_Print(text, W - 180, 5, want.data());
        for (int y = 0; y < 40; y++)
            for (int x = 130; x < W; x++)
                ASSERT_EQ(At(x, y), want[y * W + x]) << text << " at " << x << ", " << y;
    }
};

// A 2 x 2 room inside a solid border; the camera's cell (1, 1) sees itself and (2, 1).
const std::vector<std::string> kRoom = {"####", "#  #", "#  #", "####"};
std::vector<std::vector<int>> Room_PVS() {
    std::vector<std::vector<int>> pvs(16);
    pvs[5] = {5, 6};
    pvs[6] = {5, 6, 9, 10};
    pvs[9] = {5, 6, 9, 10};
    pvs[10] = {5, 6, 9, 10};
    return pvs;
}

TEST_F(Overview, RoomSeenFromItsFirstCell) {
    Load(kRoom, Room_PVS());
    Draw_Portal_Map(maze, 1.0f, 1.0f, frame.data());
    // The 80 x 80 map is centred at (120, 60).
    struct Probe {
        int x, y;
        uint32_t colour;
        const char* what;
    } probes[] = {
        {125, 65, 0x801414, "a solid cell"},
        {150, 95, 0xC8C891, "an open cell"},
        {150, 90, 0xC8C891, "the centre of the camera's cross"},
        {149, 90, 0xFFFFFF, "an arm of the cross"},
        {150, 88, 0xFFFFFF, "the upper arm"},
        {150, 87, 0xC8C891, "the cross leaves its ends"},
        {150, 80, 0x3C9DFF, "a wall the camera sees"},
        {170, 80, 0x3C9DFF, "the far cell's wall it sees"},
        {180, 90, 0x3C9DFF, "its east wall"},
        {160, 90, 0xC8C8C8, "a portal it sees"},
        {140, 110, 0x004080, "a wall of a cell not in its set"},
        {170, 120, 0x004080, "another"},
        {160, 110, 0x808080, "a portal not in its set"},
        {170, 100, 0xC8C8C8, "the visible cell's portal drawn over its neighbour's"},
        {25, 11, 0x801414, "legend: wall"},
        {25, 25, 0xC8C891, "legend: sector"},
        {25, H - 27, 0x3C9DFF, "legend: visible wall"},
        {25, H - 13, 0x004080, "legend: unvisible wall"},
        {212, H - 27, 0xC8C8C8, "legend: visible portal"},
        {212, H - 13, 0x808080, "legend: portal"},
    };
    // The legend's texts hold its boxes in their letters: a probe is where no glyph is.
    std::vector<uint32_t> text(W * H, 0);
    Font_Print("o Wall\no Sector\n", 20, 5, text.data());
    Font_Print("o Visible Wall   o Portal\no Unvisible Wall o Portal\n", 20, H - 33, text.data());
    for (const Probe& p : probes) {
        ASSERT_EQ(text[p.y * W + p.x], 0u) << p.what;
        EXPECT_EQ(At(p.x, p.y), p.colour) << p.what;
    }
    // Four of the room's eight walls.
    Expect_Share(" 50.0 % drawn");
}

TEST_F(Overview, SharesOfOtherPositions) {
    struct Case {
        float x, y;
        const char* share;
    } cases[] = {
        {2.0f, 2.0f, "100.0 % drawn"},  // the far corner sees every cell
        {2.9f, 1.1f, " 75.0 % drawn"},  // seen from (3.4, 1.6): two walls face away
        {-1.0f, 1.0f, "  0.0 % drawn"}, // off the grid: no sector
        {1.0f, 9.0f, "  0.0 % drawn"},  {0.0f, 0.0f, "  0.0 % drawn"}, // a solid cell sees nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        Maze_Free(maze);
        std::vector<std::vector<int>> pvs = Room_PVS();
        Load(kRoom, pvs);
        std::fill(frame.begin(), frame.end(), 0);
        Draw_Portal_Map(maze, c.x, c.y, frame.data());
        Expect_Share(c.share);
    }
}

// The camera's cell is trunc(y) x Width + trunc(x): just west of the grid is column 0.
TEST_F(Overview, ACameraLessThanACellWestOfTheGridIsInColumnZero) {
    // Cells (0, 1), (1, 1), (2, 1), (1, 2) and (2, 2) are open: ten walls in all.
    std::vector<std::vector<int>> pvs(16);
    pvs[4] = {4};
    Load({"####", "   #", "#  #", "####"}, pvs);
    struct Case {
        float x;
        const char* share;
    } cases[] = {
        {-0.5f, " 20.0 % drawn"}, // from (0, 1.5): the north and south walls of (0, 1)
        {-0.99f, " 20.0 % drawn"},
        {-1.0f, "  0.0 % drawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        std::fill(frame.begin(), frame.end(), 0);
        Draw_Portal_Map(maze, c.x, 1.0f, frame.data());
        Expect_Share(c.share);
    }
}

TEST_F(Overview, MazeWithoutWallsShowsNoShare) {
    Load({"###", "###"}, std::vector<std::vector<int>>(6));
    Draw_Portal_Map(maze, 1.0f, 0.0f, frame.data());
    Expect_Share("  0.0 % drawn");
    EXPECT_EQ(At(W / 2, H / 2), 0x801414u);
}

// At 1e30 pixels a cell the map's lines run from some 5e8 pixels before the frame to as
// far past it (those of the first row and column) or shrink to a point there: they leave
// no pixel on the frame, which the first cell covers but for its last column and row.
TEST_F(Overview, HugeRatioPutsEveryLineOffTheFrame) {
    std::vector<std::vector<int>> pvs(9);
    pvs[0] = {0, 1, 3, 4};
    Load({"  #", "  #", "###"}, pvs, "1e30");
    Draw_Portal_Map(maze, 0.0f, 0.0f, frame.data());
    for (int y = 35; y < H - 35; y++) // between the legend's texts
        for (int x = 0; x < W; x++)
            ASSERT_EQ(At(x, y), x < W - 1 ? 0xC8C891u : 0u) << x << ", " << y;
}

} // namespace
