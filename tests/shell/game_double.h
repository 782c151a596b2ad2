// A recording stand-in for the game's handlers: the shell's tests link it instead of the
// game, read which handlers ran and set the state the shell dispatches on.
#pragma once

#include <string>
#include <vector>

// One entry per handler call: its name, then " <code>" for the key handlers and " frame"
// when a drawing handler got a frame buffer.
extern std::vector<std::string> Double_Calls;
// Run at every handler call, after it was recorded (null: nothing).
extern void (*Double_Hook)(const std::string& call);
// What Game_Init returns, and the step Game_Init_Step names.
extern int Double_Init_Result;
extern const char* Double_Init_Step;

void Double_Set_State(int state);
