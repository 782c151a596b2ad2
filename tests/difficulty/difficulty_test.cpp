/*
 * Drives the difficulty-select screen under a fake clock. The fixture writes flare textures and a
 * particle definition, and each test opens the screen from a written scene and compares its
 * cameras with a second load of that scene. Tests cover the table mapping two choices and a
 * progress to a camera and track frame, three-second flights during which keys are dropped, the
 * particle systems and grey light given to the scene's lights, and the captions. They also cover
 * what Escape, Enter, failed opens and the loading frame leave behind. Teardown frees the screen,
 * reference model, particles and rasterizer, and clears the fake clock.
 */
#include "game/difficulty.h"

#include "assets/images/image_writers.h"
#include "assets/menu/menu_ini.h"
#include "assets/particles/flare.h"
#include "assets/particles/particles_ini.h"
#include "assets/sample_data/sample_data.h"
#include "assets/scenes/scenes.h"
#include "common/clock_testing.h"
#include "display/display.h"
#include "display/font.h"
#include "game/difficulty_testing.h"
#include "game/game.h"
#include "game/levels.h"
#include "game/menu.h"
#include "images/image.h"
#include "images/screen.h"
#include "models/model.h"
#include "models/model_load.h"
#include "particles/particles.h"
#include "platform/platform_testing.h"
#include "render/raster.h"
#include "tests/support/clock_starts.h"
#include "tests/support/test_dir.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int W = 160, H = 120;
constexpr uint32_t kStart = 100000;

class Difficulty : public ::testing::Test {
protected:
    Test_Dir dir;
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H, 0);
    Model* reference = nullptr; // the same scene, for the expected camera poses
    uint32_t start = kStart;    // the clock when the screen opens

    // The fake clock is set before any test opens the screen, so the opening time is start.
    // GameState begins in the menu, the state that failed or cancelled opens must return to.
    void SetUp() override {
        Screen = {W, H};
        ASSERT_EQ(Raster_Init(W, H, 0), 1);
        Clock_Set_Fake(start);
        GameState = STATE_MENU;
        // Each flare material gets its texture before the particles are loaded.
        for (const Flare_Material& m : Flare_Materials)
            ASSERT_EQ(Flare_Write(std::string(m.name) + ".atx", 16, m.colour), 1);
        Write_Particles(Particles_Ini_Game());
    }
    void TearDown() override {
        Difficulty_Free();
        Model_Free(reference);
        Particles_Free();
        Raster_Free();
        Clock_Clear_Fake();
    }
    // Frees the loaded particles first, so a test can swap in an edited definition.
    static void Write_Particles(const Particles_Ini& ini) {
        Particles_Free();
        ASSERT_EQ(Particles_Ini_Write("Particles.ini", ini), 1);
        ASSERT_EQ(Particles_Init("Particles.ini"), 1);
    }
    // Writes the scene files into the test folder, opens the screen, then loads the written scene
    // a second time as the reference whose cameras Expect_View moves.
    void Open(const W3ds_Scene& scene = Asset_Difficulty_Scene()) {
        ASSERT_EQ(Asset_Write_Difficulty("", scene), 1);
        ASSERT_EQ(Difficulty_Init(), 1);
        ASSERT_EQ(GameState, STATE_DIFFICULTY);
        reference = Model_Load("Difficulity.3ds");
        ASSERT_NE(reference, nullptr);
    }
    // Times are given from the opening, so the same test runs from every clock start.
    void At(uint32_t ms) { Clock_Set_Fake(start + ms); }
    void Draw() { Difficulty_Draw(frame.data()); }
    // The screen's camera against the reference camera at the frame.
    void Expect_View(int camera, float track_frame) {
        // A camera of -1 from the pick table fails here before it indexes pCameras.
        ASSERT_GE(camera, 0);
        Camera* want = &reference->pCameras[camera];
        Camera_Set_Frame(want, track_frame);
        // Near: the progress is a float product, and a frame a millionth off moves no pixel.
        for (int i = 0; i < 16; i++)
            EXPECT_NEAR(want->mPose.m[i], pDifficultyScene->pCameras[camera].mPose.m[i], 1e-2)
                << "camera " << camera << " frame " << track_frame << " element " << i;
    }
};

TEST(Difficulty_Table, CameraAndFrameOfEveryFlight) {
    // These numbers differ from the defaults 0, 1, 2, so each row shows which camera slot is
    // taken.
    nCamEasyMed = 10, nCamMedHard = 11, nCamOther = 12;
    struct Case {
        int prev, cur;
        float p;
        int camera;
        float frame;
    } cases[] = {
        {0, 0, 50, 10, 0},  {0, 1, 0, 10, 0},   {0, 1, 50, 10, 50}, {0, 1, 100, 10, 98},
        {0, 2, 0, 12, 98},  {0, 2, 50, 12, 50}, {0, 2, 100, 12, 0}, {1, 0, 0, 10, 98},
        {1, 0, 75, 10, 25}, {1, 1, 50, 11, 0},  {1, 2, 30, 11, 30}, {1, 2, 99, 11, 98},
        {2, 0, 20, 12, 20}, {2, 1, 20, 11, 80}, {2, 2, 50, 12, 0},
    };
    // Rows fix the rule: an unchanged choice stands on its own camera at frame 0. Between choices
    // 0 and 1 the first camera flies, between 1 and 2 the second, and between 0 and 2 the third. 0
    // to 1, 1 to 2 and 2 to 0 show frame p, and their reverses 100 - p, both capped at 98. So 1 to
    // 0 at 75 gives frame 25, and 0 to 2 at 0 gives 100, capped to 98.
    for (const Case& c : cases) {
        float frame = -1;
        EXPECT_EQ(Difficulty_Pick(c.prev, c.cur, c.p, &frame), c.camera) << c.prev << c.cur;
        EXPECT_FLOAT_EQ(frame, c.frame) << c.prev << c.cur << " at " << c.p;
    }
    float frame = -1;
    // Choices outside 0 to 2 get no camera.
    for (auto [prev, cur] : {std::pair{3, 0}, {0, 3}, {-1, 1}})
        EXPECT_EQ(Difficulty_Pick(prev, cur, 50, &frame), -1);
    // Progress is the percentage of 3000 ms: 1500 ms gives 50, and 100 is first reached at 3000.
    EXPECT_FLOAT_EQ(Difficulty_Progress(1500), 50.0f);
    EXPECT_LT(Difficulty_Progress(2999), 100.0f);
    EXPECT_GE(Difficulty_Progress(3000), 100.0f);
}

TEST_F(Difficulty, OpensOnTheStandingMediumViewAndTakesAKeyAtOnce) {
    Open();
    EXPECT_EQ(nDifficulty, DIFFICULTY_MEDIUM);
    EXPECT_EQ(nCamEasyMed, 0);
    EXPECT_EQ(nCamMedHard, 1);
    EXPECT_EQ(nCamOther, 2);
    Draw();
    // The opening stands on choice 1 with the second camera at frame 0, as the table's (1, 1) row
    // gives.
    Expect_View(nCamMedHard, 0);
    int lit = 0;
    // More than half the pixels lit shows the scene was drawn, not just cleared.
    for (uint32_t p : frame) lit += p != 0;
    EXPECT_GT(lit, W * H / 2);
    Difficulty_Next(); // Left
    // The key is taken at once: the opening leaves no flight running.
    EXPECT_EQ(nDifficulty, DIFFICULTY_NIGHTMARE);
}

TEST_F(Difficulty, CaptionsAreCentredOnTheBottomRows) {
    ASSERT_TRUE(Font_Bmp_Save());
    ASSERT_EQ(Font_Init(W, H), 1);
    // The cameras alone: nothing of the scene is drawn under the captions.
    W3ds_Scene scene = Asset_Difficulty_Scene();
    scene.meshes.clear();
    scene.lights.clear();
    Open(scene);
    for (int choice : {DIFFICULTY_MEDIUM, DIFFICULTY_NIGHTMARE}) {
        std::fill(frame.begin(), frame.end(), 0u);
        Draw();
        const char* caption = choice == DIFFICULTY_MEDIUM ? "Medium" : "Nightmare";
        std::vector<uint32_t> want(W * H, 0);
        // The expected frame is the same text drawn on black at 11 pixels a character. The
        // 18-character prompt starts at (160 - 198) / 2 = -19 on row H - 25, and the choice's name
        // is centred on row H - 40.
        Font_Print_Add("Select difficulity", (W - 11 * 18) / 2, H - 25, want.data());
        Font_Print_Add(caption, (W - 11 * int(strlen(caption))) / 2, H - 40, want.data());
        // The expected frame has both lit and dark pixels, so the equality below tests real text.
        EXPECT_GT(std::count(want.begin(), want.end(), 0u), 0);
        EXPECT_LT(std::count(want.begin(), want.end(), 0u), W * H);
        EXPECT_TRUE(frame == want) << caption;
        Difficulty_Next();
        // The clock moves well past the 3000 ms flight, so the next draw shows the standing view
        // of the new choice.
        At(5000 * (choice + 1));
    }
    Font_Free();
}

// The choices and flights from clock starts on either side of the wrap, and just after
// the sign change, where the opening's "5000 ms ago" lies before it.
class Difficulty_Clock : public Difficulty, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The start is set before the base SetUp, which sets the fake clock from it.
    void SetUp() override {
        start = GetParam();
        Difficulty::SetUp();
    }
};

INSTANTIATE_TEST_SUITE_P(Starts, Difficulty_Clock,
                         ::testing::Values(kClockStarts[0], kClockStarts[1], kClockStarts[2],
                                           0x80000000u + 1000u));

TEST_P(Difficulty_Clock, ChoicesChangeOnlyOnceAFlightIsOver) {
    Open();
    Difficulty_Next();
    // Keys during a flight are dropped: at 2999 ms both presses change nothing. At 3000 Next is
    // taken and starts a new flight, so Prev at 5000, 2000 ms into it, is dropped, and Prev at
    // 6000 is taken.
    At(2999);
    Difficulty_Next();
    Difficulty_Prev();
    EXPECT_EQ(nDifficulty, DIFFICULTY_NIGHTMARE);
    At(3000);
    Difficulty_Next();
    EXPECT_EQ(nDifficulty, DIFFICULTY_EASY);
    At(5000);
    Difficulty_Prev();
    EXPECT_EQ(nDifficulty, DIFFICULTY_EASY);
    At(6000);
    Difficulty_Prev();
    EXPECT_EQ(nDifficulty, DIFFICULTY_NIGHTMARE);
}

TEST_P(Difficulty_Clock, FlightsBetweenTheViews) {
    Open();
    // Right on Medium: Easy, the first camera backwards.
    Difficulty_Prev();
    // 750 ms is progress 25, so the backward flight shows frame 100 - 25 = 75.
    At(750);
    Draw();
    Expect_View(nCamEasyMed, 75);
    At(3000);
    Draw(); // the flight is over: the standing Easy view
    // Once the flight is over, nPrevDifficulty holds the choice.
    EXPECT_EQ(nPrevDifficulty, DIFFICULTY_EASY);
    Expect_View(nCamEasyMed, 0);
    // Right on Easy: Nightmare, the third camera backwards from the Easy view.
    Difficulty_Prev();
    EXPECT_EQ(nDifficulty, DIFFICULTY_NIGHTMARE);
    Draw();
    Expect_View(nCamOther, 98);
    // 1500 ms after the key pressed at 3000: progress 50, backward frame 50.
    At(4500);
    Draw();
    Expect_View(nCamOther, 50);
    At(6000);
    Draw();
    Expect_View(nCamOther, 0);
    // Left on Nightmare: Easy, the third camera forwards.
    Difficulty_Next();
    EXPECT_EQ(nDifficulty, DIFFICULTY_EASY);
    // 300 ms into the flight started at 6000: progress 10, forward frame 10.
    At(6300);
    Draw();
    Expect_View(nCamOther, 10);
    // 2990 ms gives a progress just under 100, capped to frame 98.
    At(8990);
    Draw();
    Expect_View(nCamOther, 98); // two frames short of the track's end
    EXPECT_EQ(nPrevDifficulty, DIFFICULTY_NIGHTMARE);
}

TEST_F(Difficulty, LightsGetTheirEmittersAndCloseDeletesOnlyTheirs) {
    // Systems of a level made before the screen opens.
    Matrix m;
    Matrix_Identity(&m);
    Matrix_Translate(&m, 7, 8, 9);
    // Two systems placed at (7, 8, 9) before the screen opens take slots 0 and 1.
    ASSERT_EQ(Particles_Create_System(1, &m, 0, 0, 0), 0);
    ASSERT_EQ(Particles_Create_System(8, &m, 0, 0, 0), 1);
    W3ds_Scene scene = Asset_Difficulty_Scene();
    scene.lights.clear();
    struct Case {
        const char* name;
        int id;
    } cases[] = {
        {"blue_light01", 16}, {"light02", 1},       {"torch_sm03", 1}, {"lamp04", 32},
        {"Blue_Light", 32},   {"xblue_lighty", 16}, {"TORCH_SM", 32},  {"spotlight", 1},
    };
    // The emitter follows the light's name by case-sensitive substring. 'blue_light' gives 16 even
    // though the name also holds 'light', 'light' or 'torch_sm' give 1, and anything else gives
    // 32, as 'Blue_Light' and 'TORCH_SM' show.
    for (const Case& c : cases) Asset_Scene_Light(scene, c.name, {100, 200, 300}, 1, 1, 1);
    Open(scene);
    ASSERT_EQ(pDifficultyScene->nLights, 8);
    // The eight lights add their systems after the two already live: light l goes in slot 2 + l,
    // at the light's position.
    EXPECT_EQ(nLiveSystems, 10);
    for (int l = 0; l < 8; l++) {
        const Model_Light& light = pDifficultyScene->pLights[l];
        ASSERT_EQ(light.nParticle, 2 + l) << cases[l].name;
        const Particle_System& s = pLiveSystems[light.nParticle];
        EXPECT_STREQ(s.Name, Particles_Find_Emitter(cases[l].id)->Name) << cases[l].name;
        EXPECT_FLOAT_EQ(s.mPlacement.m[12], light.fX);
        EXPECT_FLOAT_EQ(s.mPlacement.m[13], light.fY);
        EXPECT_FLOAT_EQ(s.mPlacement.m[14], light.fZ);
    }
    At(500);
    Draw();
    // Cancelling removes only the screen's systems; the earlier two keep their slots, ids and
    // placement.
    Difficulty_Cancel();
    EXPECT_EQ(GameState, STATE_MENU);
    EXPECT_EQ(pDifficultyScene, nullptr);
    ASSERT_EQ(nLiveSystems, 2);
    EXPECT_EQ(pLiveSystems[0].Id, 0);
    EXPECT_EQ(pLiveSystems[1].Id, 1);
    EXPECT_FLOAT_EQ(pLiveSystems[1].mPlacement.m[13], 8);
}

TEST_F(Difficulty, LightWithoutATemplateGetsNoSystem) {
    Particles_Ini ini = Particles_Ini_Game();
    ini.emitters.pop_back(); // no emitter 32
    Write_Particles(ini);
    Open();
    EXPECT_EQ(pDifficultyScene->pLights[3].nParticle, -1); // "lamp04"
    // Only lights with an emitter get a system, so the live count holds just those.
    EXPECT_EQ(nLiveSystems, 3);
    Draw();
    // Difficulty_Free alone also removes the screen's systems.
    Difficulty_Free();
    EXPECT_EQ(nLiveSystems, 0);
}

// Returns the first vertex of any mesh at exactly the given model position, or null.
const Vertex* Vertex_At(const Model* model, float x, float y, float z) {
    for (int m = 0; m < model->nMeshes; m++)
        for (int i = 0; i < model->pMeshes[m].nVertices; i++) {
            const Vertex* v = &model->pMeshes[m].pVertices[i];
            if (v->fX == x && v->fY == y && v->fZ == z) return v;
        }
    return nullptr;
}

TEST_F(Difficulty, GreyLightFallsOffOverThreeThousandUnits) {
    W3ds_Scene scene = Asset_Difficulty_Scene();
    scene.lights.clear();
    scene.meshes.erase(scene.meshes.begin() + 1); // the ground and its pillars
    // Floor pieces seen from above, so that their normals point down, away from lights
    // above them; the model keeps file (x, y, z) as (x, z, y).
    W3ds_Mesh probes = W3ds_Identity_Mesh("probes");
    W3ds_Add_Quad(probes, "Stone", {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0});
    W3ds_Add_Quad(probes, "Stone", {20000, 0, 0}, {20010, 0, 0}, {20010, 10, 0}, {20000, 10, 0});
    W3ds_Add_Quad(probes, "Stone", {-20000, 0, 0}, {-19990, 0, 0}, {-19990, 10, 0},
                  {-20000, 10, 0});
    scene.meshes.push_back(probes);
    // lamp_a is 499 units above the near probe and lamp_b 2500 above the middle one; the far probe
    // has no lamp nearby.
    Asset_Scene_Light(scene, "lamp_a", {0, 0, 499}, 1, 1, 1);
    Asset_Scene_Light(scene, "lamp_b", {20000, 0, 2500}, 1, 1, 1);
    Open(scene);
    const Vertex* near = Vertex_At(pDifficultyScene, 0, 0, 0);
    const Vertex* mid = Vertex_At(pDifficultyScene, 20000, 0, 0);
    const Vertex* far = Vertex_At(pDifficultyScene, -20000, 0, 0);
    const Vertex* sky = &pDifficultyScene->pMeshes[0].pVertices[0];
    ASSERT_TRUE(near && mid && far);
    EXPECT_FLOAT_EQ(near->fR, 255); // 80 + 255, clamped; not weakened inside 500 units
    // At 2500 units lamp_b adds a third of 255 to the 80 base.
    EXPECT_NEAR(mid->fR, 80 + 255.0 / 3, 0.01);
    EXPECT_FLOAT_EQ(far->fR, 80);
    for (const Vertex* v : {near, mid, far}) {
        EXPECT_EQ(v->fG, v->fR);
        EXPECT_EQ(v->fB, v->fR);
    }
    EXPECT_STREQ(pDifficultyScene->pMeshes[0].szName, "SkyBox");
    // The SkyBox mesh, first in the model, gets a flat 140 in each channel.
    EXPECT_FLOAT_EQ(sky->fR, 140);
    EXPECT_FLOAT_EQ(sky->fG, 140);
    EXPECT_FLOAT_EQ(sky->fB, 140);
}

// A file cut short to its first bytes.
void Cut_Short(const char* file) {
    std::filesystem::resize_file(file, 10);
}

// The menus stay, and one line in "Game.log" and on stderr names the file that failed.
TEST_F(Difficulty, InitFailuresLeaveTheMenu) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* named;
    } cases[] = {
        {"no scene", [] { std::filesystem::remove("Difficulity.3ds"); }, "Difficulity.3ds"},
        {"no sky texture", [] { std::filesystem::remove("Textures/Sky.atx"); },
         "\"Textures\\Sky\""},
        {"only two cameras",
         [] {
             W3ds_Scene s = Asset_Difficulty_Scene();
             s.cameras.pop_back();
             s.nodes.resize(s.nodes.size() - 2);
             Asset_Write_Difficulty("", s);
         },
         "Difficulity.3ds"},
        {"no med_hard",
         [] {
             W3ds_Scene s = Asset_Difficulty_Scene();
             s.cameras[1].name = s.nodes[2].name = s.nodes[3].name = "other";
             Asset_Write_Difficulty("", s);
         },
         "Difficulity.3ds"},
        {"a broken scene", [] { Cut_Short("Difficulity.3ds"); }, "Difficulity.3ds"},
        {"no floor texture", [] { std::filesystem::remove("Textures/Stone.atx"); },
         "\"Textures\\Stone\""},
        {"a broken sky texture", [] { Cut_Short("Textures/Sky.atx"); }, "\"Textures\\Sky\""},
    };
    for (const Case& c : cases) {
        // Each case starts from a full valid set of files and spoils one part of it.
        ASSERT_EQ(Asset_Write_Difficulty("", Asset_Difficulty_Scene()), 1);
        c.spoil();
        // Removing the log first lets the line count below see only this attempt.
        std::filesystem::remove("Game.log");
        testing::internal::CaptureStderr();
        EXPECT_EQ(Difficulty_Init(), 0) << c.what;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(GameState, STATE_MENU) << c.what;
        EXPECT_EQ(pDifficultyScene, nullptr) << c.what;
        EXPECT_EQ(nLiveSystems, 0) << c.what;
        const std::string log = Test_Dir::Read("Game.log");
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.what << ": " << log;
        EXPECT_NE(log.find("\"Difficulity.3ds\""), std::string::npos) << c.what << ": " << log;
        EXPECT_NE(log.find(c.named), std::string::npos) << c.what << ": " << log;
        // stderr gets the same line behind a fixed prefix.
        EXPECT_EQ(err, "Quarrow & Vorda: " + log) << c.what;
    }
}

// Three tables; the screen was opened from the third, and the menus came there from
// the second.
void Write_Menus() {
    Menu_Ini ini;
    for (const char* title : {"main_mnu", "b_mnu", "c_mnu"}) {
        Menu_Ini_Table t;
        t.title = title;
        t.def_status = 1;
        t.items = {{"One", "", 0}, {"Two", "", 0}};
        ini.tables.push_back(t);
    }
    ASSERT_EQ(Menu_Ini_Write("Menu.ini", ini), 1);
    ASSERT_EQ(Menu_Init("Menu.ini"), 1);
    // The screen was opened from table 2. Table 1's status is cleared so its reset to the default
    // shows, and last_title differs in case from the table's title.
    Menu.cur_table = 2;
    Menu.table[1].status = 0;
    snprintf(Menu.last_title, sizeof Menu.last_title, "B_MNU");
}

TEST_F(Difficulty, EscapeEntersTheTableLeftLast) {
    Write_Menus();
    Open();
    Difficulty_Cancel();
    EXPECT_EQ(GameState, STATE_MENU);
    // Escape enters the table whose title matches last_title without regard to case.
    EXPECT_EQ(Menu.cur_table, 1);
    EXPECT_EQ(Menu.table[1].status, 1); // its default item
    EXPECT_STREQ(Menu.last_title, "B_MNU");
    EXPECT_EQ(pDifficultyScene, nullptr);
    EXPECT_EQ(nLiveSystems, 0);
    Menu_Free();
}

TEST_F(Difficulty, ConfirmWithoutALevelStaysInTheMenus) {
    Write_Menus();
    Open();
    Difficulty_Confirm(); // no "Levels.ini": an empty list
    EXPECT_EQ(GameState, STATE_MENU);
    // The menus stay on the table the screen was opened from, and the screen is freed.
    EXPECT_EQ(Menu.cur_table, 2);
    EXPECT_EQ(pDifficultyScene, nullptr);
    EXPECT_EQ(nLiveSystems, 0);
    Menu_Free();
}

TEST_F(Difficulty, ConfirmWithALevelThatFailsStaysInTheMenus) {
    Write_Menus();
    Test_Dir::Write("Levels.ini", "Level_Count = 1;\nLevel[0].Name = \"Missing.txt\";\n");
    Levels_Load();
    Open();
    Difficulty_Confirm();
    EXPECT_EQ(GameState, STATE_MENU);
    EXPECT_EQ(Menu.cur_table, 2);
    // A level file that cannot be loaded leaves no level and no particle systems.
    EXPECT_EQ(bLevelLoaded, 0);
    EXPECT_EQ(nLiveSystems, 0);
    Menu_Free();
}

// In the sample data: Enter plays the first level of the list.
TEST_F(Difficulty, ConfirmLoadsTheFirstLevel) {
    ASSERT_EQ(Sample_Data_Make("."), 1);
    // The sample data writes its own particle definition, which replaces the fixture's.
    Particles_Free();
    ASSERT_EQ(Particles_Init("Particles.ini"), 1);
    Levels_Load();
    ASSERT_GT(Level_Count, 0);
    ASSERT_EQ(Difficulty_Init(), 1);
    Draw();
    Difficulty_Confirm();
    EXPECT_EQ(GameState, STATE_GAME);
    EXPECT_EQ(bLevelLoaded, 1);
    EXPECT_STREQ(szCurLevel, LevelNames[0]);
    EXPECT_EQ(pDifficultyScene, nullptr);
    // Level_Unload frees the level the confirm loaded.
    Level_Unload();
}

TEST_F(Difficulty, LoadingFrameShowsTheLoadingScreenOnce) {
    HWND window = Test_Window_Open("Difficulty test", W, H);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(DD_Init(window, W, H), DD_OK);
    pLoadingScreen = Image_Create(W, H);
    // Each pixel differs from its neighbour, so a shifted or partial copy fails the comparison.
    for (int i = 0; i < W * H; i++) pLoadingScreen->pPixels[i] = 0x102030u + uint32_t(i);
    const int before = Platform_Present_Count();
    Open();
    // Opening presents exactly one frame, the loading image as it stands.
    EXPECT_EQ(Platform_Present_Count(), before + 1);
    int w = 0, h = 0;
    const uint32_t* shown = Platform_Last_Frame(&w, &h);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(0, memcmp(shown, pLoadingScreen->pPixels, sizeof(uint32_t) * W * H));
    // Without the image the surface is presented as it is.
    Difficulty_Free();
    Image_Free(pLoadingScreen);
    pLoadingScreen = nullptr;
    EXPECT_EQ(Difficulty_Init(), 1);
    EXPECT_EQ(Platform_Present_Count(), before + 2);
    Difficulty_Free();
    DD_Release();
    DestroyWindow(window);
}

} // namespace
