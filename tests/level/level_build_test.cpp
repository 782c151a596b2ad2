#include "tests/level/level_fixture.h"
#include "world/level_build.h"
#include "world/lighting.h"

#include <gtest/gtest.h>

namespace {

TEST(Level_Build, BuildsOneMeshPerCell) {
    Test_Dir dir;
    ASSERT_TRUE(Tiles_Write("."));
    Maze* maze = Load_Maze(Level_Maze({"..#", "..."}));
    ASSERT_NE(maze, nullptr);
    Model* world = Level_Build(maze);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->nMeshes, 6);
    EXPECT_EQ(world->pMeshes[2].nVertices, 0);
    EXPECT_EQ(world->pMeshes[2].pVertices, nullptr);
    EXPECT_GT(world->pMeshes[0].nFaces, 0);
    Level_Free_World(world);
    Maze_Free(maze);
}

} // namespace
