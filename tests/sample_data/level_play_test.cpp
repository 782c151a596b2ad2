// The sample levels as a player meets them: each builds into a lit world whose
// materials all have textures, holds lights, pickups and locked doors, and its exit is
// reached from the start only by taking the keys to their doors.
#include "assets/sample_data/sample_data.h"
#include "common/ini.h"
#include "images/model_textures.h"
#include "particles/particles.h"
#include "tests/support/test_dir.h"
#include "world/level_build.h"
#include "world/maze_load.h"
#include "world/object.h"
#include "world/sector.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// How the object logic treats a cell, read from the placed object's own values.
struct Cell {
    bool wall = false;
    bool exit = false;
    bool harmful = false; // takes health every frame spent on it
    bool blocks = false;  // its current model blocks the way
    bool opens = false;   // a door that opens when the player comes near
    int lock = -1;        // key kind 0..2 it needs first, or -1
    int key = -1;         // key kind 0..2 it gives, or -1
};

std::vector<Cell> Cells(const Maze* maze, const Model* world) {
    std::vector<Cell> cells(maze->nSectors);
    for (int i = 0; i < maze->nSectors; i++) {
        Cell& c = cells[i];
        c.wall = maze->szCells[i] == '#';
        if (maze->pCellObject[i] < 0) continue;
        const Object& o = world->pObjects[maze->pCellObject[i]];
        const int j = o.nToModel;
        c.blocks = o.Behaviour[o.nFromModel] == BEHAVIOUR_BLOCK_WAY;
        c.exit = o.Behaviour[j] == BEHAVIOUR_ENDLEVEL;
        c.harmful = o.Behaviour[j] != BEHAVIOUR_PICKUP && o.Healthpoints[j] < 0;
        if (o.Behaviour[j] == BEHAVIOUR_PICKUP)
            c.key = o.Keypoints[j] == 4    ? 0
                    : o.Keypoints[j] == 8  ? 1
                    : o.Keypoints[j] == 16 ? 2
                                           : -1;
        c.lock = o.Animation == ANIM_KEY_1   ? 0
                 : o.Animation == ANIM_KEY_2 ? 1
                 : o.Animation == ANIM_KEY_3 ? 2
                                             : -1;
        // An on/off object opens when one of its models lets the player through.
        bool passable_model = false;
        for (int m = 0; m < o.Model_Num; m++)
            passable_model |= o.Behaviour[m] != BEHAVIOUR_BLOCK_WAY;
        c.opens = (o.Animation == ANIM_ON_OFF || c.lock >= 0) && passable_model;
    }
    return cells;
}

// Breadth-first over (cell, keys taken, doors opened). A locked door opens from a
// neighbouring cell when a key of its kind is held (the key is used up); spikes are
// walked round. Returns whether an exit was reached.
bool Exit_Reachable(const Maze* maze, const std::vector<Cell>& cells, bool take_keys) {
    std::vector<int> keys, doors;
    for (int i = 0; i < maze->nSectors; i++) {
        if (cells[i].key >= 0) keys.push_back(i);
        if (cells[i].opens) doors.push_back(i);
    }
    const int start = int(maze->Start_Y) * maze->Width + int(maze->Start_X);
    using State = std::tuple<int, unsigned, unsigned>;
    std::set<State> seen{{start, 0u, 0u}};
    std::deque<State> queue{{start, 0u, 0u}};
    auto held = [&](unsigned taken, unsigned opened, int kind) {
        int n = 0;
        for (size_t k = 0; k < keys.size(); k++)
            n += (taken >> k & 1) && cells[keys[k]].key == kind;
        for (size_t d = 0; d < doors.size(); d++)
            n -= (opened >> d & 1) && cells[doors[d]].lock == kind;
        return n;
    };
    auto visit = [&](State s) {
        if (seen.insert(s).second) queue.push_back(s);
    };
    while (!queue.empty()) {
        const auto [cell, taken, opened] = queue.front();
        queue.pop_front();
        if (cells[cell].exit) return true;
        const int x = cell % maze->Width, y = cell / maze->Width;
        const int step[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        for (const auto& d : step) {
            const int nx = x + d[0], ny = y + d[1];
            if (nx < 0 || ny < 0 || nx >= maze->Width || ny >= maze->Height) continue;
            const int n = ny * maze->Width + nx;
            const Cell& c = cells[n];
            if (c.wall || c.harmful) continue;
            unsigned now_open = opened;
            if (c.blocks) {
                size_t door = 0;
                while (door < doors.size() && doors[door] != n) door++;
                if (door == doors.size()) continue; // blocks for good
                if (!(opened >> door & 1)) {
                    if (c.lock >= 0 && held(taken, opened, c.lock) <= 0) continue;
                    now_open |= 1u << door;
                }
            }
            unsigned now_taken = taken;
            for (size_t k = 0; k < keys.size(); k++)
                if (keys[k] == n && take_keys) now_taken |= 1u << k;
            visit({n, now_taken, now_open});
        }
    }
    return false;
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
        const std::vector<Cell> cells = Cells(maze, world);
        EXPECT_TRUE(Exit_Reachable(maze, cells, true));
        EXPECT_FALSE(Exit_Reachable(maze, cells, false)) << "the doors guard the exit";
        Level_Free_World(world);
        Maze_Free(maze);
    }
    Particles_Free();
}

} // namespace
