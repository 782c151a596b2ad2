// The window, its message queue, the timer and the cursor on SDL2.
#include "platform/win32.h"
#include "platform/platform_internal.h"
#include "platform/platform_testing.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <strings.h>
#include <vector>

// The one window there is: every live HWND points at g.window. The width and height are the values
// given to CreateWindowEx, not clamped to 1, and Clamp_Cursor falls back on them when no display
// mode is set.
struct Platform_Window {
    WNDPROC proc;
    SDL_Window* sdl;
    int width;
    int height;
};

namespace {

// A registered class: its name, matched without regard to case, and the procedure each window of
// that class gets.
struct Window_Class {
    std::string name;
    WNDPROC proc;
};

// All of the layer's state in one place. The queue holds posted and translated messages only.
// WM_QUIT is kept apart as quitPosted/quitCode, and the timer as timerOn/timerDue, so that
// GetMessage hands both out only once the queue is empty. cursorCount starts at 0, which means
// shown, as ShowCursor's count does.
struct Platform_State {
    std::vector<Window_Class> classes;
    Platform_Window window;
    bool windowLive = false;
    std::deque<MSG> queue;
    bool quitPosted = false;
    int quitCode = 0;
    bool timerOn = false;
    UINT_PTR timerId = 0;
    UINT timerPeriod = 0;
    uint64_t timerDue = 0;
    int cursorCount = 0;
    int cursorX = 0;
    int cursorY = 0;
    std::string error;
    void (*timerHook)() = nullptr;
    bool hookRan = false; // for the timer message now due
    uint64_t firedAt = 0; // when the timer message now due was found due
    bool fakeTicks = false;
    uint64_t fakeNow = 0;
};

// The single state instance shared by every function below.
Platform_State g;

// Handles that only have to be non-null.
int g_icon, g_cursor, g_brush;

// The window system's shortest timer period: shorter ones are raised to it.
constexpr UINT kTimerMinimum = 10;

// With a fake clock set by Platform_Fake_Ticks, time moves only when fakeNow is changed; otherwise
// it is SDL's millisecond count.
uint64_t Ticks() {
    return g.fakeTicks ? g.fakeNow : SDL_GetTicks64();
}

// Turns any handle into null unless it is the window that is open now, so a handle kept after
// DestroyWindow, or a foreign pointer, is refused everywhere.
HWND Live(HWND window) {
    return (g.windowLive && window == &g.window) ? window : nullptr;
}

// SDL_Quit is registered with atexit only once, even if the events subsystem is shut down and
// started again.
void Ensure_Events() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        static bool registered = false;
        if (!registered) {
            registered = true;
            atexit(SDL_Quit);
        }
    }
}

// Bounds come from the display mode if one is set, else from the window's size; with neither
// positive, the cursor is left unclamped. Example at 640 x 480: x 700 becomes 639 and x -5 becomes
// 0.
void Clamp_Cursor() {
    int w = 0, h = 0;
    Platform_Display_Size(&w, &h);
    if (w <= 0 && g.windowLive) {
        w = g.window.width;
        h = g.window.height;
    }
    if (w <= 0 || h <= 0) return;
    g.cursorX = g.cursorX < 0 ? 0 : (g.cursorX >= w ? w - 1 : g.cursorX);
    g.cursorY = g.cursorY < 0 ? 0 : (g.cursorY >= h ? h - 1 : g.cursorY);
}

// Does nothing until video is up; ShowWindow calls it again once the window exists. Example: one
// ShowCursor(FALSE) from the starting 0 gives -1, which hides the cursor and turns on relative
// mode.
void Apply_Cursor() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    bool shown = g.cursorCount >= 0;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    // Hidden means the game reads motion: relative mode keeps it coming at the edges.
    if (g.windowLive) SDL_SetRelativeMouseMode(shown ? SDL_FALSE : SDL_TRUE);
}

// Lets every close request (Alt+F4, the close button, SDL_QUIT) add at most one WM_CLOSE to the
// queue.
bool Close_Pending() {
    for (const MSG& m : g.queue)
        if (m.message == WM_CLOSE) return true;
    return false;
}

// Stamps the message with the clock cut to 32 bits and with the cursor's position at posting time.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = (DWORD)Ticks();
    m.pt.x = g.cursorX;
    m.pt.y = g.cursorY;
    g.queue.push_back(m);
}

struct Key_Row {
    int sdl;
    int vk;
};

// Keys known by their meaning in the active layout.
const Key_Row kKeycodes[] = {
    {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB},     {SDLK_RETURN, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},  {SDLK_SPACE, VK_SPACE},
};

// Keys known by their place on the keyboard (US positions for the punctuation).
const Key_Row kScancodes[] = {
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
};

// Key and close events are dropped while no window is live, but mouse motion always moves the
// cursor.
void Translate_Event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (!g.windowLive) return;
        int vk = Platform_VK_From_SDL(e.key.keysym.scancode, e.key.keysym.sym);
        if (vk == 0) return;
        bool down = e.type == SDL_KEYDOWN;
        // Alt+F4 closes the window, as the system menu does there.
        if (down && vk == VK_F4 && (e.key.keysym.mod & KMOD_ALT)) {
            if (!Close_Pending()) Post(&g.window, WM_CLOSE, 0, 0);
            return;
        }
        // Every other key, Alt and F10 included, is a plain key message, so that any key
        // of the key-name table can be bound.
        UINT message = down ? WM_KEYDOWN : WM_KEYUP;
        // Bits 0-15 hold the repeat count 1 and bits 16-23 the low byte of the scancode. Bit 29 is
        // Alt, bit 30 the previous state, bit 31 a release. Example: releasing scancode 4 without
        // Alt gives 1 | 0x40000 | 0x40000000 | 0x80000000 = 0xC0040001.
        uint32_t lParam = 1u | ((uint32_t)(e.key.keysym.scancode & 0xFF) << 16);
        if (e.key.keysym.mod & KMOD_ALT) lParam |= 1u << 29;
        if (!down || e.key.repeat) lParam |= 1u << 30;
        if (!down) lParam |= 1u << 31;
        Post(&g.window, message, (WPARAM)vk, (LPARAM)lParam);
        break;
    }
    case SDL_MOUSEMOTION:
        g.cursorX += e.motion.xrel;
        g.cursorY += e.motion.yrel;
        Clamp_Cursor();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE && g.windowLive && !Close_Pending())
            Post(&g.window, WM_CLOSE, 0, 0);
        break;
    case SDL_QUIT: // the last window's close button, SIGTERM, SIGINT
        if (g.windowLive && !Close_Pending()) Post(&g.window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

// Drains every waiting SDL event without blocking. Before events are initialized, it does nothing.
void Pump() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate_Event(e);
}

} // namespace

// The order matters. Letters and digits go by the keycode first, so they follow the active layout.
// F1-F12 go by scancode, since both runs are contiguous and map onto 0x70-0x7B. Then come the
// keycode table, the positional letter and digit fallback, and finally the scancode table. SDL
// numbers scancode 0 after 9, so 1-9 are a run and 0 is tested on its own.
int Platform_VK_From_SDL(SDL_Scancode scancode, SDL_Keycode keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (int)(keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return '0' + (int)(keycode - SDLK_0);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return VK_F1 + (int)(scancode - SDL_SCANCODE_F1);
    for (const Key_Row& r : kKeycodes)
        if (r.sdl == (int)keycode) return r.vk;
    // Letters and digits of a layout whose key gives another character keep their place.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (int)(scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (int)(scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return '0';
    for (const Key_Row& r : kScancodes)
        if (r.sdl == (int)scancode) return r.vk;
    return 0;
}

// Goes through the same translation as events read from SDL, without touching SDL's queue.
void Platform_Inject_Event(const SDL_Event* event) {
    Translate_Event(*event);
}

void Platform_Fake_Ticks(uint64_t ms) {
    g.fakeTicks = true;
    g.fakeNow = ms;
}

// Only fakeNow changes, so before Platform_Fake_Ticks this has no effect on Ticks.
void Platform_Advance_Ticks(uint32_t ms) {
    g.fakeNow += ms;
}

uint64_t Platform_Ticks() {
    return Ticks();
}

// Clearing hookRan lets the new hook run even for a timer message already found due.
void Platform_On_Timer(void (*hook)()) {
    g.timerHook = hook;
    g.hookRan = false;
}

// Pumps first, so SDL events still waiting are counted as the messages they become.
int Platform_Queue_Length() {
    Pump();
    return (int)g.queue.size();
}

void Platform_Move_Mouse(int dx, int dy) {
    g.cursorX += dx;
    g.cursorY += dy;
    Clamp_Cursor();
}

int Platform_Cursor_Shown() {
    return g.cursorCount >= 0;
}

SDL_Window* Platform_SDL_Window(HWND window) {
    return Live(window) ? g.window.sdl : nullptr;
}

const char* Platform_Last_Error() {
    return g.error.c_str();
}

HICON LoadIcon(HINSTANCE, LPCSTR) {
    return (HICON)&g_icon;
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR) {
    return (HCURSOR)&g_cursor;
}

HGDIOBJ GetStockObject(int) {
    return &g_brush;
}

// The atom is the class's 1-based place in the list. A missing name or procedure, or a name
// already registered in any case, gives 0.
ATOM RegisterClassEx(const WNDCLASSEX* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
    for (const Window_Class& c : g.classes)
        if (strcasecmp(c.name.c_str(), windowClass->lpszClassName) == 0) return 0;
    g.classes.push_back({windowClass->lpszClassName, windowClass->lpfnWndProc});
    return (ATOM)g.classes.size();
}

// The checks run in this order: class known, no window open, video up, a real driver. Each failure
// leaves its reason in g.error and returns null.
HWND CreateWindowEx(DWORD, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                    int height, HWND, HMENU, HINSTANCE, void*) {
    const Window_Class* found = nullptr;
    for (const Window_Class& c : g.classes)
        if (className && strcasecmp(c.name.c_str(), className) == 0) found = &c;
    if (!found) {
        g.error = "the window class is not registered";
        return nullptr;
    }
    if (g.windowLive) {
        g.error = "a window is open already";
        return nullptr;
    }
    Ensure_Events();
    // Without a Wayland session, asking Wayland first only prints its complaint.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // Only when the user chose no driver: an explicit SDL_VIDEODRIVER is left alone.
    if ((!asked || !*asked) && !SDL_getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        g.error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // SDL falls back on drivers that show nothing; those only count when asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (!asked || !*asked) &&
        (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0 ||
         strcmp(driver, "evdev") == 0)) {
        // Video is shut down again, so the next CreateWindowEx initializes it anew.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g.error = "no display (is DISPLAY set?)";
        return nullptr;
    }
    // Created hidden. ShowWindow shows it and only then applies the cursor state.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
    // The default place is the desktop's corner, where the full-screen window will be
    // (an X server without a window manager does not move a mapped window).
    SDL_Rect desktop = {0, 0, 0, 0};
    SDL_GetDisplayBounds(0, &desktop);
    int px = x == CW_USEDEFAULT ? desktop.x : x;
    int py = y == CW_USEDEFAULT ? desktop.y : y;
    // SDL is given at least 1 x 1, but g.window keeps the sizes as asked.
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", px, py, width > 0 ? width : 1,
                                       height > 0 ? height : 1, flags);
    if (!sdl) {
        g.error = std::string("cannot create the window: ") + SDL_GetError();
        return nullptr;
    }
    g.window.proc = found->proc;
    g.window.sdl = sdl;
    g.window.width = width;
    g.window.height = height;
    g.windowLive = true;
    return &g.window;
}

// Returns whether the window was visible before the call, not whether the call succeeded.
BOOL ShowWindow(HWND window, int showCommand) {
    if (!Live(window)) return FALSE;
    bool wasShown = !(SDL_GetWindowFlags(g.window.sdl) & SDL_WINDOW_HIDDEN);
    if (showCommand == SW_HIDE)
        SDL_HideWindow(g.window.sdl);
    else
        SDL_ShowWindow(g.window.sdl);
    Apply_Cursor();
    return wasShown ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
    return Live(window) ? TRUE : FALSE;
}

// WM_DESTROY reaches the procedure while the window is still live, so SendMessage and similar
// calls from inside it still work. Relative mode is released before the SDL window goes. Messages
// posted with a null window survive the queue's filtering.
BOOL DestroyWindow(HWND window) {
    if (!Live(window)) return FALSE;
    WNDPROC proc = g.window.proc;
    proc(window, WM_DESTROY, 0, 0);
    Platform_Display_Close();
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_DestroyWindow(g.window.sdl);
    g.window.sdl = nullptr;
    g.windowLive = false;
    g.timerOn = false;
    // Messages still waiting for the window go nowhere.
    std::deque<MSG> kept;
    for (const MSG& m : g.queue)
        if (m.hwnd != window) kept.push_back(m);
    g.queue.swap(kept);
    return TRUE;
}

// Returns the count after the change; shown means the count is 0 or above.
int ShowCursor(BOOL show) {
    g.cursorCount += show ? 1 : -1;
    Apply_Cursor();
    return g.cursorCount;
}

// Motion already waiting is applied first and then overwritten, so it cannot move the cursor away
// from the new spot.
BOOL SetCursorPos(int x, int y) {
    Pump(); // motion before this point is used up by the move
    g.cursorX = x;
    g.cursorY = y;
    Clamp_Cursor();
    return TRUE;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    Pump();
    point->x = g.cursorX;
    point->y = g.cursorY;
    return TRUE;
}

// Only one timer exists: a second SetTimer replaces the first. Example: SetTimer(w, 1, 5) at 100
// ms sets period 10 and first due 110.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC) {
    if (!Live(window)) return 0;
    g.timerOn = true;
    g.timerId = id;
    g.timerPeriod = elapseMs < kTimerMinimum ? kTimerMinimum : elapseMs;
    g.timerDue = Ticks() + g.timerPeriod;
    g.hookRan = false;
    // Windows answers a window timer with a non-zero value even for id 0.
    return id ? id : 1;
}

// Fails for an id other than the running timer's, and when no timer runs.
BOOL KillTimer(HWND window, UINT_PTR id) {
    if (!Live(window) || !g.timerOn || id != g.timerId) return FALSE;
    g.timerOn = false;
    return TRUE;
}

// Priority: queued messages, then WM_QUIT, then a due timer, then waiting. The filter arguments
// are ignored.
BOOL GetMessage(MSG* msg, HWND, UINT, UINT) {
    Ensure_Events();
    for (;;) {
        Pump();
        if (!g.queue.empty()) {
            *msg = g.queue.front();
            g.queue.pop_front();
            // A WM_QUIT posted through the queue also ends the loop with FALSE.
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        if (g.quitPosted) {
            g.quitPosted = false;
            *msg = MSG{};
            msg->message = WM_QUIT;
            msg->wParam = (WPARAM)g.quitCode;
            return FALSE;
        }
        int wait = -1;
        if (g.timerOn) {
            uint64_t now = Ticks();
            if (now >= g.timerDue) {
                // The next period counts from when this one came due, so that the time a
                // hook spends (or moves a fake clock) does not push the next frame back.
                if (!g.hookRan) g.firedAt = now;
                if (g.timerHook && !g.hookRan) {
                    g.hookRan = true;
                    g.timerHook();
                    continue; // what the hook posted goes first
                }
                g.hookRan = false;
                // One message however late it is: missed periods are dropped.
                g.timerDue = g.firedAt + g.timerPeriod;
                *msg = MSG{};
                msg->hwnd = &g.window;
                msg->message = WM_TIMER;
                msg->wParam = g.timerId;
                msg->time = (DWORD)g.firedAt;
                return TRUE;
            }
            // Milliseconds left until the timer comes due; -1 without a timer, which means wait
            // with no limit.
            wait = (int)(g.timerDue - now);
        }
        SDL_Event e;
        // Without a timer, a fake clock still waits on SDL for real.
        if (g.fakeTicks && wait >= 0) {
            // A fake clock is not waited for: it jumps to the due time.
            if (SDL_PollEvent(&e))
                Translate_Event(e);
            else
                g.fakeNow += (uint64_t)wait;
            continue;
        }
        // A timeout returns 0 and simply loops back to check the timer again.
        int got = wait < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, wait);
        if (got) Translate_Event(e);
    }
}

// The search only covers the queue. erase invalidates m, which is why the function returns right
// after it.
BOOL PeekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
    Pump();
    const bool any = filterMin == 0 && filterMax == 0;
    for (auto m = g.queue.begin(); m != g.queue.end(); ++m) {
        if (window && m->hwnd != window) continue;
        if (!any && (m->message < filterMin || m->message > filterMax)) continue;
        if (msg) *msg = *m;
        if (removeMsg & PM_REMOVE) g.queue.erase(m);
        return TRUE;
    }
    return FALSE;
}

// The message is left in place, so GetMessage still hands it out later.
BOOL Platform_Close_Asked() {
    MSG msg;
    return PeekMessage(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE);
}

BOOL TranslateMessage(const MSG*) {
    // Character messages are never read by the game.
    return FALSE;
}

// Messages posted with a null window, and those for a window that is gone, are not dispatched and
// give 0.
LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !Live(msg->hwnd)) return 0;
    return g.window.proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Live(window)) return 0;
    return g.window.proc(window, message, wParam, lParam);
}

// A null window is accepted and posts a message without a window, which DestroyWindow keeps in the
// queue.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !Live(window)) return FALSE;
    Post(window, message, wParam, lParam);
    return TRUE;
}

// Stays outside the queue until GetMessage finds the queue empty; a second call only replaces the
// code.
void PostQuitMessage(int exitCode) {
    g.quitPosted = true;
    g.quitCode = exitCode;
}

// WM_CLOSE here goes through DestroyWindow, so the procedure then receives WM_DESTROY.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    (void)wParam;
    (void)lParam;
    return 0;
}
