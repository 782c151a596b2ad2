#include "display/display.h"
#include "game/game.h"
#include "shell/shell.h"

#include <cstdio>

namespace {
const char kClassName[] = "Duzara zodaro";
const char kTitle[] = "Quarrow & Vorda";
} // namespace

int WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow) {
    Screen_Read_Size();

    WNDCLASSEX wc = {};
    wc.cbSize = sizeof(WNDCLASSEX);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = Window_Proc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIcon(hInstance, IDI_APPLICATION);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kClassName;
    wc.hIconSm = LoadIcon(nullptr, IDI_APPLICATION);
    RegisterClassEx(&wc);

    HWND hWnd = CreateWindowEx(0, kClassName, kTitle, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                               nWindowWidth, nWindowHeight, nullptr, nullptr, hInstance, nullptr);
    if (!hWnd) {
        // Nothing can run without the window.
        fprintf(stderr, "Quarrow & Vorda: %s\n", Platform_Last_Error());
        return 1;
    }
    ShowWindow(hWnd, nCmdShow);
    UpdateWindow(hWnd);
    ShowCursor(FALSE);

    DD_Init(hWnd, nWindowWidth, nWindowHeight); // a failure is in "DirectX.log"; frames skip
    // A start-up stopped by a close (SIGTERM) ends through the message loop, as in play.
    if (!Game_Init(nWindowWidth, nWindowHeight, hWnd) && !Platform_Close_Asked()) {
        // The log ends at the step that failed; the player sees the program end at once.
        fprintf(stderr, "Quarrow & Vorda: start-up failed at %s; see \"Game.log\"\n",
                Game_Init_Step());
        return 1;
    }

    SetTimer(hWnd, 0, 1, nullptr);
    MSG msg = {};
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    Game_Shutdown();
    return (int)msg.wParam;
}
