/*
 * Runs the real program's WinMain while a timer hook plays a script of steps, one turn per timer
 * message. The hook reaches the running Session through g_session, which Run sets before WinMain
 * and clears after it. Each timer message checks its spacing, counts the frame, lets the front
 * step act until it returns true, and then moves the game's fake clock on by advance_ms. A failure
 * is recorded once and ends the program by injecting a quit event.
 */
#include "tests/e2e/session.h"
#include "common/clock_testing.h"
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <set>

namespace {

Session* g_session = nullptr;

void On_Timer() {
    Session& s = *g_session;
    // The game asks for 1 ms; the window system never times frames closer than 10 ms.
    const uint64_t now = Platform_Ticks();
    // The first message is exempt, since timer_ms has no earlier value to compare against.
    if (!s.failed && s.frames > 0 && now - s.timer_ms < 10) s.Fail("timer messages too close");
    s.timer_ms = now;
    s.frames++;
    if (!s.failed && s.frames > s.frame_limit) s.Fail("the script did not finish in time");
    // A step is popped only once it returns true, so one step can span many frames; after a
    // failure no step runs.
    if (!s.failed && !s.steps.empty() && s.steps.front()()) s.steps.pop_front();
    Clock_Advance_Fake(s.advance_ms);
}

} // namespace

void Session::Fail(const std::string& why) {
    // Only the first reason is kept, and the quit event is injected only once.
    if (failed) return;
    failed = true;
    failure = why;
    ADD_FAILURE() << "frame " << frames << ": " << why;
    Session_Close();
}

int Session::Run() {
    g_session = this;
    // The window system's timer runs on a fake clock too, so that no frame waits for its
    // period in real time; the game's clock stays the script's.
    Platform_Fake_Ticks(0);
    Platform_On_Timer(On_Timer);
    char commandLine[] = "";
    const int status = WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT);
    Platform_On_Timer(nullptr);
    g_session = nullptr;
    // Leftover steps are reported only when nothing else failed, so one fault gives one message.
    if (!failed && !steps.empty()) ADD_FAILURE() << steps.size() << " steps never ran";
    return status;
}

void Session::Wait_For(std::function<bool()> done, int limit, const std::string& what) {
    auto count = std::make_shared<int>(0);
    Then([this, done, limit, what, count] {
        if (done()) return true;
        // With limit 3, the fourth unmet check fails. The step keeps returning false, but the
        // injected quit ends the loop.
        if (++*count > limit) Fail("waited in vain for " + what);
        return false;
    });
}

void Session::Idle(int n) {
    auto count = std::make_shared<int>(0);
    // Idle(3) returns true on its third call, so it uses three frames; n of 0 or less still takes
    // one.
    Then([n, count] { return ++*count >= n; });
}

void Session_Key(SDL_Scancode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = key;
    e.key.keysym.sym = SDL_GetKeyFromScancode(key);
    Platform_Inject_Event(&e);
}

void Session_Press(SDL_Scancode key) {
    Session_Key(key, true);
    Session_Key(key, false);
}

void Session_Close() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Platform_Inject_Event(&e);
}

int Session_Frame::Lit() const {
    int n = 0;
    // The top byte is masked off, so only the colour bits decide whether a pixel counts as lit.
    for (uint32_t p : pixels) n += (p & 0xFFFFFF) != 0;
    return n;
}

int Session_Frame::Distinct() const {
    return (int)std::set<uint32_t>(pixels.begin(), pixels.end()).size();
}

Session_Frame Session_Last_Frame() {
    Session_Frame f;
    const uint32_t* p = Platform_Last_Frame(&f.width, &f.height);
    // The size_t cast comes before the multiplication; a null frame leaves pixels empty.
    if (p) f.pixels.assign(p, p + (size_t)f.width * f.height);
    return f;
}
