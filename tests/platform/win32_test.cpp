/*
 * Exercises a Win32 message layer built over SDL. It covers the table that turns SDL scancodes and
 * keycodes into virtual-key numbers, a message queue fed by injected or pushed SDL events, timers
 * timed by a fake or real clock, a virtual cursor and a cursor show count, and the close and quit
 * paths from SDL_QUIT, SIGTERM and Alt+F4. Most tests open one window whose procedure records
 * WM_CLOSE and WM_DESTROY into g_seen. The Window_Test fixture clears g_seen before opening that
 * window and destroys it afterwards. The timer tests set and advance a fake clock so the spacing
 * of WM_TIMER messages can be checked to the millisecond.
 */
#include "platform/platform_testing.h"
#include "platform/win32.h"
#include "tests/support/test_window.h"

#include <SDL.h>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Names of the messages Recording_Proc saw, in order; it is shared by every test, so each test
// that checks it clears it before opening its window.
std::vector<std::string> g_seen;

// WM_CLOSE is recorded and then passed on to DefWindowProc, and the tests expect WM_DESTROY to
// follow; WM_DESTROY posts quit code 7, which the close test reads back as WM_QUIT's wParam.
LRESULT Recording_Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        g_seen.push_back("WM_DESTROY");
        PostQuitMessage(7);
        return 0;
    }
    if (message == WM_CLOSE) g_seen.push_back("WM_CLOSE");
    return DefWindowProc(hWnd, message, wParam, lParam);
}

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
// callers that need the window check the handle themselves, as SetUp does.
HWND Open_Window(int width = 64, int height = 48) {
    HWND w = Test_Window_Open("Test class", width, height, Recording_Proc);
    EXPECT_NE(w, nullptr) << Platform_Last_Error();
    return w;
}

SDL_Event Key_Event(bool down, SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod = 0,
                    bool repeat = false) {
    // Zero-initialised, so every field not set below, such as the window id and timestamp, is 0.
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = keycode;
    e.key.keysym.mod = mod;
    return e;
}

// Letters follow the keycode: the Q scancode with keycode a gives 65, as on a layout where that
// key types a. The digit row follows the scancode: the 2 key still gives 50 whatever its keycode.
// Left and right Shift, Ctrl and Alt share one code each, both Enters give 13, and Mute expects 0.
TEST(Keys, VirtualKeyTable) {
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        int vk;
    } cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 65},
        {SDL_SCANCODE_Z, SDLK_z, 90},
        {SDL_SCANCODE_Q, SDLK_a, 65}, // the layout's letter, as Windows gives it
        {SDL_SCANCODE_0, SDLK_0, 48},
        {SDL_SCANCODE_9, SDLK_9, 57},
        {SDL_SCANCODE_2, (SDL_Keycode)0xEC, 50}, // a digit key that types a letter
        {SDL_SCANCODE_F1, SDLK_F1, 112},
        {SDL_SCANCODE_F12, SDLK_F12, 123},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 37},
        {SDL_SCANCODE_UP, SDLK_UP, 38},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 39},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, 40},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 13},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, 32},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8},
        {SDL_SCANCODE_TAB, SDLK_TAB, 9},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 16},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 16},
        {SDL_SCANCODE_LCTRL, SDLK_LCTRL, 17},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 17},
        {SDL_SCANCODE_LALT, SDLK_LALT, 18},
        {SDL_SCANCODE_RALT, SDLK_RALT, 18},
        {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 93},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, 45},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, 46},
        {SDL_SCANCODE_HOME, SDLK_HOME, 36},
        {SDL_SCANCODE_END, SDLK_END, 35},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 33},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 34},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, 96},
        {SDL_SCANCODE_KP_9, SDLK_KP_9, 105},
        {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 106},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 107},
        {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 109},
        {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 110},
        {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 111},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 192},
        {SDL_SCANCODE_MINUS, SDLK_MINUS, 189},
        {SDL_SCANCODE_EQUALS, SDLK_EQUALS, 187},
        {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 220},
        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 219},
        {SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, 221},
        {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 186},
        {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 222},
        {SDL_SCANCODE_COMMA, SDLK_COMMA, 188},
        {SDL_SCANCODE_PERIOD, SDLK_PERIOD, 190},
        {SDL_SCANCODE_SLASH, SDLK_SLASH, 191},
        {SDL_SCANCODE_MUTE, SDLK_MUTE, 0},
    };
    // The scancode's name in the failure message tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(Platform_VK_From_SDL(c.scancode, c.keycode), c.vk)
            << SDL_GetScancodeName(c.scancode);
}

struct Window_Test : ::testing::Test {
    void SetUp() override {
        g_seen.clear();
        window = Open_Window();
        // ASSERT in SetUp skips the test body when no window opened; TearDown still runs and
        // destroys whatever handle is there.
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { DestroyWindow(window); }
    HWND window = nullptr;
};

// Seven events go in and six messages come out. The repeat is a second WM_KEYDOWN, left Alt
// becomes VK_MENU, Alt+X is a plain WM_KEYDOWN, and Mute, which the table maps to 0, posts
// nothing.
TEST_F(Window_Test, KeysBecomeMessagesAndRepeatsAreKeyDowns) {
    SDL_Event events[] = {
        Key_Event(true, SDL_SCANCODE_W, SDLK_w),
        Key_Event(true, SDL_SCANCODE_W, SDLK_w, 0, true),
        Key_Event(false, SDL_SCANCODE_W, SDLK_w),
        Key_Event(true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT),
        Key_Event(true, SDL_SCANCODE_X, SDLK_x, KMOD_LALT),
        Key_Event(false, SDL_SCANCODE_LALT, SDLK_LALT),
        Key_Event(true, SDL_SCANCODE_MUTE, SDLK_MUTE),
    };
    for (const SDL_Event& e : events) Platform_Inject_Event(&e);
    struct Want {
        UINT message;
        WPARAM key;
    } want[] = {
        {WM_KEYDOWN, 'W'},     {WM_KEYDOWN, 'W'}, {WM_KEYUP, 'W'},
        {WM_KEYDOWN, VK_MENU}, {WM_KEYDOWN, 'X'}, {WM_KEYUP, VK_MENU},
    };
    // The count is checked first, so a missing message fails here instead of leaving GetMessage
    // waiting.
    ASSERT_EQ(Platform_Queue_Length(), 6);
    for (const Want& w : want) {
        MSG msg;
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        // Messages made from SDL events are addressed to the fixture's window.
        EXPECT_EQ(msg.hwnd, window);
        EXPECT_EQ(msg.message, w.message);
        EXPECT_EQ(msg.wParam, w.key);
    }
}

// These events go through SDL's own queue rather than Platform_Inject_Event. The motion is pushed
// after the key, yet the cursor must read 10 + 3 = 13 as soon as the key message is returned, so
// GetMessage is expected to take in the pending motion as well.
TEST_F(Window_Test, SdlEventsReachGetMessage) {
    SDL_Event down = Key_Event(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 3;
    SetCursorPos(10, 10);
    SDL_PushEvent(&down);
    SDL_PushEvent(&motion);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, (WPARAM)VK_ESCAPE);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 13);
}

// The timer's clock read at each of the next n timer messages, other messages dispatched.
std::vector<uint64_t> Timer_Ticks(int n) {
    std::vector<uint64_t> at;
    MSG msg;
    // Stops early if GetMessage returns false (WM_QUIT), so callers check the size; messages other
    // than WM_TIMER are taken off the queue and dropped.
    while ((int)at.size() < n && GetMessage(&msg, nullptr, 0, 0))
        if (msg.message == WM_TIMER) at.push_back(Platform_Ticks());
    return at;
}

// Each case restarts the fake clock at 1000 and expects the first message one period later and
// then one every period: asked 1 gives 1010, 1020 and so on, and asked 25 gives 1025, 1050. Id 0
// is set again for each case, so each case relies on the new period replacing the last.
TEST_F(Window_Test, TimerPeriodsUnderTenMillisecondsAreRaisedToTen) {
    struct Case {
        UINT asked;
        uint64_t spacing;
    } cases[] = {{0, 10}, {1, 10}, {9, 10}, {10, 10}, {25, 25}};
    for (const Case& c : cases) {
        Platform_Fake_Ticks(1000);
        ASSERT_NE(SetTimer(window, 0, c.asked, nullptr), 0u);
        std::vector<uint64_t> at = Timer_Ticks(6);
        ASSERT_EQ(at.size(), 6u);
        EXPECT_EQ(at[0], 1000 + c.spacing) << c.asked;
        for (size_t i = 1; i < at.size(); i++)
            EXPECT_EQ(at[i] - at[i - 1], c.spacing) << "asked " << c.asked << ", message " << i;
    }
}

TEST_F(Window_Test, TimerOnlyWhenNothingElseWaits) {
    Platform_Fake_Ticks(0);
    ASSERT_NE(SetTimer(window, 0, 1, nullptr), 0u);
    // With a period of 10 from 0 the timer came due at 10; the clock now reads 15.
    Platform_Advance_Ticks(15); // the timer is due from here on
    PostMessage(window, WM_KEYDOWN, 'A', 0);
    PostMessage(window, WM_KEYUP, 'A', 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_KEYUP);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    // wParam carries the timer id given to SetTimer.
    EXPECT_EQ(msg.wParam, 0u);
    // The message's time is the clock when it was taken (15), not when it came due (10).
    EXPECT_EQ(msg.time, 15u);
    // A key that comes while the next period runs still goes before that period's timer.
    Platform_Advance_Ticks(4);
    PostMessage(window, WM_KEYDOWN, 'B', 0);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(Platform_Ticks(), 19u);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    // The next period is counted from 15, when the last timer message went out, so the wait runs
    // to 25 rather than 20.
    EXPECT_EQ(Platform_Ticks(), 25u);
}

TEST_F(Window_Test, TimersDoNotPileUpBehindALongFrame) {
    Platform_Fake_Ticks(0);
    SetTimer(window, 0, 1, nullptr);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    ASSERT_EQ(msg.message, WM_TIMER);
    Platform_Advance_Ticks(200); // twenty periods pass while "a frame" runs
    // One message for all of them, and the next a whole period after it.
    std::vector<uint64_t> at = Timer_Ticks(3);
    // The first message came at 10; after 200 more ms one message at 210 stands for all twenty
    // missed periods, and the next two follow at 220 and 230.
    EXPECT_EQ(at, (std::vector<uint64_t>{210, 220, 230}));
    Platform_Advance_Ticks(200);
    PostMessage(window, WM_KEYDOWN, 'B', 0);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    // After another 200 ms gap, one timer message and nothing after it shows that the missed
    // periods left no backlog.
    EXPECT_EQ(Platform_Queue_Length(), 0);
}

TEST_F(Window_Test, TimerHookTimeDoesNotDelayTheNextMessage) {
    // A script that moves a clock before each frame leaves the period's start where it was.
    static void (*hook)() = [] { Platform_Advance_Ticks(4); };
    // Each timer message runs the hook, which moves the clock 4 ms. The first comes due at 10 and
    // is read at 14. The next is due at 20, ten after 10 rather than ten after 14, and is read at
    // 24.
    Platform_Fake_Ticks(0);
    Platform_On_Timer(hook);
    SetTimer(window, 0, 1, nullptr);
    std::vector<uint64_t> at = Timer_Ticks(3);
    // The hook is removed as soon as the ticks are collected, so it does not run in later tests.
    Platform_On_Timer(nullptr);
    EXPECT_EQ(at, (std::vector<uint64_t>{14, 24, 34}));
}

// The real SDL clock is used here, so only lower bounds are checked: at least 10 ms before the
// first message and between each pair.
TEST_F(Window_Test, RealTimerWaitsTenMillisecondsAPeriod) {
    Uint64 before = SDL_GetTicks64();
    SetTimer(window, 0, 1, nullptr);
    // The messages' own times, when each period came due: the clock read once a message
    // is taken may have passed a millisecond since, or the process may have waited for a
    // processor, and the next period would then look short.
    std::vector<uint64_t> at;
    MSG msg;
    while (at.size() < 5 && GetMessage(&msg, nullptr, 0, 0))
        if (msg.message == WM_TIMER) at.push_back(msg.time);
    ASSERT_EQ(at.size(), 5u);
    EXPECT_GE(at[0] - before, 10u);
    for (size_t i = 1; i < at.size(); i++) EXPECT_GE(at[i] - at[i - 1], 10u) << i;
}

TEST_F(Window_Test, VirtualCursorIsLastSetPlusMotion) {
    SetCursorPos(32, 24);
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 32);
    EXPECT_EQ(p.y, 24);
    Platform_Move_Mouse(5, -3);
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 2;
    motion.motion.yrel = 4;
    Platform_Inject_Event(&motion);
    GetCursorPos(&p);
    // 32 + 5 + 2 = 39 and 24 - 3 + 4 = 25: the set position plus both the direct move and the
    // injected motion.
    EXPECT_EQ(p.x, 39);
    EXPECT_EQ(p.y, 25);
    // Held inside the screen, as the system cursor is.
    Platform_Move_Mouse(-1000, 1000);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 0);
    // x stops at 0 and y at 47, one less than the fixture window's height of 48.
    EXPECT_EQ(p.y, 47);
    SetCursorPos(10, 11);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 11);
}

TEST_F(Window_Test, ShowCursorCounts) {
    // ShowCursor returns the new count: from 0, FALSE gives -1 and the cursor is hidden, and TRUE
    // brings it back to 0 and shown.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(Platform_Cursor_Shown());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(Platform_Cursor_Shown());
}

// No fixture here, because the close path itself destroys the window.
TEST(Window, CloseDestroysBeforeReturningAndQuitEndsTheLoop) {
    g_seen.clear();
    HWND window = Open_Window();
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    Platform_Inject_Event(&quit);
    Platform_Inject_Event(&quit); // the close button and a signal at once: one WM_CLOSE
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_CLOSE);
    // Posted after WM_CLOSE is taken but before it is dispatched, so the WM_QUIT that ends the
    // loop must come out ahead of it.
    PostMessage(window, WM_KEYDOWN, 'A', 0); // dropped with the window
    DispatchMessage(&msg);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"WM_CLOSE", "WM_DESTROY"}));
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    // The window is already gone, so a second destroy fails.
    EXPECT_FALSE(DestroyWindow(window));
}

TEST(Window, SigtermBecomesClose) {
    g_seen.clear();
    HWND window = Open_Window();
    SetTimer(window, 0, 1, nullptr);
    raise(SIGTERM);
    MSG msg;
    int timers = 0;
    // The count of timer messages bounds the loop, so a SIGTERM that never turns into a close ends
    // the test instead of hanging; msg.message then is not WM_QUIT and the check below fails.
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_TIMER && ++timers > 1000) break;
        DispatchMessage(&msg);
    }
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"WM_CLOSE", "WM_DESTROY"}));
}

// Outside the message loop a SIGTERM is seen as a WM_CLOSE waiting, which stays for the
// loop unless taken; messages out of the range or of another window are passed over.
TEST(Window, PeekMessageSeesSigtermWithoutTheLoop) {
    g_seen.clear();
    HWND window = Open_Window();
    MSG msg = {};
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    PostMessage(window, WM_KEYDOWN, 'A', 0);
    raise(SIGTERM);
    // An arbitrary handle that is no window, used to filter for messages of some other window.
    HWND other = reinterpret_cast<HWND>(&msg);
    struct Case {
        HWND window;
        UINT min, max, remove;
        BOOL found;
        UINT message;
    } cases[] = {
        {nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE, TRUE, WM_CLOSE},
        {window, WM_CLOSE, WM_CLOSE, PM_NOREMOVE, TRUE, WM_CLOSE},
        {other, 0, 0, PM_NOREMOVE, FALSE, 0},
        {nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE, FALSE, 0},
        {nullptr, 0, 0, PM_NOREMOVE, TRUE, WM_KEYDOWN},
        {nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE, TRUE, WM_KEYDOWN},
        {nullptr, WM_KEYDOWN, WM_KEYUP, PM_NOREMOVE, FALSE, 0},
        {nullptr, 0, 0, PM_NOREMOVE, TRUE, WM_CLOSE},
    };
    // The cases run in order against one queue holding key A ahead of the WM_CLOSE from SIGTERM.
    // Filters for WM_CLOSE find it for both a null and the own window. Another window and the
    // WM_TIMER range find nothing. No filter shows key A first. The key is then removed, the key
    // range is empty afterwards, and the close is still there.
    for (const Case& c : cases) {
        // Reset each time, so a miss is never judged by the message of an earlier case.
        msg = MSG{};
        EXPECT_EQ(PeekMessage(&msg, c.window, c.min, c.max, c.remove), c.found) << c.min;
        EXPECT_EQ(msg.message, c.message) << c.min;
    }
    // Peeking dispatches nothing, so the procedure has seen no message yet.
    EXPECT_TRUE(g_seen.empty());
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_CLOSE);
    DispatchMessage(&msg);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(g_seen, (std::vector<std::string>{"WM_CLOSE", "WM_DESTROY"}));
}

TEST(Window, AltF4Closes) {
    g_seen.clear();
    HWND window = Open_Window();
    SDL_Event alt = Key_Event(true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT);
    SDL_Event f4 = Key_Event(true, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT);
    Platform_Inject_Event(&alt);
    Platform_Inject_Event(&f4);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"WM_CLOSE", "WM_DESTROY"}));
    EXPECT_FALSE(DestroyWindow(window));
}

// Renderer names that belong to rasterisers running on the processor expect 1; names of graphics
// hardware, even when they mention Mesa or LLVM, expect 0.
TEST(Display, GlDrawnByTheProcessorIsKnownByItsRendererName) {
    struct Case {
        const char* name;
        int software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 1},
        {"softpipe", 1},
        {"Mesa X11 Software Rasterizer", 1},
        {"Gallium 0.4 on SWR", 1},
        {"Mesa DRI swrast", 1},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 0},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", 0},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform_GL_Drawn_By_Processor(c.name), c.software) << c.name;
}

// A class name never registered yields no window, and Platform_Last_Error must have text to
// explain it.
TEST(Window, UnknownClassGivesNoWindow) {
    EXPECT_EQ(CreateWindowEx(0, "No such class", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr,
                             nullptr, nullptr),
              nullptr);
    EXPECT_NE(std::string(Platform_Last_Error()), "");
}

} // namespace
