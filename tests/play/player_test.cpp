// Player control: walking along the player's own axes, the collision with the margin
// kept from blocked cells, long frames, and mouse look.
#include "common/clock_testing.h"
#include "game/player.h"
#include "game/settings.h"
#include "platform/win32.h"
#include "tests/play/play_world.h"
#include "tests/support/clock_starts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const std::vector<std::string> kOpen = {"...", "...", "..."};

class Player_Control : public Play_Level {
protected:
    // The last move time equals the fake clock, so the first Walk's frame lasts exactly ms; the
    // cursor sits on the mouse centre, so no turn happens unless a case moves it.
    void SetUp() override {
        Clock_Set_Fake(10000);
        nLastMoveTime = 10000;
        nMouseCenterX = 320;
        nMouseCenterY = 240;
        SetCursorPos(320, 240);
    }
    // Holds the keys for one frame of ms milliseconds.
    void Walk(std::initializer_list<int> keys, int ms) {
        // Keys go down before the clock moves and up after Player_Move, so only this one move sees
        // them.
        for (int k : keys) Game_Key_Down(k);
        Clock_Advance_Fake((uint32_t)ms);
        Player_Move();
        for (int k : keys) Game_Key_Up(k);
    }
};

constexpr int kForward = 38, kBack = 40, kLeft = 37, kRight = 39;

// A 100 ms frame moves 15 units, so the speed is 150 units per second on each axis. A diagonal
// pair moves the full 15 on both axes, opposite keys cancel, and the height stays -50.
TEST_F(Player_Control, KeysMoveAlongThePlayersAxes) {
    struct Case {
        std::initializer_list<int> keys;
        float dx, dz;
    } cases[] = {
        {{kForward}, 0, 15},
        {{kBack}, 0, -15},
        {{kLeft}, -15, 0},
        {{kRight}, 15, 0},
        {{kForward, kRight}, 15, 15},
        {{kForward, kBack}, 0, 0},
        {{kLeft, kRight, kBack}, 0, -15},
    };
    for (const Case& c : cases) {
        // Reinstalled for each case, so each starts at (100, 100), the centre of cell (1, 1).
        Install(kOpen, 1, 1);
        Walk(c.keys, 100);
        EXPECT_FLOAT_EQ(X(), 100 + c.dx);
        EXPECT_FLOAT_EQ(Z(), 100 + c.dz);
        EXPECT_FLOAT_EQ(player.mView.m[13], -50);
        Level_Unload();
    }
}

TEST_F(Player_Control, ForwardFollowsTheHeading) {
    Install(kOpen, 1, 1);
    // Turned a quarter to the right, forward goes along +x.
    Matrix_Rotate_Y(&player.mView, (float)(M_PI / 2));
    Walk({kForward}, 100);
    EXPECT_NEAR(X(), 115, 1e-4);
    EXPECT_NEAR(Z(), 100, 1e-4);
}

// Toward a blocked cell or the grid's edge he stays within 30 of his cell's centre. With the wall
// in row 2 and a start at z 100, 300 ms would give 145 but stops at 130. A 200 ms frame reaches
// 130 exactly and is allowed, and with row 2 open he reaches 145.
TEST_F(Player_Control, CollisionKeepsTheMarginFromBlockedCells) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        float x, z; // start
        std::initializer_list<int> keys;
        // Frame length; at 150 units per second, 300 ms is 45 units and 1000 ms is 150.
        int ms;
        float want_x, want_z;
    } cases[] = {
        {"a wall ahead stops at offset 30",
         {"...", "...", ".#."},
         100,
         100,
         {kForward},
         300,
         100,
         130},
        {"an offset of exactly 30 is allowed",
         {"...", "...", ".#."},
         100,
         100,
         {kForward},
         200,
         100,
         130},
        {"an open cell ahead lets him on", kOpen, 100, 100, {kForward}, 300, 100, 145},
        {"the grid's edge blocks", kOpen, 0, 0, {kBack}, 300, 0, -30},
        {"sliding along a wall keeps the z part",
         {"...", "..#", "..."},
         100,
         100,
         {kForward, kRight},
         300,
         130,
         145},
        {"two walls stop both parts",
         {"...", "..#", ".#."},
         100,
         100,
         {kForward, kRight},
         300,
         130,
         130},
        {"a wall ahead only, moving diagonally",
         {"...", "...", ".#."},
         100,
         100,
         {kForward, kRight},
         300,
         145,
         130},
        // The diagonal cell counts only when both sides next to him are open.
        {"a wall beside him and its diagonal neighbour keep the z part",
         {"...", "..#", "..#"},
         100,
         100,
         {kForward, kRight},
         300,
         130,
         145},
        {"a wall ahead and its diagonal neighbour keep the x part",
         {"...", "...", ".##"},
         100,
         100,
         {kForward, kRight},
         300,
         145,
         130},
        // Reaching the margin exactly is no crossing, so the convex corner does not stop him.
        {"past a convex corner, x exactly at the margin",
         {"...", "...", "..#"},
         115,
         120,
         {kForward, kRight},
         100,
         130,
         135},
        {"past a convex corner, z exactly at the margin",
         {"...", "...", "..#"},
         120,
         115,
         {kForward, kRight},
         100,
         135,
         130},
        // A diagonal step of 51 goes in two pieces; the second starts in the next row,
        // beside no wall, and goes on in x.
        {"a diagonal step of under two margins rounds the end of a wall",
         {"...", "..#", "..."},
         120,
         140,
         {kForward, kRight},
         240,
         148,
         176},
        {"the convex corner stops at (30, 30)",
         {"...", "...", "..#"},
         120,
         140,
         {kRight},
         100,
         130,
         130},
        {"a long frame stops at the wall beyond an open cell",
         {"...", "...", "###"},
         100,
         0,
         {kForward},
         1000,
         100,
         130},
        {"a long frame along open cells goes the whole way",
         {".", ".", ".", "."},
         0,
         0,
         {kForward},
         1000,
         0,
         150},
        // A key held across a pause and Resume: one step of the whole pause.
        {"after a pause of 20 hours the wall still stops",
         {"....#...."},
         0,
         0,
         {kRight},
         72000000,
         330,
         0},
        {"after 24 days too", {"....#...."}, 0, 0, {kRight}, 2000000000, 330, 0},
    };
    // In the case of the diagonal step of 51, 240 ms gives 36 per axis, taken in two pieces of 18.
    // From (120, 140) the first piece caps x at 130 beside the wall and takes z to 158, into row
    // 2. The second piece, beside no wall, ends at (148, 176).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Install starts the player at (0, 0); Put_Player then sets the case's start.
        Install(c.rows);
        Put_Player(c.x, c.z);
        Walk(c.keys, c.ms);
        EXPECT_FLOAT_EQ(X(), c.want_x);
        EXPECT_FLOAT_EQ(Z(), c.want_z);
        Level_Unload();
    }
}

// For each start in kClockStarts, 100 ms walks z from 0 to 15, and 1000 ms standing keeps 15. The
// 2000 ms frame would add 300 but stops at 230, 30 past the centre of the last row at z 200.
TEST_F(Player_Control, StepsAreTheSameAcrossTheClockWrap) {
    for (uint32_t start : kClockStarts) {
        SCOPED_TRACE(start);
        Install(kOpen, 1, 0);
        Clock_Set_Fake(start);
        // Matched to the clock so the first frame is exactly 100 ms.
        nLastMoveTime = (int)start;
        Walk({kForward}, 100);
        EXPECT_FLOAT_EQ(Z(), 15);
        Walk({}, 1000); // across the wrap, standing
        EXPECT_FLOAT_EQ(Z(), 15);
        Walk({kForward}, 2000);
        EXPECT_FLOAT_EQ(Z(), 230);
        Level_Unload();
    }
}

// Whether the object's cell blocks follows the model at nFromModel; blocked cases stop at 130, and
// the others walk on to 145.
TEST_F(Player_Control, ObjectsBlockByTheirCurrentModel) {
    Play_Model wall, open;
    wall.nBehaviour = BEHAVIOUR_BLOCK_WAY;
    open.nBehaviour = BEHAVIOUR_OTHER;
    Play_Model picked;
    picked.nBehaviour = BEHAVIOUR_PICKUP;
    struct Case {
        const char* what;
        int animation;
        std::vector<Play_Model> models;
        int from;
        float want_z;
    } cases[] = {
        {"a Block_Way object blocks like a wall", ANIM_NONE, {wall}, 0, 130},
        {"a door moved on to its open model lets him through", ANIM_ON_OFF, {wall, open}, 1, 145},
        {"a picked-up pickup does not block", ANIM_PICKED, {picked}, 0, 145},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install(kOpen, 1, 1);
        Object* o = Place(1, 2, c.animation, c.models);
        // Set after Place, which starts the model indices at start, 0 here.
        o->nFromModel = c.from;
        EXPECT_EQ(Player_Cell_Blocked(1, 2), c.want_z == 130);
        Walk({kForward}, 300);
        EXPECT_FLOAT_EQ(Z(), c.want_z);
        Level_Unload();
    }
}

// In the 2 x 2 grid only (1, 1) is solid; any column or row below 0, or at the width or height,
// counts as blocked.
TEST_F(Player_Control, CellsOutsideTheGridAreBlocked) {
    Install({"..", ".#"});
    struct {
        int column, row, blocked;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {-1, 0, 1}, {2, 0, 1}, {0, -1, 1}, {0, 2, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(Player_Cell_Blocked(c.column, c.row), c.blocked) << c.column << "," << c.row;
}

// Keys 300, -5 and 1000000 are pressed, two of them bound to walking, and the frame still leaves
// him at z 100.
TEST_F(Player_Control, BindingsOutsideTheKeyTableAreIgnored) {
    Install(kOpen, 1, 1);
    Settings.nForwardKey = 300;
    Settings.nBackwardKey = -5;
    Game_Key_Down(300);
    Game_Key_Down(-5);
    Game_Key_Down(1000000);
    Walk({}, 100);
    EXPECT_FLOAT_EQ(Z(), 100);
    // A binding changed in the menus acts at once.
    Settings.nForwardKey = 'W';
    Walk({'W'}, 100);
    EXPECT_FLOAT_EQ(Z(), 115);
}

// 100 pixels of vertical motion changes the pitch by 0.34906587, downward lowering it unless
// inverted. The pitch stays within ±1.0471976, so 1000 pixels inverted stops at the limit, and a
// pitch already at a limit goes no further.
TEST_F(Player_Control, MouseTurnsAndPitchesWithinTheLimit) {
    struct Case {
        int inverted;
        float pitch_before;
        int dy;
        float want;
    } cases[] = {
        {0, 0, 100, -0.34906587f},          {1, 0, 100, 0.34906587f},
        {0, 0, -100, 0.34906587f},          {0, 1.0471976f, -100, 1.0471976f},
        {0, -1.0471976f, 100, -1.0471976f}, {1, 0, 1000, 1.0471976f},
    };
    for (const Case& c : cases) {
        Install(kOpen, 1, 1);
        Settings.b_Inv_Mouse = c.inverted;
        player.fPitch = c.pitch_before;
        // The cursor's offset from (320, 240) is the motion this frame reads.
        SetCursorPos(320, 240 + c.dy);
        Walk({}, 10);
        EXPECT_NEAR(player.fPitch, c.want, 1e-7) << c.inverted << " " << c.dy;
        POINT p;
        GetCursorPos(&p);
        EXPECT_EQ(p.x, 320);
        EXPECT_EQ(p.y, 240);
        Level_Unload();
    }
    // Settings is shared, so inversion goes back to 0 for the tests that follow.
    Settings.b_Inv_Mouse = 0;
}

// 100 pixels to the right turns him by the same 0.34906587 as one pitch step, with no change of
// pitch.
TEST_F(Player_Control, MouseRightTurnsRightAndTheCursorIsRecentredEveryFrame) {
    Install(kOpen, 1, 1);
    SetCursorPos(420, 240);
    Walk({}, 10);
    // Turned by 0.34906587 about his own y axis: forward now leans towards +x.
    EXPECT_NEAR(player.mView.m[8], std::sin(0.34906587), 1e-6);
    EXPECT_NEAR(player.mView.m[10], std::cos(0.34906587), 1e-6);
    // No further motion, no further turn.
    Walk({}, 10);
    EXPECT_NEAR(player.mView.m[8], std::sin(0.34906587), 1e-6);
    EXPECT_FLOAT_EQ(player.fPitch, 0);
}

// Off the grid his cell gives no sector; the truncation toward zero widens column 0 to -150.
TEST_F(Player_Control, ThePlayersCellCountsOnlyInsideTheGrid) {
    // Cells are computed even off the grid, and the return says whether the cell lies inside the 3
    // x 3 grid. 251 gives column 3 and -151 gives -1, both outside, while -150 still gives column
    // 0.
    struct {
        float x, z;
        int column, row, inside;
    } cases[] = {
        {250, 250, 2, 2, 1}, {251, 0, 3, 0, 0},   {0, 251, 0, 3, 0},
        {-150, 0, 0, 0, 1},  {-151, 0, -1, 0, 0}, {0, -151, 0, -1, 0},
    };
    Install(kOpen);
    for (const auto& c : cases) {
        Put_Player(c.x, c.z);
        int column, row;
        EXPECT_EQ(Player_Cell(&column, &row), c.inside) << c.x << "," << c.z;
        EXPECT_EQ(column, c.column) << c.x << "," << c.z;
        EXPECT_EQ(row, c.row) << c.x << "," << c.z;
    }
}

// Player_Cell_Of applies one rule to both axes: an exact halfway such as 50 or 150 belongs to the
// lower cell, and 50.01 to the higher. Below zero, -60 and -49 stay in column 0 while -160 is
// column -1.
TEST(Player_Cell, PositionsFallIntoTheLowerCellAtTheHalfway) {
    struct {
        float x;
        int column;
    } cases[] = {{-60, 0},    {-160, -1}, {-49, 0},     {0, 0},   {49.9f, 0}, {50, 0},
                 {50.01f, 1}, {150, 1},   {150.01f, 2}, {250, 2}, {1050, 10}};
    for (const auto& c : cases) {
        int column, row;
        Player_Cell_Of(c.x, c.x, &column, &row);
        EXPECT_EQ(column, c.column) << c.x;
        EXPECT_EQ(row, c.column) << c.x;
    }
}

} // namespace
