/*
 * Tests the intro: the line segments read from Intro.ini, the stamps they leave in the ripple
 * field, the camera clock and the frame chosen at a given time, the bump offsets taken from a
 * frame, the precomputed frames, the lighting of the scene, how Intro_Init fails, and the run from
 * the first frame to the menu. The fixture fixes a 160 x 120 screen and raster, and a fake clock
 * at 1000 that matches nIntroStart, so the elapsed time starts at 0. TearDown skips the intro and
 * frees the raster, the font and the fake clock, so each test and each case begins from nothing.
 * Write puts the scene, its textures and Intro.ini on disk before Init reads them.
 */
#include "game/intro.h"

#include "assets/images/image_writers.h"
#include "assets/scenes/scenes.h"
#include "common/clock_testing.h"
#include "display/font.h"
#include "display/font_testing.h"
#include "game/game.h"
#include "game/intro_testing.h"
#include "game/ripple.h"
#include "images/image.h"
#include "images/screen.h"
#include "models/model.h"
#include "models/model_load.h"
#include "render/raster.h"
#include "tests/support/clock_starts.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A small screen keeps the rendering cheap.
constexpr int W = 160, H = 120;
// One cell of the ripple field: a byte per cell in a frame, an int per cell in an offset map.
constexpr int kCells = INTRO_SIZE * INTRO_SIZE;
using Lines = std::vector<std::vector<int>>;
using Points = std::vector<std::pair<int, int>>;

class Intro : public ::testing::Test {
protected:
    Test_Dir dir;
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H, 0);

    void SetUp() override {
        Screen = {W, H};
        ASSERT_EQ(Raster_Init(W, H, 0), 1);
        // Elapsed time is the clock less nIntroStart, so both are set to 1000 and a test starts at
        // elapsed 0.
        Clock_Set_Fake(1000);
        nIntroStart = 1000;
    }
    void TearDown() override {
        // Intro_Skip runs first, so anything a test left in the intro is released before the
        // raster goes.
        Intro_Skip();
        Raster_Free();
        Font_Free();
        Clock_Clear_Fake();
    }
    static void Write(const W3ds_Scene& scene = Asset_Intro_Scene(),
                      const Lines& lines = Asset_Intro_Lines()) {
        ASSERT_EQ(Asset_Write_Intro("", scene, lines), 1);
    }
    // Intro_Init in STATE_INTRO, as start-up leaves it.
    static int Init(int frames) {
        Intro_Testing_Set_Frames(frames);
        int ok = Intro_Init();
        GameState = STATE_INTRO;
        return ok;
    }
    void Frame_At(int elapsed) {
        // The unsigned sum wraps like the real clock, so a start near the top of the 32-bit range
        // still gives the intended elapsed time.
        Clock_Set_Fake(uint32_t(nIntroStart) + uint32_t(elapsed));
        // 0xDEADBEEF marks each pixel that Intro_Frame leaves untouched.
        std::fill(frame.begin(), frame.end(), 0xDEADBEEF);
        Intro_Frame(frame.data());
    }
    // Only zero counts as dark, so pixels left at 0xDEADBEEF also count as lit.
    int Lit_Pixels() const {
        int n = 0;
        for (uint32_t p : frame) n += p != 0;
        return n;
    }
};

// EXPECT rather than ASSERT, so the points are still returned when the read fails.
Points Stamps_Of(const Lines& lines) {
    Test_Dir::Write("Intro.ini", Asset_Intro_Ini(lines));
    std::vector<Intro_Segment> segments;
    EXPECT_EQ(Intro_Read_Segments(&segments), 1);
    return Intro_Stamp_Points(segments);
}

int Count(const Points& points, std::pair<int, int> p) {
    int n = 0;
    for (auto q : points) n += q == p;
    return n;
}

TEST_F(Intro, SegmentsOfTheLines) {
    // Field points: (85, 50) (208, 50) (208, 210), then (85, 210) (146, 130).
    Test_Dir::Write("Intro.ini", Asset_Intro_Ini({{0, 0, 320, 0, 320, 200}, {0, 200, 160, 100}}));
    std::vector<Intro_Segment> s;
    ASSERT_EQ(Intro_Read_Segments(&s), 1);
    ASSERT_EQ(s.size(), 3u);
    const int want[3][5] = {
        {85, 50, 208, 50, 123}, {208, 50, 208, 210, 160}, {85, 210, 146, 130, 80}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(s[i].nX1, want[i][0]);
        EXPECT_EQ(s[i].nY1, want[i][1]);
        EXPECT_EQ(s[i].nX2, want[i][2]);
        EXPECT_EQ(s[i].nY2, want[i][3]);
        EXPECT_EQ(s[i].nLength, want[i][4]);
    }
    Points p = Intro_Stamp_Points(s);
    // The first segment stamps its start and 123 steps. Each later one stamps only its steps, so
    // shared and starting points are never doubled.
    EXPECT_EQ(p.size(), 124u + 160u + 80u);
    EXPECT_EQ(Count(p, {85, 50}), 1);
    EXPECT_EQ(Count(p, {208, 50}), 1);  // shared by two segments, stamped once
    EXPECT_EQ(Count(p, {208, 210}), 1); // the end of the first line
    EXPECT_EQ(Count(p, {85, 210}), 0);  // the start of a later line is never stamped
    EXPECT_EQ(Count(p, {146, 130}), 1);
}

TEST_F(Intro, SegmentCountsOfOddShortAndLongLines) {
    std::vector<int> long_line;
    // 300 values alternating i and 100. Only the first 256 are read, giving 128 points, so 127
    // segments.
    for (int i = 0; i < 300; i++) long_line.push_back(i % 2 ? 100 : i);
    struct Case {
        const char* what;
        Lines lines;
        size_t segments;
    } cases[] = {
        {"a single point", {{10, 10}}, 0},
        {"one segment", {{10, 10, 50, 50}}, 1},
        {"an odd count drops its last value", {{10, 10, 50, 50, 90}}, 1},
        {"seven values", {{10, 10, 50, 50, 90, 90, 7}}, 2},
        {"three values", {{10, 10, 50}}, 0},
        {"no values", {{}}, 0},
        {"only the first 256 values of a list", {long_line}, 127},
        {"at most 256 segments in all", {long_line, long_line, long_line}, 256},
        {"a segment too long to walk is dropped", {{0, 0, 2000000000, 0, 0, 0}}, 0},
    };
    // Each case rewrites Intro.ini and reads it again; the read itself succeeds in every case.
    for (const Case& c : cases) {
        Test_Dir::Write("Intro.ini", Asset_Intro_Ini(c.lines));
        std::vector<Intro_Segment> s;
        ASSERT_EQ(Intro_Read_Segments(&s), 1) << c.what;
        EXPECT_EQ(s.size(), c.segments) << c.what;
    }
}

TEST_F(Intro, AMissingLineFailsTheList) {
    struct Case {
        const char* what;
        const char* file;
        int result;
    } cases[] = {
        {"no count", "Line[0] = {0, 0, 10, 10};\n", 0},
        {"no lines", "Line_Count = 0;\n", 1},
        {"a line missing", "Line_Count = 3;\nLine[0] = {0, 0, 9, 9};\nLine[2] = {1, 1};\n", 0},
        {"a count far above the lines", "Line_Count = 2147483647;\nLine[0] = {0, 0, 9, 9};\n", 0},
        {"two lines on one entry line", "Line_Count = 2;\nLine[0] Line[1] = {0, 0, 9, 9};\n", 1},
    };
    // A count of 0 is a valid empty list. A count with no Line entry, or with any Line[i] below it
    // absent, fails.
    for (const Case& c : cases) {
        Test_Dir::Write("Intro.ini", c.file);
        std::vector<Intro_Segment> s;
        EXPECT_EQ(Intro_Read_Segments(&s), c.result) << c.what;
    }
}

TEST_F(Intro, StampingRules) {
    // A later segment of length 0 stamps nothing; the first of length 0 stamps its point.
    EXPECT_EQ(Stamps_Of({{100, 100, 100, 100}}), (Points{{123, 130}}));
    EXPECT_EQ(Stamps_Of({{100, 100, 101, 100}}), (Points{{123, 130}})); // 123.4375 and 123.82
    Points one = Stamps_Of({{0, 0, 10, 0}});
    Points with_zero = Stamps_Of({{0, 0, 10, 0, 10, 0}, {50, 50, 50, 50}});
    EXPECT_EQ(one, with_zero);
    // Points fewer than 3 cells from the edge are left out: x from -30 to 85.
    Points edge = Stamps_Of({{-300, 0, 0, 0}});
    EXPECT_EQ(edge.size(), 83u);
    EXPECT_EQ(edge.front(), (std::pair{3, 50}));
    EXPECT_EQ(edge.back(), (std::pair{85, 50}));
    // A long segment crossing the field stamps only its cells inside.
    Points crossing = Stamps_Of({{0, 0, 30000000, 0}});
    // About one a cell: the float steps of so long a segment are not exact.
    EXPECT_NEAR(double(crossing.size()), 252 - 85 + 1, 2);
    for (auto [x, y] : crossing) {
        EXPECT_GE(x, 85);
        EXPECT_LE(x, 252);
        EXPECT_EQ(y, 50);
    }
    // The same from the other side, walking down and to the left.
    Points back = Stamps_Of({{300, 200, -1000, -300}});
    ASSERT_FALSE(back.empty());
    for (auto [x, y] : back) {
        EXPECT_GE(x, 3);
        EXPECT_GE(y, 3);
        EXPECT_LE(x, 252);
        EXPECT_LE(y, 252);
    }
    EXPECT_EQ(back.front(), (std::pair{200, 210}));
}

TEST_F(Intro, CameraTimeAndFrameIndex) {
    EXPECT_FLOAT_EQ(Intro_Camera_Time(0), 0.0f);
    // 5000 ms give 25, so the camera moves one unit each 200 ms. The period is 20000 ms, and 20001
    // ms start again at 0.005.
    EXPECT_FLOAT_EQ(Intro_Camera_Time(5000), 25.0f);
    EXPECT_GT(Intro_Camera_Time(20000), 99.99f); // not wrapped to 0
    EXPECT_LE(Intro_Camera_Time(20000), 100.0f);
    EXPECT_NEAR(Intro_Camera_Time(20001), 0.005f, 1e-4f);
    EXPECT_NEAR(Intro_Camera_Time(40001), 0.005f, 1e-3f);
    nIntroFrames = 200;
    // With 200 frames the index counts down from 199 at 75 ms a frame: 113 is the first
    // millisecond of frame 198, and 14963 = 113 + 198 * 75 reaches frame 0. The index then holds
    // at 0, and negative times give 199.
    const int table[][2] = {{0, 199},   {37, 199},  {112, 199}, {113, 198},  {5000, 133},
                            {14962, 1}, {14963, 0}, {22999, 0}, {-1000, 199}};
    for (auto [ms, index] : table) EXPECT_EQ(Intro_Frame_Index(ms), index) << ms;
}

TEST_F(Intro, OffsetsReadTheFrameTurnedHalfATurn) {
    std::vector<uint8_t> s(kCells, 0);
    std::vector<int> off(kCells, 0);
    // Entry 0 reads cell 255 and its neighbours 65535 (up), 511 (down), 254 and 256.
    s[65535] = 10, s[511] = 3, s[254] = 9, s[256] = 2;
    Intro_Fill_Offsets(s.data(), off.data());
    EXPECT_EQ(off[0], 7 * 64 + 3);
    s[254] = 2, s[256] = 9; // the half truncates toward zero
    Intro_Fill_Offsets(s.data(), off.data());
    EXPECT_EQ(off[0], 7 * 64 - 3);
    // One raised cell changes four entries.
    std::fill(s.begin(), s.end(), 0);
    // Cell 1000 is the up neighbour of cell 1256 and the down neighbour of cell 744. It is the
    // left neighbour of cell 1001 and the right neighbour of cell 999.
    s[1000] = 200;
    Intro_Fill_Offsets(s.data(), off.data());
    std::set<int> changed;
    for (int k = 0; k < kCells; k++)
        if (off[k]) changed.insert(k);
    auto entry = [](int cell) { return (255 - cell) & 0xFFFF; };
    EXPECT_EQ(changed,
              (std::set<int>{entry(1000 + 256), entry(1000 - 256), entry(1001), entry(999)}));
    EXPECT_EQ(off[entry(1000 + 256)], 12800); // the cell is its upper neighbour
    EXPECT_EQ(off[entry(1000 - 256)], -12800);
    EXPECT_EQ(off[entry(1001)], 100);
    EXPECT_EQ(off[entry(999)], -100);
}

// Frame f is the field after 2f + 1 steps, box-averaged from frame 1 on: checked against
// a plain run of the field here.
TEST_F(Intro, FramesFollowTheStampedField) {
    Write();
    ASSERT_EQ(Init(200), 1);
    ASSERT_NE(pIntroFrames, nullptr);
    ASSERT_EQ(nIntroFrames, 200);
    Ripple_Field* f = Ripple_Create(256, 256);
    Test_Dir::Write("Intro.ini", Asset_Intro_Ini(Asset_Intro_Lines()));
    std::vector<Intro_Segment> segments;
    ASSERT_EQ(Intro_Read_Segments(&segments), 1);
    // The same drops as Intro_Init: one at each stamped point.
    for (auto [x, y] : Intro_Stamp_Points(segments)) Ripple_Drop(f, x, y, 0, 0, 0, 8);
    std::vector<uint8_t> want(kCells);
    std::vector<int> raised;
    for (int frame_index = 0; frame_index < 200; frame_index++) {
        // The field steps once before the comparison and once after, so frame f shows the field
        // after 2f + 1 steps.
        Ripple_Step(f);
        const uint8_t* m = f->pMap;
        for (int y = 0; y < 256; y++) {
            for (int x = 0; x < 256; x++) {
                int i = y * 256 + x;
                // Frame 0 and the one-cell border are kept raw. Every other cell is the truncated
                // mean of its 3 x 3 block.
                if (frame_index == 0 || x == 0 || y == 0 || x == 255 || y == 255) {
                    want[i] = m[i];
                    continue;
                }
                int sum = 0;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) sum += m[i + dy * 256 + dx];
                want[i] = uint8_t(sum / 9);
            }
        }
        ASSERT_EQ(0, memcmp(want.data(), pIntroFrames + size_t(frame_index) * kCells, kCells))
            << "frame " << frame_index;
        // Counts the cells that differ from cell 0.
        raised.push_back(int(kCells - std::count(want.begin(), want.end(), want[0])));
        Ripple_Step(f);
    }
    // The lines show in the first frame: the field is not flat.
    EXPECT_GT(raised[0], 300);
    Ripple_Free(f);
}

TEST_F(Intro, SceneIsLitOnceAndTheBumpMaterialSetUp) {
    W3ds_Scene scene = Asset_Intro_Scene();
    // Two orange lights straight above the plane's first corner (-400, -400, 0).
    scene.lights.clear();
    Asset_Scene_Light(scene, "L1", {-400, -400, 300}, 1.0f, 0.2f, 0.0f);
    Asset_Scene_Light(scene, "L2", {-400, -400, 900}, 1.0f, 0.2f, 0.0f);
    Write(scene);
    ASSERT_EQ(Init(2), 1);
    ASSERT_NE(pIntroScene, nullptr);
    const int green = pIntroScene->pLights[0].nGreen;
    ASSERT_GT(green, 0);
    const Mesh* plane = &pIntroScene->pMeshes[0];
    const Vertex& v = plane->pVertices[0];
    ASSERT_FLOAT_EQ(v.fX, -400);
    // The vertex channels hold the lights in reverse order. Each light gives red 255, so two
    // lights sum to 510 in fB, clamped to 255.
    EXPECT_FLOAT_EQ(v.fR, 0);            // the lights' blue
    EXPECT_FLOAT_EQ(v.fG, 2.0f * green); // both lights full on
    EXPECT_FLOAT_EQ(v.fB, 255);          // red 255 twice, clamped
    // After Init every mesh carries the identity matrix.
    for (int m = 0; m < pIntroScene->nMeshes; m++) {
        Matrix identity;
        Matrix_Identity(&identity);
        EXPECT_EQ(0, memcmp(&identity, &pIntroScene->pMeshes[m].mMatrix, sizeof identity));
    }
    ASSERT_EQ(nBumpMaterial, 0);
    const Material& bump = pIntroScene->pMaterials[0];
    // The bump material is the first one, of type 3, with an offset map and a texture. The second
    // has a texture and no map.
    EXPECT_EQ(bump.nType, 3);
    ASSERT_NE(bump.pOffsetMap, nullptr);
    EXPECT_NE(bump.pTexture, nullptr);
    EXPECT_NE(pIntroScene->pMaterials[1].pTexture, nullptr);
    EXPECT_EQ(pIntroScene->pMaterials[1].pOffsetMap, nullptr);
}

TEST_F(Intro, InitFailures) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        int result;
    } cases[] = {
        {"no scene", [] { std::filesystem::remove("QWorld.3ds"); }, 0},
        {"no lava texture", [] { std::filesystem::remove("Textures/Lava.atx"); }, 0},
        {"no rock texture", [] { std::filesystem::remove("Textures/Rock.atx"); }, 0},
        {"no line count", [] { Test_Dir::Write("Intro.ini", "Line[0] = {1, 2, 3, 4};\n"); }, 0},
        {"a missing line",
         [] { Test_Dir::Write("Intro.ini", "Line_Count = 2;\nLine[0] = {1, 2, 3, 4};\n"); }, 0},
        {"no Intro.ini", [] { std::filesystem::remove("Intro.ini"); }, 0},
        {"no camera",
         [] {
             W3ds_Scene s = Asset_Intro_Scene();
             s.cameras.clear();
             s.nodes.clear();
             Write(s);
         },
         0},
        {"no bump material",
         [] {
             W3ds_Scene s = Asset_Intro_Scene();
             s.materials[0].name = "Lava";
             s.meshes[0].groups[0].material = "Lava";
             Write(s);
         },
         0},
        {"no lines at all", [] { Test_Dir::Write("Intro.ini", "Line_Count = 0;\n"); }, 1},
    };
    for (const Case& c : cases) {
        // Each case writes the whole intro again and then spoils one piece of it.
        Write();
        c.spoil();
        EXPECT_EQ(Init(2), c.result) << c.what;
        if (!c.result) {
            // A failed Init leaves neither the scene nor the frames behind.
            EXPECT_EQ(pIntroScene, nullptr) << c.what;
            EXPECT_EQ(pIntroFrames, nullptr) << c.what;
        }
        // Clears the intro so the next case starts with nothing loaded.
        Intro_Skip();
    }
}

TEST_F(Intro, RunsTwentyThreeSecondsThenTheMenu) {
    Write();
    ASSERT_EQ(Init(4), 1);
    Frame_At(0);
    EXPECT_EQ(GameState, STATE_INTRO);
    EXPECT_GT(Lit_Pixels(), W * H / 10);
    // The offsets come from the frame shown.
    Frame_At(14963);
    std::vector<int> want(kCells);
    Intro_Fill_Offsets(pIntroFrames, want.data());
    EXPECT_EQ(0, memcmp(want.data(), pIntroScene->pMaterials[nBumpMaterial].pOffsetMap,
                        kCells * sizeof(int)));
    Frame_At(22999);
    EXPECT_EQ(GameState, STATE_INTRO);
    EXPECT_NE(pIntroScene, nullptr);
    // At 23000 ms the last frame is still drawn, then the state moves to the menu and the intro is
    // freed.
    Frame_At(23000);
    EXPECT_GT(Lit_Pixels(), W * H / 10); // the last frame is still drawn
    EXPECT_EQ(GameState, STATE_MENU);
    EXPECT_EQ(pIntroScene, nullptr);
    EXPECT_EQ(pIntroFrames, nullptr);
    // Outside the intro nothing is drawn.
    Frame_At(100);
    // Once in the menu, Intro_Frame draws nothing, so the 0xDEADBEEF fill stays.
    EXPECT_EQ(frame[0], 0xDEADBEEF);
    EXPECT_EQ(GameState, STATE_MENU);
}

// The same frames and the same end from wherever the clock starts, across its wraps.
TEST_F(Intro, FramesAreTheSameAcrossTheClockWrap) {
    Write();
    const int times[] = {0, 3000, 14963, 22999, 23000};
    std::vector<std::vector<uint32_t>> first;
    // Each start runs the same elapsed times. The frames must match those of the first start, and
    // the menu must come at exactly 23000 ms.
    for (uint32_t start : kClockStarts) {
        nIntroStart = int(start);
        ASSERT_EQ(Init(4), 1);
        std::vector<std::vector<uint32_t>> seen;
        for (int t : times) {
            Frame_At(t);
            seen.push_back(frame);
            EXPECT_EQ(GameState, t < 23000 ? STATE_INTRO : STATE_MENU) << start << " at " << t;
        }
        if (first.empty())
            first = seen;
        else
            for (size_t i = 0; i < seen.size(); i++)
                EXPECT_TRUE(seen[i] == first[i]) << "start " << start << " at " << times[i];
    }
}

TEST_F(Intro, EscapeInTheFirstFrame) {
    Write();
    ASSERT_EQ(Init(4), 1);
    Frame_At(0);
    // Intro_Skip moves to the menu and frees the intro at once, even after a single frame.
    Intro_Skip();
    EXPECT_EQ(GameState, STATE_MENU);
    EXPECT_EQ(pIntroScene, nullptr);
    EXPECT_EQ(pIntroFrames, nullptr);
    Frame_At(10);
    EXPECT_EQ(frame[0], 0xDEADBEEF);
}

TEST_F(Intro, WithoutMemoryForTheFramesItShowsTheMessage) {
    for (int width : {640, 320}) {
        SCOPED_TRACE(width);
        const int height = 100;
        Raster_Free();
        ASSERT_EQ(Raster_Init(width, height, 0), 1);
        Screen = {width, height};
        Pixels font_pixels = Font_Pixels();
        Image* font = Image_Create(font_pixels.width, font_pixels.height);
        std::copy(font_pixels.data.begin(), font_pixels.data.end(), font->pPixels);
        Font_Install(font, width, height);
        // A camera looking up into the empty sky: only the message is drawn.
        W3ds_Scene scene = Asset_Intro_Scene();
        scene.cameras.clear();
        scene.nodes.clear();
        Asset_Scene_Flight(scene, "Up", {0, 0, 500}, {0, 1, 5000}, {0, 0, 500}, {0, 1, 5000});
        Write(scene);
        // The allocation of the frames is made to fail for this Init only. Init still succeeds,
        // with no frames and an all-zero offset map.
        Intro_Testing_Fail_Frames(1);
        ASSERT_EQ(Init(4), 1);
        Intro_Testing_Fail_Frames(0);
        EXPECT_EQ(pIntroFrames, nullptr);
        ASSERT_NE(pIntroScene, nullptr);
        const int* map = pIntroScene->pMaterials[nBumpMaterial].pOffsetMap;
        EXPECT_EQ(std::count(map, map + kCells, 0), kCells);
        frame.assign(size_t(width) * height, 0);
        Clock_Set_Fake(uint32_t(nIntroStart + 500));
        Intro_Frame(frame.data());
        std::vector<uint32_t> want(size_t(width) * height, 0);
        // The message is centred on a width of 396 and clamped at 0: 640 gives 122, 320 gives -38,
        // so 0.
        Font_Print_Add("-Skipping intro- (not enough memory)", std::max(0, (width - 396) / 2),
                       height / 2, want.data());
        EXPECT_EQ(frame, want);
        // Without frames the intro keeps running and shows only the message.
        EXPECT_EQ(GameState, STATE_INTRO);
        Intro_Skip();
    }
}

} // namespace
