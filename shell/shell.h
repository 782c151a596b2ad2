// The program entry and the frame loop.
#pragma once

#include "platform/win32.h"

#include <cstdint>

// The window size from "System.ini", set once before the window exists.
extern int nWindowWidth;
extern int nWindowHeight;
// The frame buffer of the current frame, from DD_Lock to DD_Flip inside one timer message.
extern uint32_t* lpFrame;

void Screen_Read_Size();
LRESULT Window_Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
