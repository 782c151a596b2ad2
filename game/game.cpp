#include "game/game.h"

int GameState = STATE_NONE;
Image* pLoadingScreen = nullptr;
Image* pBigFont = nullptr;
Image* pBigFontMask = nullptr;
Image* pInv = nullptr;
Image* pInvMask = nullptr;
int nIntroStart = 0;

void Log_Open() {}
void Log_Write(const char*) {}

// Placeholder until start-up lands: enough to run the frame loop.
int Game_Init(int, int, HWND) {
    GameState = STATE_INTRO;
    return 1;
}

void Game_Shutdown() {}

int Game_Get_State() {
    return GameState;
}
