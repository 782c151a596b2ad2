// The program entry and the frame loop.
#pragma once

#include "display/screen.h"
#include "platform/win32.h"

#include <cstdint>

// The frame buffer of the current frame, from DD_Lock to DD_Flip inside one timer message.
extern uint32_t* lpFrame;

LRESULT Window_Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
