// Start-up, shutdown and the game state word the whole game runs on.
#pragma once

#include "platform/win32.h"

// Game states: one bit each, exactly one holds; tests compare the whole value.
constexpr int STATE_NONE = 0;
constexpr int STATE_INIT = 1;
constexpr int STATE_INTRO = 2;
constexpr int STATE_MENU = 4;
constexpr int STATE_KEY_WAIT = 8;
constexpr int STATE_DIFFICULTY = 16;
constexpr int STATE_GAME = 32;
constexpr int STATE_QUIT = 64;
constexpr int STATE_SHUTDOWN = 128;
constexpr int STATE_LEVEL_END = 256;

extern int GameState;

// 1 when the game is ready (in STATE_INTRO), 0 when a required file or key is missing.
int Game_Init(int width, int height, HWND window);
void Game_Shutdown();
int Game_Get_State();
// The start-up step Game_Init was at when it last returned, as its log line names it,
// with the file that failed (or the one file the step needs).
const char* Game_Init_Step();

struct Image;
// "Screen\Loading.jpg" at the screen size, red and blue exchanged; null when missing.
extern Image* pLoadingScreen;
// The HUD images and their blend masks, at their start-up sizes.
extern Image* pBigFont;
extern Image* pBigFontMask;
extern Image* pInv;
extern Image* pInvMask;
// Each HUD image premultiplied by its mask, made with them: what the HUD blends (null:
// it blends the image by its mask).
extern Image* pBigFontBlend;
extern Image* pInvBlend;
// The clock at the end of Game_Init: the intro's time origin.
extern int nIntroStart;

// "Game.log": recreated with its header line, then one line per call.
void Log_Open();
void Log_Write(const char* text);
// A failure the player should hear of: one line in "Game.log" and the same on stderr.
void Log_Report(const char* text);
