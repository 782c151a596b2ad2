#include "game/game.h"

#include "common/clock.h"
#include "common/log.h"
#include "display/display.h"
#include "display/draw2d.h"
#include "display/font.h"
#include "game/difficulty.h"
#include "game/intro.h"
#include "game/levels.h"
#include "game/menu.h"
#include "game/settings.h"
#include "images/image.h"
#include "images/screen.h"
#include "images/texture.h"
#include "particles/particles.h"
#include "render/render.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

int GameState = STATE_NONE;
Image* pLoadingScreen = nullptr;
Image* pBigFont = nullptr;
Image* pBigFontMask = nullptr;
Image* pInv = nullptr;
Image* pInvMask = nullptr;
Image* pBigFontBlend = nullptr;
Image* pInvBlend = nullptr;
int nIntroStart = 0;

namespace {

const char kLog[] = "Game.log";

// The step start-up is at, for the line the program prints when it stops there.
char g_Step[320] = "";
const char* g_StepName = "";

// Logs the step's line (when there is one) and makes it the step start-up is at, with the
// one file it needs where there is one.
void Step(const char* line, const char* name, const char* file = nullptr) {
    if (line) Log_Write(line);
    g_StepName = name;
    if (file)
        snprintf(g_Step, sizeof g_Step, "%s \"%s\"", name, file);
    else
        snprintf(g_Step, sizeof g_Step, "%s", name);
}

// A step that loads a group of files stops naming the one that failed (none when it ran
// out of memory).
int Stop_At(const char* file) {
    Step(nullptr, g_StepName, file);
    return 0;
}

// A side scaled by a single-precision constant, truncated.
int Scaled(int side, float factor) {
    return (int)((double)side * (double)factor);
}

// The loading screen at the screen size, shown at once; null when it is missing.
Image* Show_Loading_Screen() {
    Image* image = Image_Load("Screen\\Loading.jpg");
    if (!image) return nullptr;
    Image* scaled = Image_Fit_Screen(image);
    if (!scaled) return nullptr;
    uint32_t* frame = nullptr;
    if (DD_Lock(&frame)) {
        memcpy(frame, scaled->pPixels,
               (size_t)Screen.nWidth * (size_t)Screen.nHeight * sizeof(uint32_t));
        DD_Flip();
    }
    return scaled;
}

// A HUD image and its mask, red and blue exchanged and then scaled, and the image
// premultiplied by the mask (left null when memory runs out: the HUD then blends the
// pair); 0 when either is missing or cannot be scaled.
int Load_HUD_Pair(const char* file, const char* mask_file, Image** image, Image** mask,
                  Image** blend, int width, int height) {
    Step(nullptr, "Loading", file);
    if (!(*image = Image_Load(file))) return 0;
    Step(nullptr, "Loading", mask_file);
    if (!(*mask = TGA_Load(mask_file))) return 0;
    Image_Swap_RB(*image);
    Image_Swap_RB(*mask);
    for (Image** p : {image, mask}) {
        Image* scaled = Image_Resize(*p, width, height);
        if (!scaled) return 0;
        *p = scaled;
    }
    *blend = Image_Premultiply(*image, *mask);
    return 1;
}

void Free_Image(Image*& image) {
    Image_Free(image);
    image = nullptr;
}

} // namespace

void Log_Open() {
    Log_File_Start(kLog, "__________Game loading - Log__________");
}

void Log_Write(const char* text) {
    Log_File_Write(kLog, text);
}

void Log_Report(const char* text) {
    Log_Write(text);
    fprintf(stderr, "Quarrow & Vorda: %s\n", text);
}

int Game_Init(int width, int height, HWND) {
    if (!Config_Load()) Config_Set_Defaults();
    Log_Open();

    Screen.nWidth = width;
    Screen.nHeight = height;
    char line[96];
    snprintf(line, sizeof line, "\n\nScreen.nWidth = %d\nScreen.nHeight = %d", width, height);
    Log_Write(line);
    GameState = STATE_INIT;
    Log_Write("\nGame_Init();");

    pLoadingScreen = Show_Loading_Screen();
    // A close asked for meanwhile (SIGTERM, the window's close button) stops start-up
    // between two steps; it still waits for the message loop, which ends the game.
    if (Platform_Close_Asked()) return 0;

    Step("  - Loading", "Loading");
    if (!Load_HUD_Pair("BigFont.jpg", "BigFont_Mask.tga", &pBigFont, &pBigFontMask, &pBigFontBlend,
                       Scaled(width, 0.84375f), Scaled(height, 0.2f)))
        return 0;
    if (!Load_HUD_Pair("Inv.jpg", "Inv_Mask.tga", &pInv, &pInvMask, &pInvBlend, Scaled(width, 0.4f),
                       Scaled(height, 0.2f)))
        return 0;
    if (Platform_Close_Asked()) return 0;

    Log_Write("  - Engine init");
    Step("    - Menu", "Menu", "Menu.ini");
    if (!Menu_Init("Menu.ini")) return 0;
    Log_Write("      - OK");
    if (Platform_Close_Asked()) return 0;
    Step("    - Font engine", "Font engine", "Font.bmp");
    if (!Font_Init(width, height)) return 0;
    Log_Write("      - OK");
    if (Platform_Close_Asked()) return 0;
    Step("    - Portal renderer", "Portal renderer");
    Draw_Init(width, height);
    Log_Write("      - OK");
    Step("    - Texture manager", "Texture manager");
    Texture_Manager_Init(width, height);
    Log_Write("      - OK");
    Step("    - Particle systems", "Particle systems", "Particles.ini");
    if (!Particles_Init("Particles.ini")) return Stop_At(Particles_Failed_File());
    Log_Write("      - OK");
    if (Platform_Close_Asked()) return 0;
    Step("    - Rasterizer", "Rasterizer");
    // Without its memory the rasteriser draws nothing; the game still runs its menus.
    Raster_Init(width, height, Settings.GFX_Level);
    Log_Write("      - OK\n      - Bit depth = 32");
    if (Platform_Close_Asked()) return 0;

    Step("  - Preparing intro", "Preparing intro");
    if (!Intro_Init()) return Stop_At(Intro_Failed_File());
    Log_Write("    - OK");
    if (Platform_Close_Asked()) return 0;

    Levels_Load();
    GameState = STATE_INTRO;
    bLevelLoaded = 0;
    nIntroStart = Clock_Now();
    Log_Write("  - OK\n\n");
    Log_Write("=== Initialized moving brush for intro ===");
    return 1;
}

void Game_Shutdown() {
    if (GameState == STATE_NONE || GameState == STATE_INIT) return;
    // Quitting in the intro or the difficulty screen leaves their scenes loaded, and a
    // game paused in the menus still holds its level.
    if (GameState == STATE_INTRO) Intro_Skip();
    Difficulty_Free(); // its systems go before the particle tables
    if (bLevelLoaded) Level_Unload();
    Menu_Free();
    Draw_Free();
    Font_Free();
    Raster_Free();
    Particles_Free();
    Free_Image(pLoadingScreen);
    Free_Image(pBigFont);
    Free_Image(pBigFontMask);
    Free_Image(pInv);
    Free_Image(pInvMask);
    Free_Image(pBigFontBlend);
    Free_Image(pInvBlend);
    if (LevelNames) {
        for (int i = 0; i < Level_Count; i++) free(LevelNames[i]);
        free(LevelNames);
        LevelNames = nullptr;
        Level_Count = 0;
    }
    GameState = STATE_SHUTDOWN;
}

const char* Game_Init_Step() {
    return g_Step;
}

int Game_Get_State() {
    return GameState;
}
