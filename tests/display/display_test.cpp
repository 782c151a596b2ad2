/*
 * Tests the DirectDraw display layer against the platform's fake DirectDraw. DD_Init creates the
 * DirectDraw object, the primary and back surfaces and two offscreen surfaces, and logs each step
 * to DirectX.log. DD_Lock hands out an offscreen buffer, DD_Flip presents it, and DD_Release frees
 * whatever exists; the results live in globals such as lpDD, lpDDSBack and bFlip. Platform_DD_Fail
 * makes chosen calls return an error code, and Platform_DD_Calls, Platform_Present_Count and
 * Platform_Last_Frame report what reached the fake. The checks cover the log text, failure at each
 * step, buffer alternation, waiting and lost-surface handling, repeated release and the error text
 * table.
 */
#include "display/display.h"
#include "display/display_testing.h"
#include "platform/ddraw.h"
#include "platform/platform_testing.h"
#include "platform/win32.h"

#include "tests/support/test_dir.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A small frame keeps the full-frame fills and the pixel-by-pixel comparison quick.
constexpr int W = 64;
constexpr int H = 48;

// The text DD_Error_Text gives for any code without a text of its own, as the Table test shows.
const char kDefault[] = "Neidentifikovateln\xE1 chyba !";

// Reads the whole log and splits it on newlines. getline drops each newline, so a trailing one
// adds no empty last line, and an empty file gives an empty vector.
std::vector<std::string> Log_Lines() {
    std::vector<std::string> lines;
    std::istringstream in(Test_Dir::Read("DirectX.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A header, a mode line, then each call's line followed by its "    OK". The call lines sit at
// indices 2, 4, 6, 8, 10, 13 and 15; index 12 is a heading, not a call.
const std::vector<std::string> kGoodLog = {
    "__________Direct Draw - Log__________",
    "Debug - mode Inactive",
    "DirectDrawCreateEx(NULL, &lpDD, IID_IDirectDraw7, NULL);",
    "    OK",
    "SetCooperativeLevel(EXCLUSIVE | ALLOWREBOOT | FULLSCREEN);",
    "    OK",
    "SetDisplayMode(Width, Height, 32, 0, DDSDM_STANDARDVGAMODE);",
    "    OK",
    "CreateSurface(&ddsd, &lpDDSPrimary, NULL);",
    "    OK",
    "GetAttachedSurface(&ddscaps, &lpDDSBack);",
    "    OK",
    "Creating Offscreen surfaces",
    "CreateSurface(&ddsd, &lpDDSOne, NULL);",
    "    OK",
    "CreateSurface(&ddsd, &lpDDSTwo, NULL);",
    "    OK",
};

struct Display_Test : ::testing::Test {
    void SetUp() override {
        window = Test_Window_Open("Display test", W, H);
        // An ASSERT in SetUp ends the test before its body runs when no window could be opened.
        ASSERT_NE(window, nullptr) << Platform_Last_Error();
    }
    void TearDown() override {
        // Runs even after a test has released the display itself;
        // ReleaseOnlyWhatExistsAndTwiceIsHarmless shows that a second release makes no calls.
        DD_Release();
        DestroyWindow(window);
    }
    // Draws value into every pixel of the next frame and presents it.
    void Frame(uint32_t value) {
        uint32_t* frame = nullptr;
        // The fill below needs the lock to succeed, so the test stops here if it fails; DD_Flip's
        // result is not checked.
        ASSERT_EQ(DD_Lock(&frame), 1);
        for (int i = 0; i < W * H; i++) frame[i] = value;
        DD_Flip();
    }
    uint32_t Presented() {
        int w = 0, h = 0;
        const uint32_t* p = Platform_Last_Frame(&w, &h);
        EXPECT_EQ(w, W);
        EXPECT_EQ(h, H);
        // Reports the last pixel of the last presented frame, and a sentinel when nothing has been
        // presented.
        return p ? p[W * H - 1] : 0xDEADBEEF;
    }

    Test_Dir dir;
    HWND window = nullptr;
};

TEST_F(Display_Test, GoodStartUpLog) {
    // A stale log is left in place first, so the exact match below holds only if DD_Init starts
    // the file afresh.
    Test_Dir::Write("DirectX.log", "an older run\n");
    EXPECT_EQ(DD_Init(window, W, H), DD_OK);
    EXPECT_EQ(Log_Lines(), kGoodLog);
    EXPECT_EQ(kGoodLog.size(), 17u); // the header and 16 lines
    EXPECT_NE(lpDDSBack, nullptr);
}

// Every set-up call finds its own line already in the log, so a call that hangs or
// crashes leaves the log naming it.
TEST_F(Display_Test, EachStepIsLoggedBeforeItsCall) {
    // Static so the capture-less callback can reach it; cleared because a static keeps its
    // contents between runs of the test.
    static std::vector<std::string> lastLines;
    lastLines.clear();
    // Runs at each fake DirectDraw call and records the log's last line at that moment, which must
    // be the line naming the call.
    Platform_DD_On_Call([](DD_Op) {
        std::vector<std::string> lines = Log_Lines();
        lastLines.push_back(lines.empty() ? "" : lines.back());
    });
    const HRESULT result = DD_Init(window, W, H);
    // Unset before TearDown so that the release calls there do not add entries.
    Platform_DD_On_Call(nullptr);
    EXPECT_EQ(result, DD_OK);
    // One entry for each of the seven calls DD_Init makes: the heading at index 12 and the "OK"
    // lines never come last while a call is being made.
    const std::vector<std::string> want = {
        kGoodLog[2],  kGoodLog[4],  kGoodLog[6],  kGoodLog[8],
        kGoodLog[10], kGoodLog[13], kGoodLog[15],
    };
    EXPECT_EQ(lastLines, want);
}

// A failure at each set-up step: the log ends with the step's line and its error text,
// the later pointers stay null and no frame can be locked.
TEST_F(Display_Test, FailureAtEachStep) {
    struct Case {
        DD_Op op;
        // How many matching calls succeed before the failing one. CreateSurface runs three times:
        // 0 fails the primary, 1 fails lpDDSOne and 2 fails lpDDSTwo.
        int skip;
        HRESULT code;
        const char* text;
        size_t lines; // of the good log, up to and including the failing step's line
        int made;     // pointers set: lpDD, primary, back, one, two
    } cases[] = {
        {DD_OP_CREATE, 0, DDERR_DIRECTDRAWALREADYCREATED,
         "Objekt DirectDraw nemohl b\xFDt vytvo\xF8"
         "en !",
         3, 0},
        {DD_OP_SET_COOPERATIVE_LEVEL, 0, DDERR_HWNDALREADYSET,
         "Cooperative mode nemohl b\xFDt nastaven !", 5, 1},
        {DD_OP_SET_DISPLAY_MODE, 0, DDERR_INVALIDMODE,
         "DirectDraw nepodporuje tento m\xF3"
         "d !",
         7, 1},
        {DD_OP_CREATE_SURFACE, 0, DDERR_OUTOFVIDEOMEMORY, "M\xE1lo Video-RAM ! !", 9, 1},
        {DD_OP_GET_ATTACHED_SURFACE, 0, DDERR_NOTFOUND,
         "Po\x9E"
         "adovan\xE1 sou\xE8\xE1st nenalezena !",
         11, 2},
        {DD_OP_CREATE_SURFACE, 1, DDERR_OUTOFMEMORY, "M\xE1lo RAM !", 14, 3},
        {DD_OP_CREATE_SURFACE, 2, DDERR_INVALIDPIXELFORMAT, "\x8Apatn\xFD PixelFormat !", 16, 4},
        {DD_OP_CREATE_SURFACE, 2, DDERR_NOCOLORKEY, kDefault, 16, 4},
    };
    // Every case reuses the same window; the DD_Release at the end of each pass clears the globals
    // for the next case.
    for (const Case& c : cases) {
        // The third argument makes the call fail once.
        Platform_DD_Fail(c.op, c.code, 1, c.skip);
        EXPECT_EQ(DD_Init(window, W, H), c.code);
        // The good log cut just after the failing call's line, with the error text in place of its
        // "OK". For example, lines = 9 keeps indices 0 to 8, ending with the primary's
        // CreateSurface line.
        std::vector<std::string> want(kGoodLog.begin(), kGoodLog.begin() + c.lines);
        want.push_back(c.text);
        EXPECT_EQ(Log_Lines(), want) << c.lines;
        LPDIRECTDRAWSURFACE7 surfaces[] = {lpDDSPrimary, lpDDSBack, lpDDSOne, lpDDSTwo};
        EXPECT_EQ(lpDD != nullptr, c.made >= 1);
        // Surface i is expected only when made >= i + 2. For made = 3 (lpDDSOne failed), that
        // means lpDD, the primary and the back buffer, with One and Two still null.
        for (int i = 0; i < 4; i++) EXPECT_EQ(surfaces[i] != nullptr, c.made >= i + 2) << i;
        uint32_t* frame = nullptr;
        // Locking is refused after any failed start-up, even when only lpDDSTwo is missing (made =
        // 4).
        EXPECT_EQ(DD_Lock(&frame), 0);
        EXPECT_EQ(frame, nullptr);
        DD_Release();
        EXPECT_EQ(lpDD, nullptr);
    }
}

TEST_F(Display_Test, SurfacesAlternateStartingWithTheSecond) {
    ASSERT_EQ(DD_Init(window, W, H), DD_OK);
    uint32_t* frames[4];
    for (uint32_t*& f : frames) {
        ASSERT_EQ(DD_Lock(&f), 1);
        f[0] = 1;
        DD_Flip();
    }
    // The first lock gets lpDDSTwo, then the buffers take turns.
    EXPECT_EQ(frames[0], lpDDSTwo->pixels);
    EXPECT_EQ(frames[1], lpDDSOne->pixels);
    EXPECT_EQ(frames[2], lpDDSTwo->pixels);
    EXPECT_EQ(frames[3], lpDDSOne->pixels);
    EXPECT_EQ(Platform_Present_Count(), 4);
}

TEST_F(Display_Test, WhatIsDrawnIsPresented) {
    ASSERT_EQ(DD_Init(window, W, H), DD_OK);
    uint32_t* frame = nullptr;
    ASSERT_EQ(DD_Lock(&frame), 1);
    // Gives each pixel its own 24-bit value with the top byte 0, so any error in offset or row
    // placement shows in the comparison.
    for (int i = 0; i < W * H; i++) frame[i] = (uint32_t)i * 2654435761u & 0xFFFFFF;
    EXPECT_EQ(DD_Flip(), DD_OK);
    int w, h;
    const uint32_t* shown = Platform_Last_Frame(&w, &h);
    ASSERT_NE(shown, nullptr);
    // ASSERT stops at the first mismatch instead of reporting thousands of them.
    for (int i = 0; i < W * H; i++) ASSERT_EQ(shown[i], (uint32_t)i * 2654435761u & 0xFFFFFF);
}

TEST_F(Display_Test, LockFailsWhileTheSurfaceIsBusy) {
    ASSERT_EQ(DD_Init(window, W, H), DD_OK);
    Platform_DD_Fail(DD_OP_LOCK, DDERR_SURFACEBUSY, 1);
    uint32_t* frame = nullptr;
    // The refusal comes at once: DD_Lock returns 0 without retrying.
    EXPECT_EQ(DD_Lock(&frame), 0); // no waiting
    EXPECT_EQ(DD_Lock(&frame), 1);
    // A failed lock does not move the alternation: the retry still gets lpDDSTwo, as the first
    // lock of a run does.
    EXPECT_EQ(frame, lpDDSTwo->pixels);
    // Flips to close the lock taken above.
    DD_Flip();
}

TEST_F(Display_Test, StillDrawingIsWaitedFor) {
    ASSERT_EQ(DD_Init(window, W, H), DD_OK);
    Platform_DD_Fail(DD_OP_BLT_FAST, DDERR_WASSTILLDRAWING, 3);
    Platform_DD_Fail(DD_OP_FLIP, DDERR_WASSTILLDRAWING, 2);
    Frame(0x123456);
    // Three failures then a success make 4 blits, so DD_Flip repeats the blit while the fake
    // reports WASSTILLDRAWING. The flip, failed twice, is likewise called 3 times.
    EXPECT_EQ(Platform_DD_Calls(DD_OP_BLT_FAST), 4);
    EXPECT_EQ(Platform_DD_Calls(DD_OP_FLIP), 3);
    EXPECT_EQ(Platform_Present_Count(), 1);
    EXPECT_EQ(Presented(), 0x123456u);
}

TEST_F(Display_Test, LostSurfaceDuringBlitRestoresDropsTheBlitAndStillFlips) {
    ASSERT_EQ(DD_Init(window, W, H), DD_OK);
    Frame(0x111111);
    Platform_DD_Fail(DD_OP_BLT_FAST, DDERR_SURFACELOST, 1);
    Frame(0x222222);
    // One blit per frame: the lost one is dropped, not retried.
    EXPECT_EQ(Platform_DD_Calls(DD_OP_BLT_FAST), 2); // not repeated
    // DD_Restore_Surfaces runs once for the lost blit and makes three restore calls.
    EXPECT_EQ(Platform_DD_Calls(DD_OP_RESTORE), 3);
    EXPECT_EQ(Platform_Present_Count(), 2);
    // The flip still goes ahead, showing the back buffer's older content.
    EXPECT_EQ(Presented(), 0x111111u); // the back buffer still holds the frame before
    Frame(0x333333);
    EXPECT_EQ(Presented(), 0x333333u);
    EXPECT_EQ(bFlip, 1); // three frames: two, one, two
}

TEST_F(Display_Test, LostSurfaceDuringFlipRestoresAndGivesUp) {
    ASSERT_EQ(DD_Init(window, W, H), DD_OK);
    Platform_DD_Fail(DD_OP_FLIP, DDERR_SURFACELOST, 1);
    uint32_t* frame = nullptr;
    ASSERT_EQ(DD_Lock(&frame), 1);
    // The flip's error is returned after restoring, with no second flip and nothing presented.
    EXPECT_EQ(DD_Flip(), DDERR_SURFACELOST);
    EXPECT_EQ(Platform_DD_Calls(DD_OP_FLIP), 1);
    EXPECT_EQ(Platform_DD_Calls(DD_OP_RESTORE), 3);
    EXPECT_EQ(Platform_Present_Count(), 0);
    // The next frame presents normally.
    Frame(0x444444);
    EXPECT_EQ(Presented(), 0x444444u);
}

TEST_F(Display_Test, RestoreStopsAtTheFirstFailure) {
    ASSERT_EQ(DD_Init(window, W, H), DD_OK);
    // The fourth argument lets the first restore call through and fails the second.
    Platform_DD_Fail(DD_OP_RESTORE, DDERR_WRONGMODE, 1, 1);
    EXPECT_EQ(DD_Restore_Surfaces(), DDERR_WRONGMODE);
    // Two calls: the restores after the failing one are skipped.
    EXPECT_EQ(Platform_DD_Calls(DD_OP_RESTORE), 2);
    // The failure was injected once, so the next restore succeeds.
    EXPECT_EQ(DD_Restore_Surfaces(), DD_OK);
}

TEST_F(Display_Test, ReleaseOnlyWhatExistsAndTwiceIsHarmless) {
    // Only lpDD exists after this start-up fails.
    Platform_DD_Fail(DD_OP_SET_COOPERATIVE_LEVEL, DDERR_EXCLUSIVEMODEALREADYSET, 1);
    DD_Init(window, W, H);
    DD_Release();
    EXPECT_EQ(Platform_DD_Calls(DD_OP_RELEASE), 1); // lpDD alone
    EXPECT_EQ(lpDD, nullptr);
    DD_Release();
    // Released pointers are null, so a second release makes no calls.
    EXPECT_EQ(Platform_DD_Calls(DD_OP_RELEASE), 1);

    ASSERT_EQ(DD_Init(window, W, H), DD_OK);
    DD_Release();
    // Counts add up across the test: the 1 from above plus 4 for this full set.
    EXPECT_EQ(Platform_DD_Calls(DD_OP_RELEASE), 5); // primary with its back, one, two, lpDD
    LPDIRECTDRAWSURFACE7 all[] = {lpDDSPrimary, lpDDSBack, lpDDSOne, lpDDSTwo};
    for (LPDIRECTDRAWSURFACE7 s : all) EXPECT_EQ(s, nullptr);
    DD_Release();
    EXPECT_EQ(Platform_DD_Calls(DD_OP_RELEASE), 5);
    uint32_t* frame = nullptr;
    // Locking after release is refused.
    EXPECT_EQ(DD_Lock(&frame), 0);
}

TEST_F(Display_Test, LogThatCannotBeOpenedIsSkipped) {
    // A directory with the log's name cannot be opened as a file; start-up and drawing must carry
    // on without the log.
    std::filesystem::create_directory("DirectX.log"); // a folder in its place
    EXPECT_EQ(DD_Init(window, W, H), DD_OK);
    uint32_t* frame = nullptr;
    EXPECT_EQ(DD_Lock(&frame), 1);
    DD_Flip();
}

// Where a named code and a raw value expect the same text, several codes share one text; codes
// with no text of their own, including DD_OK and -1, fall back to kDefault.
TEST(Display_Error_Text, Table) {
    struct Case {
        HRESULT code;
        const char* text;
    } cases[] = {
        {DDERR_UNSUPPORTED, "Operace nen\xED podporov\xE1na !"},
        {(HRESULT)0x80004001u, "Operace nen\xED podporov\xE1na !"},
        {DDERR_GENERIC, "Nedefinovan\xE1 chyba !"},
        {DDERR_NOTINITIALIZED, "Po\x9E"
                               "adovan\xE1 sou\xE8\xE1st neinicializov\xE1na !"},
        {DDERR_INVALIDPARAMS, "\x8Apatn\xE9 parametry !"},
        {DDERR_INVALIDOBJECT, "Pou\x9Eit\xED \x9Apatn\xE9ho DDraw objektu !"},
        {DDERR_LOCKEDSURFACES, "Surface je uzam\xE8"
                               "en\xE9 !"},
        {DDERR_SURFACEBUSY, "Surface nyn\xED nen\xED k dispozici (zkuste to za 10 min.) !"},
        {DDERR_SURFACELOST, "P\xF8\xEDstup k surface byl ztracen !"},
        {(HRESULT)0x887601C2u, "P\xF8\xEDstup k surface byl ztracen !"},
        {DDERR_WASSTILLDRAWING, "P\xF8"
                                "ed BLIT se p\xF8i transferu stala chyba !"},
        {(HRESULT)0x8876021Cu, "P\xF8"
                               "ed BLIT se p\xF8i transferu stala chyba !"},
        {DDERR_UNSUPPORTEDMODE, "Mode nen\xED podporov\xE1n !"},
        {DDERR_NOTPAGELOCKED, kDefault}, // in the table, without a text of its own
        {DD_OK, kDefault},
        {(HRESULT)0x887600B5u, kDefault}, // DirectDraw's number 181, not in the table
        {(HRESULT)0x80004002u, kDefault},
        {-1, kDefault},
    };
    // The code is streamed in hex so that a failing row can be identified.
    for (const Case& c : cases) EXPECT_STREQ(DD_Error_Text(c.code), c.text) << std::hex << c.code;
}

} // namespace
