// A scripted session of the real program: WinMain runs its own message loop on the
// sample data, and before every timer message the script gets its turn, through the
// platform's seams only: it moves the fake clock, injects key events and mouse motion,
// and looks at the game's state and the frame last presented.
#pragma once

#include "platform/platform_testing.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// One step of a script: called before each frame until it returns true. It sees the
// state after the last frame, whose clock Clock_Ms still gives; advance_ms then moves
// the clock on for the coming frame.
using Session_Step = std::function<bool()>;

struct Session {
    std::deque<Session_Step> steps;
    uint32_t advance_ms = 20; // fake clock added before each frame
    int frames = 0;           // timer messages so far
    uint64_t timer_ms = 0;    // the window system's clock at the last timer message
    int frame_limit = 20000;  // a script that never ends closes the window
    bool failed = false;
    std::string failure;

    // Runs WinMain with this script until the program ends; its exit status.
    int Run();
    void Fail(const std::string& why);

    void Then(Session_Step step) { steps.push_back(std::move(step)); }
    // From within a step: the given step runs next, before the ones already planned.
    void Next(Session_Step step) { steps.insert(steps.begin() + 1, std::move(step)); }
    // A step that acts once and is done.
    void Do(std::function<void()> act) {
        Then([act] {
            act();
            return true;
        });
    }
    // Waits until the condition holds, at most `frames` frames.
    void Wait_For(std::function<bool()> done, int frames, const std::string& what);
    // Lets the given frames run untouched.
    void Idle(int frames);
};

// Key events as SDL delivers them.
void Session_Key(SDL_Scancode key, bool down);
void Session_Press(SDL_Scancode key); // down and up
void Session_Close();                 // the window's close button

// The frame last presented, as a copy; empty before the first.
struct Session_Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    int Lit() const; // pixels that are not black
    int Distinct() const;
};
Session_Frame Session_Last_Frame();
