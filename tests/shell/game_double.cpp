/*
 * Defines the game's handler functions as recorders. Each handler appends its name to Double_Calls
 * through Record, adding its key code or whether it got a frame buffer, and Record then passes the
 * same text to Double_Hook when one is set. GameState is what the shell reads through
 * Game_Get_State. Tests write it with Double_Set_State, and Game_Init moves it to STATE_INTRO only
 * when Double_Init_Result is nonzero. Nothing here clears Double_Calls or the hook: tests reset
 * both themselves.
 */
#include "tests/shell/game_double.h"

#include "game/difficulty.h"
#include "game/frame.h"
#include "game/game.h"
#include "game/intro.h"
#include "game/levels.h"
#include "game/menu.h"
#include "game/objects.h"
#include "game/player.h"

std::vector<std::string> Double_Calls;
void (*Double_Hook)(const std::string& call) = nullptr;
int Double_Init_Result = 1;
const char* Double_Init_Step = "Menu \"Menu.ini\"";
int GameState = STATE_NONE;

namespace {
void Record(std::string call) {
    Double_Calls.push_back(call);
    // The hook runs after the push, so when it looks at Double_Calls the current call is already
    // the last element.
    if (Double_Hook) Double_Hook(call);
}
void Record_Frame(const char* name, uint32_t* frame) {
    // Only whether a buffer was passed is kept, never its pixels: Menu_Draw given a buffer records
    // "Menu_Draw frame", given null "Menu_Draw null".
    Record(std::string(name) + (frame ? " frame" : " null"));
}
} // namespace

void Double_Set_State(int state) {
    GameState = state;
}

int Game_Init(int width, int height, HWND window) {
    // For example, Game_Init(80, 60, hwnd) records "Game_Init 80x60 window".
    Record("Game_Init " + std::to_string(width) + "x" + std::to_string(height) +
           (window ? " window" : " null"));
    // A failed start-up leaves GameState untouched, so it keeps whatever state a test set.
    if (Double_Init_Result) GameState = STATE_INTRO;
    return Double_Init_Result;
}
const char* Game_Init_Step() {
    return Double_Init_Step;
}
void Game_Shutdown() {
    Record("Game_Shutdown");
}
int Game_Get_State() {
    return GameState;
}
void Level_End() {
    Record("Level_End");
}
void Game_Draw_Frame(uint32_t* frame) {
    Record_Frame("Game_Draw_Frame", frame);
}
void Game_Pause() {
    Record("Game_Pause");
}
void Game_Key_Down(int code) {
    Record("Game_Key_Down " + std::to_string(code));
}
void Game_Key_Up(int code) {
    Record("Game_Key_Up " + std::to_string(code));
}
void Player_Move() {
    Record("Player_Move");
}
void Objects_Update() {
    Record("Objects_Update");
}
void Menu_Draw(uint32_t* frame) {
    Record_Frame("Menu_Draw", frame);
}
void Menu_Set_Key(int code) {
    Record("Menu_Set_Key " + std::to_string(code));
}
void Menu_Activate() {
    Record("Menu_Activate");
}
void Menu_Dec_Value() {
    Record("Menu_Dec_Value");
}
void Menu_Inc_Value() {
    Record("Menu_Inc_Value");
}
void Menu_Prev_Item() {
    Record("Menu_Prev_Item");
}
void Menu_Next_Item() {
    Record("Menu_Next_Item");
}
void Intro_Frame(uint32_t* frame) {
    Record_Frame("Intro_Frame", frame);
}
void Intro_Skip() {
    Record("Intro_Skip");
}
void Difficulty_Draw(uint32_t* frame) {
    Record_Frame("Difficulty_Draw", frame);
}
void Difficulty_Confirm() {
    Record("Difficulty_Confirm");
}
void Difficulty_Cancel() {
    Record("Difficulty_Cancel");
}
void Difficulty_Next() {
    Record("Difficulty_Next");
}
void Difficulty_Prev() {
    Record("Difficulty_Prev");
}
