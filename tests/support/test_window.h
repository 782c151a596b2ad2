// A borderless window for a test or a benchmark to draw into: its class registered
// (a second registration of the same class is refused and the first one stays), then
// the window opened at the default place. The caller checks the window it gets.
#pragma once

#include "platform/win32.h"

inline LRESULT Test_Plain_Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hWnd, message, wParam, lParam);
}

inline HWND Test_Window_Open(const char* cls, int w, int h, WNDPROC proc = Test_Plain_Proc) {
    WNDCLASSEX wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.lpszClassName = cls;
    RegisterClassEx(&wc);
    return CreateWindowEx(0, cls, "", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, w, h, nullptr,
                          nullptr, nullptr, nullptr);
}
