/*
 * One end-to-end test carries a random text maze through every step, from the default file through
 * the visibility tool and the grid builder. It checks that the game's loader reads back the lists
 * the tool computed. Lists turns a loaded maze's PVS pointers into index lists, so the tool's maze
 * and the game's maze compare directly.
 */
#include "assets/maze/maze_file.h"
#include "tests/support/test_dir.h"
#include "tests/tools/tool_run.h"
#include "tools/grid_builder.h"
#include "tools/sight_tool.h"
#include "world/maze_load.h"
#include "world/sector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds one list per sector, in sector order, each member being the nIndex of the sector pointed
// to.
std::vector<std::vector<int>> Lists(const Maze* maze) {
    std::vector<std::vector<int>> lists;
    for (int i = 0; i < maze->nSectors; ++i) {
        std::vector<int> l;
        for (int k = 0; k < maze->pSectors[i].PVS_Num; ++k)
            l.push_back(maze->pSectors[i].PVS[k]->nIndex);
        lists.push_back(l);
    }
    return lists;
}

// Text maze -> default maze file (plus the keys only the game reads) -> the visibility
// tool -> the maze file tool -> the game's loader.
TEST(Pipeline, GameReadsBackTheListsTheToolComputed) {
    Test_Dir dir;
    const std::vector<std::string> rows = Maze_Rows_Random(9, 7, 30, 5);
    std::string text;
    for (const std::string& r : rows) text += r + "\n";
    Test_Dir::Write("grid.txt", text);
    ASSERT_EQ(Maze_Read_Text("grid.txt"), 1);
    ASSERT_EQ(Maze_Write_Default("maze.txt"), 1);
    // Maze.Object gets 63 characters, one per cell of the 9 by 7 grid. The ambient values 1, 2 and
    // 3 come back packed as 0x010203.
    Test_Dir::Write("maze.txt", Test_Dir::Read("maze.txt") +
                                    "Ambient_R = 1;\nAmbient_G = 2;\nAmbient_B = 3;\n"
                                    "Maze.Object = \"" +
                                    std::string(63, '.') + "\";\nObject_Num = 0;\n");

    ASSERT_EQ(Tool_Execute(SIGHT_TOOL, "maze.txt").status, 0);
    Maze* tool = PVS_Load_Maze("maze.txt");
    ASSERT_NE(tool, nullptr);
    const auto expected = Lists(tool);
    Maze_Free(tool);
    // PVS.txt must be exactly the lines the shared Maze_File helpers make from the lists the
    // tool's own loader computes.
    EXPECT_EQ(Test_Dir::Read("PVS.txt"), Maze_File_Join(Maze_File_PVS_Lines(expected)));

    ASSERT_EQ(Tool_Execute(GRID_BUILDER, "").status, 0);
    Maze* game = Maze_Load("maze.txt", 320, 200, nullptr);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(Lists(game), expected);
    EXPECT_EQ(game->nAmbient, 0x010203);
    Maze_Free(game);
}

} // namespace
