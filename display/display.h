// The display: two offscreen frame buffers drawn in turn and presented, with
// "DirectX.log".
#pragma once

#include "platform/win32.h"

#include <cstdint>

void DDLog_Init();
void DDLog_Write(const char* text);
HRESULT DD_Init(HWND hWnd, int width, int height);
// 1 with *frame pointing at width x height pixels, rows width apart; 0: no frame now.
int DD_Lock(uint32_t** frame);
HRESULT DD_Flip();
HRESULT DD_Restore_Surfaces();
void DD_Release();
const char* DD_Error_Text(HRESULT code);
