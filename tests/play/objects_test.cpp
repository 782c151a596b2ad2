// Object logic under the fake clock: effects of the player's own cell, keys and locked
// objects, the on/off and animated steps, the exit and death.
#include "common/clock_testing.h"
#include "game/objects.h"
#include "game/player.h"
#include "tests/play/play_world.h"
#include "tests/support/clock_starts.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

const std::vector<std::string> kOpen = {"...", "...", "..."};

class Object_Logic : public Play_Level {
protected:
    uint32_t base = 0; // the clock's reading at t = 0
    void SetUp() override { Clock_Set_Fake(0); }
    void At(int ms) {
        Clock_Set_Fake(base + (uint32_t)ms);
        Objects_Update();
    }
    static float Shown_X(const Object* o) { return o->pShownModel->pMeshes[0].pVertices[0].fX; }
};

Play_Model Giving(int behaviour, int health, int points = 0, int keypoints = 0) {
    Play_Model m;
    m.nBehaviour = behaviour;
    m.nHealth = health;
    m.nPoints = points;
    m.nKeypoints = keypoints;
    return m;
}

TEST_F(Object_Logic, TheOwnCellGivesHealthPointsAndKeys) {
    struct Case {
        const char* what;
        Play_Model model;
        int health_before;
        int frames;
        int health, keys[3], points;
        bool picked;
    } cases[] = {
        {"a healing pickup waits at full health",
         Giving(BEHAVIOUR_PICKUP, 25, 5, 4),
         100,
         3,
         100,
         {0, 0, 0},
         0,
         false},
        {"and is taken below it, up to 100",
         Giving(BEHAVIOUR_PICKUP, 25, 5, 4),
         90,
         3,
         100,
         {1, 0, 0},
         5,
         true},
        {"and at one below it", Giving(BEHAVIOUR_PICKUP, 25, 5, 4), 99, 1, 100, {1, 0, 0}, 5, true},
        {"a key of kind 2", Giving(BEHAVIOUR_PICKUP, 0, 0, 8), 100, 2, 100, {0, 1, 0}, 0, true},
        {"a key of kind 3 and negative points",
         Giving(BEHAVIOUR_PICKUP, 0, -5, 16),
         100,
         1,
         100,
         {0, 0, 1},
         -5,
         true},
        {"other key values give no key",
         Giving(BEHAVIOUR_PICKUP, 0, 0, 2),
         100,
         1,
         100,
         {0, 0, 0},
         0,
         true},
        {"a harmful pickup costs once",
         Giving(BEHAVIOUR_PICKUP, -30),
         100,
         4,
         70,
         {0, 0, 0},
         0,
         true},
        {"another behaviour drains every frame",
         Giving(BEHAVIOUR_OTHER, -1),
         100,
         3,
         97,
         {0, 0, 0},
         0,
         false},
        {"and gives its points every frame",
         Giving(BEHAVIOUR_OTHER, 0, 2),
         100,
         3,
         100,
         {0, 0, 0},
         6,
         false},
        {"a Block_Way object acts too",
         Giving(BEHAVIOUR_BLOCK_WAY, 10, 1),
         50,
         2,
         70,
         {0, 0, 0},
         2,
         false},
        {"the exit gives none of its values",
         Giving(BEHAVIOUR_ENDLEVEL, -30, 7, 4),
         100,
         2,
         100,
         {0, 0, 0},
         0,
         false},
        {"health has no lower limit",
         Giving(BEHAVIOUR_OTHER, -80),
         100,
         2,
         -60,
         {0, 0, 0},
         0,
         false},
        // Values at the ends of the int range, as a file may give them, do not wrap.
        {"a pickup of the most health heals to 100",
         Giving(BEHAVIOUR_PICKUP, INT_MAX),
         90,
         1,
         100,
         {0, 0, 0},
         0,
         true},
        {"points stop at the most an int holds",
         Giving(BEHAVIOUR_OTHER, 0, INT_MAX),
         100,
         3,
         100,
         {0, 0, 0},
         INT_MAX,
         false},
        {"and at the least",
         Giving(BEHAVIOUR_OTHER, 0, INT_MIN),
         100,
         2,
         100,
         {0, 0, 0},
         INT_MIN,
         false},
        {"health drained at the least an int holds stays there",
         Giving(BEHAVIOUR_OTHER, INT_MIN),
         100,
         3,
         INT_MIN,
         {0, 0, 0},
         0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install(kOpen, 1, 1);
        Object* o = Place(1, 1, ANIM_NONE, {c.model});
        nHealth = c.health_before;
        for (int f = 0; f < c.frames; f++) At(10 * f);
        EXPECT_EQ(nHealth, c.health);
        for (int k = 0; k < 3; k++) EXPECT_EQ(Inventory[k], c.keys[k]) << k;
        EXPECT_EQ(Inventory[3], c.points);
        EXPECT_EQ(o->Animation == ANIM_PICKED, c.picked);
        Level_Unload();
    }
}

TEST_F(Object_Logic, ALockedObjectOpensWithItsKeyFromNearby) {
    Play_Model shut, open;
    shut.nBehaviour = BEHAVIOUR_BLOCK_WAY;
    shut.nTime = 300;
    open.nStatus = 1;
    open.fX = 100;
    Install(kOpen, 1, 0);
    Place(1, 0, ANIM_NONE, {Giving(BEHAVIOUR_PICKUP, 0, 0, 8)});
    Object* door = Place(1, 2, ANIM_KEY_2, {shut, open});
    // The key is taken in the first frame; the door is 200 away.
    At(0);
    EXPECT_EQ(Inventory[1], 1);
    EXPECT_EQ(door->Animation, ANIM_KEY_2);
    // A key of another kind does nothing, even from nearby.
    Put_Player(100, 120);
    Inventory[1] = 0;
    Inventory[0] = Inventory[2] = 1;
    At(10);
    EXPECT_EQ(door->Animation, ANIM_KEY_2);
    Inventory[0] = Inventory[2] = 0;
    Inventory[1] = 1;
    // 85 away is not near.
    Put_Player(100, 115);
    At(20);
    EXPECT_EQ(door->Animation, ANIM_KEY_2);
    EXPECT_EQ(Inventory[1], 1);
    Put_Player(100, 116);
    At(30);
    EXPECT_EQ(door->Animation, ANIM_ON_OFF);
    EXPECT_EQ(Inventory[1], 0);
    EXPECT_EQ(door->nToModel, 0);
    // From the next frame it behaves as an on/off object and starts to open.
    At(40);
    EXPECT_EQ(door->nFromModel, 0);
    EXPECT_EQ(door->nToModel, 1);
    EXPECT_EQ(door->nAnimClock, 40);
    EXPECT_EQ(Player_Cell_Blocked(1, 2), 1);
}

TEST_F(Object_Logic, EachLockedKindTakesOnlyItsOwnKey) {
    const int kinds[3] = {ANIM_KEY_1, ANIM_KEY_2, ANIM_KEY_3};
    for (int kind = 0; kind < 3; kind++)
        for (int key = 0; key < 3; key++) {
            SCOPED_TRACE(kind);
            SCOPED_TRACE(key);
            Play_Model shut, open;
            shut.nBehaviour = BEHAVIOUR_BLOCK_WAY;
            open.nStatus = 1;
            Install(kOpen, 1, 1);
            Object* door = Place(1, 2, kinds[kind], {shut, open});
            Put_Player(100, 120);
            Inventory[key] = 2;
            At(0);
            const bool opens = key == kind;
            EXPECT_EQ(door->Animation, opens ? ANIM_ON_OFF : kinds[kind]);
            for (int k = 0; k < 3; k++) EXPECT_EQ(Inventory[k], k == key ? 2 - opens : 0) << k;
            Level_Unload();
        }
}

// Spikes that rise and fall in his cell: the effect is that of the model moved to.
TEST_F(Object_Logic, AnObjectInHisCellActsByTheModelItMovesTo) {
    Play_Model down, up;
    up.nHealth = -10;
    Install(kOpen, 1, 1);
    Object* spikes = Place(1, 1, ANIM_ANIMATED, {down, up});
    spikes->nAnimClock = 0;
    struct {
        int t, to, health;
    } steps[] = {
        {0, 0, 100},   // resting down
        {101, 1, 100}, // this frame's move starts to rise
        {150, 1, 90},  // rising already hurts
        {202, 0, 80},  // up: hurts, then starts to fall
        {250, 0, 80},  // falling is harmless
    };
    for (const auto& s : steps) {
        At(s.t);
        EXPECT_EQ(spikes->nToModel, s.to) << s.t;
        EXPECT_EQ(nHealth, s.health) << s.t;
    }
}

struct Door_Step {
    int t;
    float player_z; // the player stands at x = 100; the door's centre is at (100, 200)
    int from, to, animation;
    float shown_x;
    int blocks;
};

TEST_F(Object_Logic, ATwoModelDoorOpensAndCloses) {
    const float kNear = 150, kFar = 0;
    struct Case {
        const char* what;
        int back_time;
        std::vector<Door_Step> steps;
    } cases[] = {
        {"without a way back it stays open for good",
         0,
         {
             {0, kFar, 0, 0, ANIM_ON_OFF, 0, 1},
             {10, kNear, 0, 1, ANIM_ON_OFF, 0, 1},
             {160, kNear, 0, 1, ANIM_ON_OFF, 50, 1},
             {310, kNear, 0, 1, ANIM_ON_OFF, 100, 1},
             {311, kNear, 1, 0, ANIM_ON_OFF, 100, 0},
             {312, kNear, 1, 1, ANIM_NONE, 100, 0},
             {5000, kNear, 1, 1, ANIM_NONE, 100, 0},
         }},
        {"with one it holds, closes and reopens while the player is near",
         1500,
         {
             {0, kNear, 0, 1, ANIM_ON_OFF, 0, 1},
             {150, kNear, 0, 1, ANIM_ON_OFF, 50, 1},
             {301, kNear, 1, 0, ANIM_ON_OFF, 100, 0}, // the last frame ends the move open
             {901, kNear, 1, 0, ANIM_ON_OFF, 100, 0}, // held for Time[1]
             {1651, kNear, 1, 0, ANIM_ON_OFF, 50, 0}, // half way back
             {2401, kNear, 1, 0, ANIM_ON_OFF, 0, 0},
             {2402, kNear, 0, 0, ANIM_ON_OFF, 0, 1}, // shut again
             {2403, kNear, 0, 1, ANIM_ON_OFF, 0, 1}, // and opening
         }},
        {"a frame long past the end of the move still leaves it open for good",
         0,
         {
             {0, kNear, 0, 1, ANIM_ON_OFF, 0, 1},
             {100, kNear, 0, 1, ANIM_ON_OFF, 100.0f / 3, 1},
             {5000, kNear, 1, 0, ANIM_ON_OFF, 100, 0},
             {5001, kNear, 1, 1, ANIM_NONE, 100, 0},
         }},
        {"it rests shut while the player is far",
         1500,
         {
             {0, kFar, 0, 0, ANIM_ON_OFF, 0, 1},
             {5000, kFar, 0, 0, ANIM_ON_OFF, 0, 1},
         }},
    };
    // The same from clock starts on either side of the wrap.
    for (uint32_t start : kClockStarts)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(start);
            base = start;
            Play_Model shut, open;
            shut.nBehaviour = BEHAVIOUR_BLOCK_WAY;
            shut.nTime = 300;
            open.nStatus = 1;
            open.nTime = 600;
            open.nBackTime = c.back_time;
            open.fX = 100;
            Install(kOpen, 1, 0);
            Object* door = Place(1, 2, ANIM_ON_OFF, {shut, open});
            door->nAnimClock = (int)base;
            for (const Door_Step& s : c.steps) {
                SCOPED_TRACE(s.t);
                Put_Player(100, s.player_z);
                At(s.t);
                EXPECT_EQ(door->nFromModel, s.from);
                EXPECT_EQ(door->nToModel, s.to);
                EXPECT_EQ(door->Animation, s.animation);
                EXPECT_FLOAT_EQ(Shown_X(door), s.shown_x);
                EXPECT_EQ(Player_Cell_Blocked(1, 2), s.blocks);
            }
            Level_Unload();
        }
}

// Each off model is a rest of its own: from there the next model, not the first on one.
TEST_F(Object_Logic, AnOnOffObjectOfFourModelsGoesOnFromEachRest) {
    std::vector<Play_Model> models(4);
    models[1].nStatus = models[3].nStatus = 1;
    models[1].nBackTime = models[3].nBackTime = 100;
    Install(kOpen, 1, 0);
    Object* o = Place(1, 2, ANIM_ON_OFF, models);
    o->nAnimClock = 0;
    Put_Player(100, 150);
    struct {
        int t, from, to;
    } steps[] = {
        {0, 0, 1},   {101, 1, 2}, // on, then held and back to the second rest
        {302, 2, 2}, {303, 2, 3}, // resting there, and on again
        {404, 3, 0}, {605, 0, 0}, // back to the first rest
        {606, 0, 1},
    };
    for (const auto& s : steps) {
        At(s.t);
        EXPECT_EQ(o->nFromModel, s.from) << s.t;
        EXPECT_EQ(o->nToModel, s.to) << s.t;
    }
}

TEST_F(Object_Logic, AnAnimatedObjectLoopsThroughItsModels) {
    std::vector<Play_Model> models(3);
    const int times[3] = {100, 200, 300}, pauses[3] = {0, 50, 0};
    for (int j = 0; j < 3; j++) {
        models[(size_t)j].nTime = times[j];
        models[(size_t)j].nBackTime = pauses[j];
        models[(size_t)j].fX = 100.0f * (float)j;
        models[(size_t)j].fR = 10.0f * (float)j;
    }
    struct {
        int t, from, to;
        float x;
    } steps[] = {
        {50, 0, 0, 0},     // the first step goes from model 0 to model 0
        {100, 0, 0, 0},    // exactly at its end it is not over yet
        {101, 0, 1, 0},    // done: on to model 1
        {151, 0, 1, 50},   // half way
        {202, 1, 2, 100},  // done
        {240, 1, 2, 100},  // the pause of model 1
        {352, 1, 2, 150},  // half way after the pause
        {452, 1, 2, 200},  // nor at the end of pause and move
        {453, 2, 0, 200},  // done
        {603, 2, 0, 100},  // half way back to 0
        {754, 0, 1, 0},    // and round again
        {5000, 1, 2, 100}, // out of date: the move completes at once, then the next
    };
    // The same from clock starts on either side of the wrap.
    for (uint32_t start : kClockStarts) {
        SCOPED_TRACE(start);
        base = start;
        // Far from the player, in a visible cell: it runs anyway.
        Install(kOpen, 0, 0);
        Object* o = Place(2, 2, ANIM_ANIMATED, models);
        o->nAnimClock = (int)base;
        for (const auto& s : steps) {
            At(s.t);
            EXPECT_EQ(o->nFromModel, s.from) << s.t;
            EXPECT_EQ(o->nToModel, s.to) << s.t;
            EXPECT_FLOAT_EQ(Shown_X(o), s.x) << s.t;
            EXPECT_FLOAT_EQ(o->pShownModel->pMeshes[0].pVertices[0].fR, s.x / 10) << s.t;
        }
        Level_Unload();
    }
}

// The loader clamps times to the int range; sums and differences with them are exact.
TEST_F(Object_Logic, TimesAtTheEndsOfTheIntRangeDoNotWrap) {
    const int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    auto timed = [](int time, int back, int status = 0) {
        Play_Model m;
        m.nTime = time;
        m.nBackTime = back;
        m.nStatus = status;
        return m;
    };
    struct Case {
        const char* what;
        int animation;
        std::vector<Play_Model> models;
        int start;
        int from, to; // after frames at 1000 and 2000 ms
    } cases[] = {
        {"a move that never ends is not over",
         ANIM_ANIMATED,
         {timed(kMax, 100), timed(100, 0)},
         0,
         0,
         0},
        {"a pause far in the past is over at once",
         ANIM_ANIMATED,
         {timed(100, kMin), timed(100, 0)},
         0,
         1,
         0},
        {"a way back that never ends keeps the on model",
         ANIM_ON_OFF,
         {timed(300, 0), timed(600, kMax, 1)},
         1,
         1,
         0},
        {"a hold far in the past is over",
         ANIM_ON_OFF,
         {timed(300, 0), timed(kMin, 100, 1)},
         1,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install(kOpen, 0, 0);
        Object* o = Place(2, 2, c.animation, c.models, c.start);
        o->nAnimClock = 0;
        At(1000);
        At(2000);
        EXPECT_EQ(o->nFromModel, c.from);
        EXPECT_EQ(o->nToModel, c.to);
        Level_Unload();
    }
}

TEST_F(Object_Logic, OnlyObjectsInThePlayersSightMove) {
    Install({"...", "...", "..."}, 0, 0);
    std::vector<Play_Model> models(2);
    models[1].fX = 100;
    Object* o = Place(2, 2, ANIM_ANIMATED, models);
    o->nAnimClock = 0;
    // The player's cell sees only itself.
    pLevel->pSectors[0].PVS_Num = 1;
    At(150);
    EXPECT_EQ(o->nFromModel, 0);
    EXPECT_EQ(o->nToModel, 0);
    // Outside the grid nothing acts either, but death still comes.
    pLevel->pSectors[0].PVS_Num = 9;
    Put_Player(-160, 0);
    nHealth = 0;
    At(160);
    EXPECT_EQ(o->nToModel, 0);
    EXPECT_EQ(nFadeMode, FADE_DEATH);
    EXPECT_EQ(nFadeStart, 160);
}

TEST_F(Object_Logic, TheExitStartsItsFadeOnceAndDeathThenStartsNone) {
    Install(kOpen, 1, 1);
    Place(1, 1, ANIM_NONE, {Giving(BEHAVIOUR_ENDLEVEL, 0)});
    At(1000);
    EXPECT_EQ(nFadeMode, FADE_EXIT);
    EXPECT_EQ(nFadeStart, 1000);
    At(2000);
    EXPECT_EQ(nFadeStart, 1000);
    nHealth = 0;
    At(3000);
    EXPECT_EQ(nFadeMode, FADE_EXIT);
    EXPECT_EQ(nFadeStart, 1000);
}

TEST_F(Object_Logic, DeathFadesOnceHealthRunsOut) {
    Install(kOpen, 1, 1);
    Place(1, 1, ANIM_NONE, {Giving(BEHAVIOUR_OTHER, -50)});
    At(100);
    EXPECT_EQ(nFadeMode, FADE_NONE);
    At(200);
    EXPECT_EQ(nHealth, 0);
    EXPECT_EQ(nFadeMode, FADE_DEATH);
    EXPECT_EQ(nFadeStart, 200);
    At(300);
    EXPECT_EQ(nFadeStart, 200);
}

TEST_F(Object_Logic, MorphBlendsPositionsRedAndPlanesOnly) {
    Install(kOpen);
    Play_Model a, b;
    a.fX = 10;
    a.fR = 100;
    b.fX = 30;
    b.fR = 200;
    Object* o = Place(0, 0, ANIM_NONE, {a, b});
    Mesh* from = &o->pModels[0]->pMeshes[0];
    Mesh* to = &o->pModels[1]->pMeshes[0];
    from->pVertices[0].fY = 1;
    to->pVertices[0].fY = 5;
    from->pVertices[0].fZ = -4;
    to->pVertices[0].fZ = 4;
    from->pFaces[0].fNX = 1;
    to->pFaces[0].fNY = 1;
    from->pFaces[0].fNZ = -1;
    to->pFaces[0].fNZ = 1;
    to->pVertices[0].fG = 99;
    to->pVertices[0].fU = 0.5f;
    Mesh* shown = &o->pShownModel->pMeshes[0];
    shown->pVertices[0].fNZ = 1;
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct {
        float f, used;
    } cases[] = {{-1, 0}, {kNaN, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {2, 1}, {kInf, 1}};
    for (const auto& c : cases) {
        Objects_Morph(o, 0, 1, c.f);
        const Vertex& v = shown->pVertices[0];
        float g = 1 - c.used;
        EXPECT_FLOAT_EQ(v.fX, g * 10 + c.used * 30) << c.f;
        EXPECT_FLOAT_EQ(v.fY, g * 1 + c.used * 5) << c.f;
        EXPECT_FLOAT_EQ(v.fZ, g * -4 + c.used * 4) << c.f;
        EXPECT_FLOAT_EQ(v.fR, g * 100 + c.used * 200) << c.f;
        EXPECT_EQ(v.fG, 7);
        EXPECT_EQ(v.fU, 0);
        EXPECT_EQ(v.fNZ, 1);
        const Face& face = shown->pFaces[0];
        // Not normalised: half way the normal is (0.5, 0.5, 0).
        EXPECT_FLOAT_EQ(face.fNX, g) << c.f;
        EXPECT_FLOAT_EQ(face.fNY, c.used) << c.f;
        EXPECT_FLOAT_EQ(face.fNZ, c.used - g) << c.f;
        EXPECT_FLOAT_EQ(face.fD, g * 10 + c.used * 30) << c.f;
    }
    // The placement stays.
    EXPECT_FLOAT_EQ(shown->mMatrix.m[12], 0);
    EXPECT_FLOAT_EQ(shown->mMatrix.m[15], 1);
}

} // namespace
