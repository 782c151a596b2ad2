/*
 * Runs the difficulty selection screen. Difficulty_Init loads the scene and its textures, requires
 * three cameras, makes a particle system for each light, bakes grey vertex lighting, and only then
 * enters the difficulty state. Each frame, Difficulty_Draw turns the time since the last change
 * into a progress of 0 to 100, picks a camera and track frame from the previous and current
 * choice, and draws the scene, the particles and the captions. Next and Prev act only after a 3000
 * ms flight has ended, and each restarts the clock. Cancel and Confirm free the scene and leave
 * for the menu or the game.
 */
#include "game/difficulty.h"

#include "common/clock.h"
#include "display/display.h"
#include "display/font.h"
#include "game/difficulty_testing.h"
#include "game/game.h"
#include "game/levels.h"
#include "game/menu.h"
#include "images/image.h"
#include "images/screen.h"
#include "models/matrix.h"
#include "models/model_load.h"
#include "models/model_textures.h"
#include "particles/particles.h"
#include "render/render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

Model* pDifficultyScene = nullptr;
int nDifficulty = DIFFICULTY_MEDIUM;
int nPrevDifficulty = DIFFICULTY_MEDIUM;
int nDifficultyTime = 0;
// Camera indices are -1 until Find_Cameras sets them; Difficulty_Pick reads them through pointers
// at call time.
int nCamEasyMed = -1;
int nCamMedHard = -1;
int nCamOther = -1;

namespace {

// At one progress unit every 30 ms, 3000 ms reaches about 100, so a change is refused until the
// flight's progress has run out.
constexpr int kFlightMs = 3000;
constexpr char kTextureFolder[] = "Textures\\";
constexpr float kLightReach = 3000;
constexpr float kGreyBase = 80;
constexpr float kSkyGrey = 140;

int Since_Change() {
    return Clock_Since(Clock_Now(), nDifficultyTime);
}

// Shows the loading image once before the slow load. It does nothing when the lock fails, and it
// still flips when there is no image.
void Loading_Frame() {
    uint32_t* frame = nullptr;
    if (!DD_Lock(&frame)) return;
    if (pLoadingScreen && pLoadingScreen->pPixels) {
        // The image is made at the screen size; copy no more than either holds.
        const int w = std::min(Screen.nWidth, pLoadingScreen->nWidth);
        const int h = std::min(Screen.nHeight, pLoadingScreen->nHeight);
        for (int y = 0; y < h; y++)
            memcpy(frame + int64_t(y) * Screen.nWidth,
                   pLoadingScreen->pPixels + int64_t(y) * pLoadingScreen->nWidth,
                   size_t(std::max(w, 0)) * sizeof(uint32_t));
    }
    DD_Flip();
}

// The emitter of a light by its name; the tests are case-sensitive.
int Light_Emitter(const char* name) {
    // A null name is treated as empty, which gets emitter 32.
    if (!name) name = "";
    // The order matters: "blue_light" also contains "light", so its test must come first.
    if (strstr(name, "blue_ligh")) return 16;
    if (strstr(name, "light")) return 1;
    if (strstr(name, "torch_sm")) return 1;
    return 32;
}

// The last camera matching each name wins, and any camera with another name becomes nCamOther.
// Returns 1 only when all three were found; for example, "easy_med", "med_hard", "top" gives 0, 1,
// 2.
int Find_Cameras(const Model* scene) {
    nCamEasyMed = nCamMedHard = nCamOther = -1;
    for (int i = 0; i < scene->nCameras; i++) {
        const char* name = scene->pCameras[i].szName ? scene->pCameras[i].szName : "";
        if (strcasecmp(name, "easy_med") == 0)
            nCamEasyMed = i;
        else if (strcasecmp(name, "med_hard") == 0)
            nCamMedHard = i;
        else
            nCamOther = i;
    }
    return nCamEasyMed >= 0 && nCamMedHard >= 0 && nCamOther >= 0;
}

void Grey_Light(Model* scene) {
    for (int m = 0; m < scene->nMeshes; m++) {
        Mesh* mesh = &scene->pMeshes[m];
        // The skybox takes a flat 140 on every vertex and ignores the lights.
        const bool sky = mesh->szName && strcasecmp(mesh->szName, "skybox") == 0;
        for (int i = 0; i < mesh->nVertices; i++) {
            Vertex* v = &mesh->pVertices[i];
            if (sky) {
                v->fR = v->fG = v->fB = kSkyGrey;
                continue;
            }
            float r = kGreyBase;
            for (int l = 0; l < scene->nLights; l++) {
                const Model_Light* light = &scene->pLights[l];
                float dx = v->fX - light->fX, dy = v->fY - light->fY, dz = v->fZ - light->fZ;
                float d = sqrtf(dx * dx + dy * dy + dz * dz);
                // w is the dot product of the normal with the unit direction from the light to the
                // vertex. A vertex exactly at a light gives d = 0 and NaN, which the next two
                // lines turn into 0.
                float w = (dx / d) * v->fNX + (dy / d) * v->fNY + (dz / d) * v->fNZ;
                if (w > 1) w = 1;
                if (!(w >= 0)) w = 0;
                if (d >= kLightReach) {
                    w = 0;
                } else {
                    // Lights fade out over their reach; closer than 500 units they are whole.
                    float f = float(double(kLightReach - d + 500) * double(1.0f / 3000.0f));
                    if (f <= 1) w *= f;
                }
                r += w * 255;
            }
            // Several lights can each add up to 255 on top of the base of 80, hence the clamp.
            r = std::clamp(r, 0.0f, 255.0f);
            v->fR = v->fG = v->fB = r;
        }
    }
}

// The scene goes and the menus stay; "Game.log" and stderr say which file failed, as
// for a level.
int Init_Failed(const std::string& why) {
    // Frees whatever was loaded, so a failed Init leaves no scene behind.
    Model_Free(pDifficultyScene);
    pDifficultyScene = nullptr;
    Log_Report(("Difficulty screen \"Difficulity.3ds\" failed to load: " + why).c_str());
    return 0;
}

} // namespace

float Difficulty_Progress(int64_t elapsed) {
    return float(double(elapsed) * double(1.0f / 30.0f));
}

// Looks up the (prev, cur) pair. Equal choices stand at frame 0; a forward flight uses p and a
// backward one uses 100 - p, both clamped to 0–98. For example, prev 0, cur 2 at p = 30 gives
// nCamOther at frame 70. Pairs outside 0–2 give -1.
int Difficulty_Pick(int prev, int cur, float p, float* frame) {
    auto clamped = [](float t) { return std::clamp(t, 0.0f, 98.0f); };
    struct Flight {
        int prev, cur;
        int* camera;
        int kind; // 0 standing, 1 forwards, 2 backwards
    };
    const Flight table[] = {
        {0, 0, &nCamEasyMed, 0}, {0, 1, &nCamEasyMed, 1}, {0, 2, &nCamOther, 2},
        {1, 0, &nCamEasyMed, 2}, {1, 1, &nCamMedHard, 0}, {1, 2, &nCamMedHard, 1},
        {2, 0, &nCamOther, 1},   {2, 1, &nCamMedHard, 2}, {2, 2, &nCamOther, 0},
    };
    for (const Flight& f : table) {
        if (f.prev != prev || f.cur != cur) continue;
        *frame = f.kind == 0 ? 0.0f : clamped(f.kind == 1 ? p : 100 - p);
        return *f.camera;
    }
    return -1;
}

int Difficulty_Init() {
    Difficulty_Free();
    Loading_Frame();
    pDifficultyScene = Model_Load("Difficulity.3ds");
    if (!pDifficultyScene) return Init_Failed("the scene file is missing or malformed");
    Model* scene = pDifficultyScene;
    for (int m = 0; m < scene->nMeshes; m++) Matrix_Identity(&scene->pMeshes[m].mMatrix);
    if (!Texture_Load_Materials(scene, kTextureFolder))
        return Init_Failed(Texture_Missing_Text(scene, kTextureFolder));
    // A scene without its three cameras could not show every view.
    if (!Find_Cameras(scene))
        return Init_Failed("it lacks a camera \"easy_med\", \"med_hard\" or a third one");
    nDifficulty = nPrevDifficulty = DIFFICULTY_MEDIUM;
    // Backdating the time by 5000 ms puts the first Since_Change past kFlightMs, so the view
    // starts at rest and Next and Prev work at once.
    nDifficultyTime = (int)(Clock_Ms() - 5000u); // wraps as the clock does
    for (int l = 0; l < scene->nLights; l++) {
        Model_Light* light = &scene->pLights[l];
        // nParticle first holds the emitter kind and is then replaced by the handle that
        // Particles_Create_System returns.
        light->nParticle = Light_Emitter(light->szName);
        Matrix placement;
        Matrix_Identity(&placement);
        Matrix_Translate(&placement, light->fX, light->fY, light->fZ);
        light->nParticle = Particles_Create_System(light->nParticle, &placement, 0, 1, 0);
    }
    Grey_Light(scene);
    // The state is set only on success, so Draw, which checks it, stays idle after any failure.
    GameState = STATE_DIFFICULTY;
    return 1;
}

void Difficulty_Draw(uint32_t* frame) {
    if (GameState != STATE_DIFFICULTY || !pDifficultyScene || !frame) return;
    Model* scene = pDifficultyScene;
    float p = Difficulty_Progress(Since_Change());
    // Once the flight is over, prev catches up with the current choice, so Pick returns the
    // standing entry at frame 0 from then on.
    if (p >= 100) {
        p = 100;
        nPrevDifficulty = nDifficulty;
    } else if (p < 0) {
        p = 0;
    }
    float track_frame = 0;
    const int index = Difficulty_Pick(nPrevDifficulty, nDifficulty, p, &track_frame);
    if (index < 0 || index >= scene->nCameras) return;
    Camera* camera = &scene->pCameras[index];
    Camera_Set_Frame(camera, track_frame);
    Raster_Draw_Scene(scene, &camera->mPose, frame);
    for (int l = 0; l < scene->nLights; l++) {
        Particles_Update_System(scene->pLights[l].nParticle);
        Particles_Draw_System(scene->pLights[l].nParticle, frame, &camera->mPose);
    }
    const int w = Screen.nWidth, h = Screen.nHeight;
    // The centring counts 11 pixels per character; the title is 18 characters long.
    Font_Print_Add("Select difficulity", (w - 11 * 18) / 2, h - 25, frame);
    // Any value other than easy or medium shows "Nightmare".
    const char* caption = nDifficulty == DIFFICULTY_EASY     ? "Easy"
                          : nDifficulty == DIFFICULTY_MEDIUM ? "Medium"
                                                             : "Nightmare";
    Font_Print_Add(caption, (w - 11 * int(strlen(caption))) / 2, h - 40, frame);
}

void Difficulty_Next() {
    if (Since_Change() < kFlightMs) return;
    nDifficultyTime = Clock_Now();
    // The choice wraps from 2 back to 0.
    nDifficulty = (nDifficulty + 1) % 3;
}

void Difficulty_Prev() {
    if (Since_Change() < kFlightMs) return;
    nDifficultyTime = Clock_Now();
    nDifficulty = nDifficulty - 1;
    // The choice wraps from 0 back to 2.
    if (nDifficulty == -1) nDifficulty = 2;
}

void Difficulty_Cancel() {
    Difficulty_Free();
    GameState = STATE_MENU;
    Menu_Enter_Table(Menu.last_title);
}

// The scene is freed first, so it is gone whether or not the level loads; the state becomes game
// only when Level_Load succeeds.
void Difficulty_Confirm() {
    Difficulty_Free();
    // Play needs a loaded level: without one the menus stay.
    const char* first = Levels_Get_Next(nullptr);
    if (!first) Log_Report("No level to play: \"Levels.ini\" names none");
    if (!first || !Level_Load(first)) {
        GameState = STATE_MENU;
        return;
    }
    GameState = STATE_GAME;
}

// Deletes each light's particle system before freeing the model that holds the handles. Nulling
// the pointer makes a second call do nothing.
void Difficulty_Free() {
    if (!pDifficultyScene) return;
    for (int l = 0; l < pDifficultyScene->nLights; l++)
        Particles_Delete_System(pDifficultyScene->pLights[l].nParticle);
    Model_Free(pDifficultyScene);
    pDifficultyScene = nullptr;
}
