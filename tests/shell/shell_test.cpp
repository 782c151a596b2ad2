/*
 * Tests the shell: how Window_Proc dispatches key and timer messages by game state, its quit and
 * close paths, Screen_Read_Size reading System.ini, and WinMain from start to end. The game's
 * handlers are the recorders from game_double, so each test sets a state, sends one message and
 * compares the list of handler calls. The display and platform testing hooks count presents, locks
 * and flips, and can make the next call of a kind fail. Proc_Test opens a real window and display
 * of W by H for each test and releases them afterwards.
 */
#include "display/display.h"
#include "display/display_testing.h"
#include "game/game.h"
#include "platform/platform_testing.h"
#include "platform/win32.h"
#include "render/raster.h"
#include "shell/shell.h"
#include "tests/shell/game_double.h"

#include "tests/support/test_dir.h"
#include "tests/support/test_window.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A small frame. Expect_Cleared and Last_Frame_Black scan exactly W * H pixels, so the display
// must be set up at this size.
constexpr int W = 64;
constexpr int H = 48;

// The window of WinMain, driven message by message.
struct Proc_Test : ::testing::Test {
    void SetUp() override {
        // Kept equal to the size given to DD_Init below; Screen_Read_Size fills in this same pair.
        nWindowWidth = W;
        nWindowHeight = H;
        window = Test_Window_Open("Duzara zodaro", W, H, Window_Proc);
        ASSERT_NE(window, nullptr) << Platform_Last_Error();
        ASSERT_EQ(DD_Init(window, W, H), DD_OK);
        // Double_Calls is global and outlives each test, so entries from earlier tests are dropped
        // here.
        Double_Calls.clear();
    }
    void TearDown() override {
        DestroyWindow(window);
        // In the quit and close tests the window is already gone by now, and DestroyWindow here
        // just fails.
        DD_Release();
    }
    // Sets the state the shell dispatches on, clears the record and passes the key as wParam.
    // Window_Proc must return 0, and the list returned holds only the calls this one message made.
    Calls Send(int state, UINT message, int key = 0) {
        Double_Set_State(state);
        Double_Calls.clear();
        EXPECT_EQ(Window_Proc(window, message, (WPARAM)key, 0), 0);
        return Double_Calls;
    }
    // Both offscreen surfaces full of non-black pixels.
    void Dirty_Both() {
        // Two rounds of lock, fill and flip whiten both surfaces. Whichever one the next tick
        // draws on starts white, so a black result proves the shell cleared it.
        for (int i = 0; i < 2; i++) {
            uint32_t* frame = nullptr;
            ASSERT_EQ(DD_Lock(&frame), 1);
            for (int p = 0; p < W * H; p++) frame[p] = 0xFFFFFF;
            DD_Flip();
        }
    }
    bool Last_Frame_Black() {
        int w = 0, h = 0;
        const uint32_t* p = Platform_Last_Frame(&w, &h);
        // A missing frame, or one of another size, counts as not black, so no case can pass on a
        // frame that was never presented.
        if (!p || w != W || h != H) return false;
        for (int i = 0; i < W * H; i++)
            if (p[i]) return false;
        return true;
    }

    Test_Dir dir;
    HWND window = nullptr;
};

TEST_F(Proc_Test, KeyDownTable) {
    const int others[] = {VK_SPACE, 'W', VK_F1, VK_SHIFT};
    // In STATE_KEY_WAIT every key goes to Menu_Set_Key with its code. In play every key but Escape
    // goes to Game_Key_Down. The other states map a few keys (in the difficulty state, Left to
    // Difficulty_Next and Right to Difficulty_Prev) and drop the rest, as the menu drops Escape.
    struct Case {
        int state;
        int key;
        Calls calls;
    } cases[] = {
        {STATE_KEY_WAIT, VK_ESCAPE, {"Menu_Set_Key 27"}},
        {STATE_KEY_WAIT, VK_RETURN, {"Menu_Set_Key 13"}},
        {STATE_KEY_WAIT, 'W', {"Menu_Set_Key 87"}},
        {STATE_KEY_WAIT, VK_UP, {"Menu_Set_Key 38"}},
        {STATE_MENU, VK_RETURN, {"Menu_Activate"}},
        {STATE_MENU, VK_LEFT, {"Menu_Dec_Value"}},
        {STATE_MENU, VK_UP, {"Menu_Prev_Item"}},
        {STATE_MENU, VK_RIGHT, {"Menu_Inc_Value"}},
        {STATE_MENU, VK_DOWN, {"Menu_Next_Item"}},
        {STATE_MENU, VK_ESCAPE, {}},
        {STATE_DIFFICULTY, VK_RETURN, {"Difficulty_Confirm"}},
        {STATE_DIFFICULTY, VK_ESCAPE, {"Difficulty_Cancel"}},
        {STATE_DIFFICULTY, VK_LEFT, {"Difficulty_Next"}},
        {STATE_DIFFICULTY, VK_RIGHT, {"Difficulty_Prev"}},
        {STATE_DIFFICULTY, VK_UP, {}},
        {STATE_DIFFICULTY, VK_DOWN, {}},
        {STATE_INTRO, VK_ESCAPE, {"Intro_Skip"}},
        {STATE_INTRO, VK_RETURN, {}},
        {STATE_GAME, VK_ESCAPE, {"Game_Pause"}},
        {STATE_GAME, VK_UP, {"Game_Key_Down 38"}},
        {STATE_GAME, VK_RETURN, {"Game_Key_Down 13"}},
        {STATE_GAME, 'W', {"Game_Key_Down 87"}},
        {STATE_NONE, VK_ESCAPE, {}},
        {STATE_INIT, VK_RETURN, {}},
        {STATE_QUIT, VK_ESCAPE, {}},
        {STATE_SHUTDOWN, VK_RETURN, {}},
        {STATE_LEVEL_END, VK_ESCAPE, {}},
        {STATE_LEVEL_END, VK_UP, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Send(c.state, WM_KEYDOWN, c.key), c.calls)
            << "state " << c.state << " key " << c.key;
    // These keys have no binding in the menu, intro or difficulty states, so each must reach no
    // handler there.
    for (int key : others) {
        EXPECT_EQ(Send(STATE_MENU, WM_KEYDOWN, key), Calls{}) << key;
        EXPECT_EQ(Send(STATE_INTRO, WM_KEYDOWN, key), Calls{}) << key;
        EXPECT_EQ(Send(STATE_DIFFICULTY, WM_KEYDOWN, key), Calls{}) << key;
    }
    // Key messages never present a frame, whatever the state.
    EXPECT_EQ(Platform_Present_Count(), 0);
}

TEST_F(Proc_Test, KeyUpOnlyInPlay) {
    // Key-up reaches the game only in STATE_GAME, and there Escape too goes to Game_Key_Up,
    // although on key-down it pauses instead.
    EXPECT_EQ(Send(STATE_GAME, WM_KEYUP, VK_UP), Calls{"Game_Key_Up 38"});
    EXPECT_EQ(Send(STATE_GAME, WM_KEYUP, VK_ESCAPE), Calls{"Game_Key_Up 27"});
    const int states[] = {STATE_NONE,       STATE_INTRO, STATE_MENU,     STATE_KEY_WAIT,
                          STATE_DIFFICULTY, STATE_QUIT,  STATE_LEVEL_END};
    for (int s : states) EXPECT_EQ(Send(s, WM_KEYUP, VK_UP), Calls{}) << s;
}

// Fails the test when a drawing handler is handed a frame that is not black.
void Expect_Cleared(const std::string& call) {
    // Only drawing calls carry " frame". The check runs through Double_Hook while the handler is
    // still running, so lpFrame is read as the handler was given it.
    if (call.find(" frame") == std::string::npos) return;
    for (int i = 0; i < W * H; i++)
        if (lpFrame[i]) {
            ADD_FAILURE() << call << " got a frame that was not cleared";
            return;
        }
}

TEST_F(Proc_Test, TimerDrawsTheStateOnAClearedFrameAndPresents) {
    // Every drawing handler must find the frame black; the rasteriser is not set up here,
    // so the in-game frame too (see the next test).
    Double_Hook = Expect_Cleared;
    // Each state that draws gets one call with a frame, and play first moves the player and then
    // the objects. States with no handler, including the unknown 512, still present one black
    // frame.
    struct Case {
        int state;
        Calls calls;
    } cases[] = {
        {STATE_INTRO, {"Intro_Frame frame"}},
        {STATE_MENU, {"Menu_Draw frame"}},
        {STATE_KEY_WAIT, {"Menu_Draw frame"}},
        {STATE_DIFFICULTY, {"Difficulty_Draw frame"}},
        {STATE_GAME, {"Player_Move", "Objects_Update", "Game_Draw_Frame frame"}},
        {STATE_NONE, {}},
        {STATE_INIT, {}},
        {STATE_SHUTDOWN, {}},
        {512, {}},
    };
    for (const Case& c : cases) {
        Dirty_Both();
        int presents = Platform_Present_Count();
        EXPECT_EQ(Send(c.state, WM_TIMER), c.calls) << c.state;
        // Exactly one present per tick in every case, including states that draw nothing.
        EXPECT_EQ(Platform_Present_Count(), presents + 1) << c.state;
        EXPECT_TRUE(Last_Frame_Black()) << c.state;
    }
    Double_Hook = nullptr;
}

TEST_F(Proc_Test, PlayIsHandedTheFrameUnclearedOnlyWhenItsSpansZeroTheGaps) {
    // With the rasteriser the in-game frame zeroes what its spans leave uncovered itself,
    // so it is handed the frame as it was; without it (its start-up failed, or it is
    // gone) nothing would, and the last frame would show under the HUD.
    struct Case {
        const char* what;
        int raster_height; // 0: no Raster_Init
        int ready;
        bool cleared;
    } cases[] = {
        {"the rasteriser ready", H, 1, false},
        {"Raster_Init failed", -1, 0, true},
        {"never set up", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Raster_Init must return the case's ready flag: 1 for height H, 0 for -1.
        if (c.raster_height) {
            EXPECT_EQ(Raster_Init(W, c.raster_height, 0), c.ready);
        }
        ASSERT_EQ(bRasterReady, c.ready);
        Dirty_Both();
        // Static, because the hook is a captureless lambda turned into a function pointer and can
        // reach only static or global data.
        static bool handed_black;
        handed_black = false;
        Double_Hook = [](const std::string& call) {
            if (call != "Game_Draw_Frame frame") return;
            // Notes whether every pixel was zero at the moment Game_Draw_Frame received the frame.
            handed_black = std::all_of(lpFrame, lpFrame + W * H, [](uint32_t p) { return !p; });
        };
        EXPECT_EQ(Send(STATE_GAME, WM_TIMER),
                  (Calls{"Player_Move", "Objects_Update", "Game_Draw_Frame frame"}));
        EXPECT_EQ(handed_black, c.cleared);
        EXPECT_EQ(Last_Frame_Black(), c.cleared);
        Double_Hook = nullptr;
        // Freed each round, so every case starts with no rasteriser.
        Raster_Free();
    }
}

TEST_F(Proc_Test, LevelEndLoadsInsteadOfDrawing) {
    // Level_End runs without locking a surface: the lock count stays the same and nothing is
    // presented.
    int locks = Platform_DD_Calls(DD_OP_LOCK);
    EXPECT_EQ(Send(STATE_LEVEL_END, WM_TIMER), Calls{"Level_End"});
    EXPECT_EQ(Platform_DD_Calls(DD_OP_LOCK), locks);
    EXPECT_EQ(Platform_Present_Count(), 0);
}

TEST_F(Proc_Test, FailedLockRunsNoHandler) {
    const int states[] = {STATE_GAME, STATE_INTRO, STATE_MENU, STATE_DIFFICULTY};
    for (int s : states) {
        // Only the next lock fails. The state's handler is then skipped, and no flip or present
        // follows.
        Platform_DD_Fail(DD_OP_LOCK, DDERR_SURFACEBUSY, 1);
        EXPECT_EQ(Send(s, WM_TIMER), Calls{}) << s;
    }
    EXPECT_EQ(Platform_Present_Count(), 0);
    EXPECT_EQ(Platform_DD_Calls(DD_OP_FLIP), 0);
    // Each failure covered one lock, so the following tick locks and runs all three play calls.
    EXPECT_EQ(Send(STATE_GAME, WM_TIMER).size(), 3u); // the next one goes through
}

// Quit presents one black frame and closes the window before the message returns:
// released, cursor back, WM_QUIT waiting. Without a frame to show (the display's set-up
// failed, and every lock fails from then on) it still closes, and presents nothing.
TEST_F(Proc_Test, QuitPresentsOneBlackFrameAndCloses) {
    // The flag counts as 1 or 0 in the sums below: one present and one flip when the frame locks,
    // none when the lock fails.
    for (bool locks : {true, false}) {
        SCOPED_TRACE(locks ? "the frame locks" : "the lock fails");
        // SetUp is called by hand for a second window; TearDown runs only once, after the loop.
        if (!locks) SetUp(); // a window again: the first case closed it
        Dirty_Both();
        // The cursor is hidden first, so Platform_Cursor_Shown below proves that quitting shows it
        // again.
        ShowCursor(FALSE);
        if (!locks) Platform_DD_Fail(DD_OP_LOCK, DDERR_SURFACELOST, 1);
        int presents = Platform_Present_Count();
        int flips = Platform_DD_Calls(DD_OP_FLIP);
        EXPECT_EQ(Send(STATE_QUIT, WM_TIMER), Calls{});
        EXPECT_EQ(Platform_Present_Count(), presents + locks);
        EXPECT_EQ(Platform_DD_Calls(DD_OP_FLIP), flips + locks);
        if (locks) {
            EXPECT_TRUE(Last_Frame_Black());
        }
        EXPECT_EQ(lpDD, nullptr);
        EXPECT_TRUE(Platform_Cursor_Shown());
        // DestroyWindow fails because the window was already destroyed while the message was
        // handled.
        EXPECT_FALSE(DestroyWindow(window));
        MSG msg;
        // GetMessage returns false only for WM_QUIT, here with exit code 0.
        EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
        EXPECT_EQ(msg.message, WM_QUIT);
        EXPECT_EQ(msg.wParam, 0u);
    }
}

TEST_F(Proc_Test, DestroyReleasesAndPostsQuit) {
    ShowCursor(FALSE);
    Double_Set_State(STATE_MENU);
    // WM_CLOSE reaches WM_DESTROY through DefWindowProc. Both surfaces are released and the cursor
    // shown, but no game handler runs, even in the menu state.
    EXPECT_EQ(SendMessage(window, WM_CLOSE, 0, 0), 0); // to DefWindowProc, which destroys
    EXPECT_EQ(lpDD, nullptr);
    EXPECT_EQ(lpDDSOne, nullptr);
    EXPECT_TRUE(Platform_Cursor_Shown());
    EXPECT_EQ(Double_Calls, Calls{});
    MSG msg;
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(Proc_Test, WithoutADisplayFramesAreSkipped) {
    DD_Release();
    // The display is set up again with the mode change failing, so neither a play tick nor quit
    // runs a handler or presents.
    Platform_DD_Fail(DD_OP_SET_DISPLAY_MODE, DDERR_INVALIDMODE, 1);
    DD_Init(window, W, H);
    EXPECT_EQ(Send(STATE_GAME, WM_TIMER), Calls{});
    EXPECT_EQ(Send(STATE_QUIT, WM_TIMER), Calls{});
    EXPECT_EQ(Platform_Present_Count(), 0);
}

TEST(Screen_Read_Size, SystemIni) {
    struct Case {
        const char* file; // null: no file
        int width;
        int height;
    } cases[] = {
        {"Width = 640;\nHeight = 480;\n", 640, 480},
        {"Height = 200;\nWidth = 1024;\n", 1024, 200},
        {"Width = 640;\n", 320, 200},
        {"Height = 480;\n", 320, 200},
        {"", 320, 200},
        {nullptr, 320, 200},
        {"Width = 0;\nHeight = 480;\n", 320, 200},
        {"Width = -640;\nHeight = 480;\n", 320, 200},
        {"Width = 640;\nHeight = 99999;\n", 320, 200},
        // The HUD images must keep a pixel each.
        {"Width = 3;\nHeight = 5;\n", 3, 5},
        {"Width = 2;\nHeight = 100;\n", 320, 200},
        {"Width = 100;\nHeight = 4;\n", 320, 200},
        // Frame-sized images (loading screen, menu backgrounds) must be possible.
        {"Width = 16384;\nHeight = 4096;\n", 16384, 4096},
        {"Width = 16384;\nHeight = 4097;\n", 320, 200},
        {"Width = 8193;\nHeight = 8192;\n", 320, 200},
        {"Width = 16384;\nHeight = 16384;\n", 320, 200},
    };
    // Starting from 1 by 1 shows that each case writes both values. A missing, zero, negative or
    // out-of-range value gives 320 by 200 for the pair, never half a pair. From the table, 3 by 5
    // is kept while a width of 2 or a height of 4 falls back. Likewise 16384 by 4096 is kept,
    // while 8193 by 8192, which is 8192 pixels more in all, falls back.
    for (const Case& c : cases) {
        Test_Dir dir;
        if (c.file) Test_Dir::Write("System.ini", c.file);
        nWindowWidth = nWindowHeight = 1;
        Screen_Read_Size();
        EXPECT_EQ(nWindowWidth, c.width) << (c.file ? c.file : "no file");
        EXPECT_EQ(nWindowHeight, c.height) << (c.file ? c.file : "no file");
    }
}

// The whole program in this process: start-up, frames until SIGTERM, then the road out.
TEST(WinMain, RunsUntilSigtermThenShutsDown) {
    Test_Dir dir;
    Test_Dir::Write("System.ini", "Width = 80;\nHeight = 60;\n");
    // Static, so the captureless hook can reach them. The third intro frame raises SIGTERM, which
    // must end the message loop and lead to shutdown.
    static int frames = 0;
    static bool releasedBeforeShutdown = false;
    Double_Hook = [](const std::string& call) {
        if (call == "Intro_Frame frame" && ++frames == 3) raise(SIGTERM);
        // Checked at the moment Game_Shutdown runs: the display must already be released and the
        // cursor shown.
        if (call == "Game_Shutdown")
            releasedBeforeShutdown = lpDD == nullptr && Platform_Cursor_Shown();
    };
    char commandLine[] = "";
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT), 0);
    Double_Hook = nullptr;
    ASSERT_GE(Double_Calls.size(), 5u);
    // The size comes from System.ini and the window is real. Game_Init sets STATE_INTRO, so every
    // tick until shutdown is an intro frame.
    EXPECT_EQ(Double_Calls.front(), "Game_Init 80x60 window");
    EXPECT_EQ(Double_Calls.back(), "Game_Shutdown");
    for (size_t i = 1; i + 1 < Double_Calls.size(); i++)
        EXPECT_EQ(Double_Calls[i], "Intro_Frame frame");
    EXPECT_GE(frames, 3);
    EXPECT_TRUE(releasedBeforeShutdown);
    int w = 0, h = 0;
    EXPECT_NE(Platform_Last_Frame(&w, &h), nullptr);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 60);
    // One present per intro frame: start-up and shutdown present none.
    EXPECT_EQ(Platform_Present_Count(), frames);
    std::string log = Test_Dir::Read("DirectX.log");
    EXPECT_NE(log.find("CreateSurface(&ddsd, &lpDDSTwo, NULL);\n    OK\n"), std::string::npos);
}

TEST(WinMain, FailedStartUpReturnsAtOnceWithOneLineAndExitOne) {
    Test_Dir dir;
    // Game_Init reports failure, so WinMain returns 1 right after it, with one stderr line naming
    // Double_Init_Step and the log, and no frame. With no System.ini the size is the 320 by 200
    // default.
    Double_Init_Result = 0;
    char commandLine[] = "";
    testing::internal::CaptureStderr();
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("Quarrow & Vorda: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(Double_Init_Step), std::string::npos) << err;
    EXPECT_NE(err.find("\"Game.log\""), std::string::npos) << err;
    EXPECT_EQ(Double_Calls, Calls{"Game_Init 320x200 window"});
    EXPECT_EQ(Platform_Present_Count(), 0);
    EXPECT_FALSE(Platform_Cursor_Shown()); // as left: the process ends here
}

// A start-up stopped by SIGTERM is no failure: the program ends as from the message loop.
TEST(WinMain, SigtermDuringStartUpEndsAsFromTheLoop) {
    Test_Dir dir;
    Double_Init_Result = 0;
    static bool releasedBeforeShutdown = false;
    Double_Hook = [](const std::string& call) {
        // SIGTERM arrives inside Game_Init, which then reports failure. WinMain still returns 0
        // and prints nothing, and it releases the display before Game_Shutdown.
        if (call.rfind("Game_Init", 0) == 0) raise(SIGTERM);
        if (call == "Game_Shutdown")
            releasedBeforeShutdown = lpDD == nullptr && Platform_Cursor_Shown();
    };
    char commandLine[] = "";
    testing::internal::CaptureStderr();
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    Double_Hook = nullptr;
    Double_Init_Result = 1;
    EXPECT_EQ(Double_Calls, (Calls{"Game_Init 320x200 window", "Game_Shutdown"}));
    EXPECT_TRUE(releasedBeforeShutdown);
    EXPECT_EQ(Platform_Present_Count(), 0);
}

TEST(WinMain, NoDisplayIsOneLineAndExitOne) {
    Test_Dir dir;
    // An unknown SDL video driver makes the display fail before the game starts: exit 1, one line,
    // and no handler called.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    char commandLine[] = "";
    testing::internal::CaptureStderr();
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("Quarrow & Vorda: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(Double_Calls, Calls{});
}

} // namespace
