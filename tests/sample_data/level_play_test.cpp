// The sample levels as a player meets them: each builds into a lit world whose
// materials all have textures, holds lights, pickups and locked doors, and its exit is
// reached from the start only by taking the keys to their doors.
#include "assets/sample_data/sample_data.h"
#include "common/clock_testing.h"
#include "common/ini.h"
#include "game/frame.h"
#include "game/game.h"
#include "game/levels.h"
#include "models/model_textures.h"
#include "particles/particles.h"
#include "render/sbuffer.h"
#include "tests/support/level_route.h"
#include "tests/support/test_dir.h"
#include "world/level_build.h"
#include "world/maze_load.h"
#include "world/object.h"
#include "world/sector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Whether an exit is reached from the start, with or without taking the keys.
bool Exit_Reachable(const Maze* maze, const std::vector<Route_Cell>& cells, bool take_keys) {
    Route_Search search(maze, cells);
    search.take_keys = take_keys;
    return !search.To_Exit({search.Start()}).empty();
}

TEST(Sample_Levels, EachBuildsLitAndItsExitIsReachedOnlyThroughItsKeys) {
    Test_Dir dir;
    ASSERT_EQ(Sample_Data_Make("."), 1);
    ASSERT_EQ(Particles_Init("Particles.ini"), 1);
    int count = 0;
    ASSERT_EQ(Ini_Read_Int("Levels.ini", "Level_Count", &count), 1);
    ASSERT_EQ(count, 3);
    for (int level = 0; level < count; level++) {
        char name[256] = {};
        char* p = name;
        const std::string key = "Level[" + std::to_string(level) + "].Name";
        ASSERT_EQ(Ini_Read_String("Levels.ini", key.c_str(), &p, 255), 1);
        SCOPED_TRACE(name);
        Maze* maze = Maze_Load(name, 640, 480, nullptr);
        ASSERT_NE(maze, nullptr);
        Model* world = Level_Build(maze);
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(Texture_Load_Materials(world, "Textures\\"), 1) << "every material has a texture";
        int lights = 0, pickups = 0, locked = 0;
        for (int i = 0; i < world->nObjects; i++) {
            const Object& o = world->pObjects[i];
            lights += o.Lightparticle != LIGHT_NONE && o.pShownModel->nLights > 0;
            pickups += o.Behaviour[o.Anim_Start] == BEHAVIOUR_PICKUP;
            locked +=
                o.Animation == ANIM_KEY_1 || o.Animation == ANIM_KEY_2 || o.Animation == ANIM_KEY_3;
        }
        EXPECT_GE(lights, 3);
        EXPECT_GE(pickups, 3);
        EXPECT_GE(locked, level + 1);
        const std::vector<Route_Cell> cells = Route_Cells(maze, world);
        EXPECT_TRUE(Exit_Reachable(maze, cells, true));
        EXPECT_FALSE(Exit_Reachable(maze, cells, false)) << "the doors guard the exit";
        Level_Free_World(world);
        Maze_Free(maze);
    }
    Particles_Free();
}

// The clipping planes reach the screen's edges at any size: rounding must not leave the
// last column black where the view reaches it (a third of the rows of this view reach it
// at 640 x 480), an odd width must not lose it to the half pixel by which the right plane
// falls short of it, and a screen taller than wide must not lose rows at the top and
// bottom.
TEST(Sample_Levels, TheFirstViewReachesEveryEdgeOfTheScreen) {
    Test_Dir dir;
    ASSERT_EQ(Sample_Data_Make("."), 1);
    Clock_Set_Fake(1000);
    constexpr uint32_t kUntouched = 0xDEADBEEF; // every drawn pixel has a top byte of 0
    const std::pair<int, int> sizes[] = {{640, 480}, {320, 200}, {321, 200},
                                         {639, 479}, {200, 400}, {101, 1000}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        ASSERT_EQ(Game_Init(w, h, nullptr), 1);
        ASSERT_EQ(Level_Load(LevelNames[0]), 1);
        std::vector<uint32_t> frame(size_t(w) * size_t(h), kUntouched);
        SBuffer_Clear();
        World_Draw();
        SBuffer_Flush(frame.data());
        int covered = 0;
        for (int y = 0; y < h; y++) {
            const uint32_t* row = &frame[size_t(y) * size_t(w)];
            if (row[w - 2] == kUntouched) continue;
            covered++;
            EXPECT_NE(row[w - 1], kUntouched) << "row " << y;
        }
        EXPECT_GT(covered, h * 9 / 10) << "the view faces walls, floor and ceiling";
        for (int y : {0, h - 1})
            EXPECT_NE(frame[size_t(y) * size_t(w) + size_t(w / 2)], kUntouched) << "row " << y;
        Level_Unload();
        Game_Shutdown();
    }
    Clock_Clear_Fake();
}

// From the middle of every open cell, looking every way, level and up and down, each
// pixel shows a surface. A corner that two cells share must reach the screen as the same
// point from both, and an edge leaving the screen must be cut at the same point for both
// of its faces: otherwise cracks of single pixels open between them.
TEST(Sample_Levels, EveryViewFromEveryCellIsCoveredWhole) {
    Test_Dir dir;
    ASSERT_EQ(Sample_Data_Make("."), 1);
    Clock_Set_Fake(1000);
    constexpr int W = 160, H = 100;
    constexpr uint32_t kUntouched = 0xDEADBEEF; // every drawn pixel has a top byte of 0
    ASSERT_EQ(Game_Init(W, H, nullptr), 1);
    std::vector<uint32_t> frame(size_t(W) * H);
    for (int level = 0; level < Level_Count; level++) {
        SCOPED_TRACE(LevelNames[level]);
        ASSERT_EQ(Level_Load(LevelNames[level]), 1);
        const int w = pLevel->Width;
        const float side = pLevel->Ratio_3D;
        int views = 0, cracked = 0;
        for (int cell = 0; cell < pLevel->nSectors; cell++) {
            // Objects' cells are left out: the player does not stand inside a torch.
            if (pLevel->szCells[cell] == '#' || pLevel->pCellObject[cell] >= 0) continue;
            for (int k = 0; k < 8; k++)
                for (float pitch : {0.0f, 0.6f, -0.6f}) {
                    Matrix_Identity(&pPlayer->mView);
                    Matrix_Rotate_Y(&pPlayer->mView, float(k) * 0.7853982f + 0.1f);
                    pPlayer->mView.m[12] = float(cell % w) * side;
                    pPlayer->mView.m[13] = -50.0f;
                    pPlayer->mView.m[14] = float(cell / w) * side;
                    pPlayer->fPitch = pitch;
                    std::fill(frame.begin(), frame.end(), kUntouched);
                    SBuffer_Clear();
                    World_Draw();
                    SBuffer_Flush(frame.data());
                    views++;
                    const auto hole = std::find(frame.begin(), frame.end(), kUntouched);
                    if (hole == frame.end() || cracked++ >= 3) continue;
                    const long at = hole - frame.begin();
                    ADD_FAILURE() << "from cell " << cell % w << ", " << cell / w << " heading "
                                  << k << " pitch " << pitch << ": pixel " << at % W << ", "
                                  << at / W << " undrawn";
                }
        }
        EXPECT_EQ(cracked, 0) << "views with a pixel undrawn, of " << views;
        EXPECT_GT(views, 300);
        Level_Unload();
    }
    Game_Shutdown();
    Clock_Clear_Fake();
}

} // namespace
