// Test seams of the platform layer. Only tests include this.
#pragma once

#include "platform/ddraw.h"
#include "platform/win32.h"

#include <SDL.h>
#include <cstdint>

enum DD_Op {
    DD_OP_CREATE,                // DirectDrawCreateEx
    DD_OP_SET_COOPERATIVE_LEVEL, // IDirectDraw7::SetCooperativeLevel
    DD_OP_SET_DISPLAY_MODE,      // IDirectDraw7::SetDisplayMode
    DD_OP_CREATE_SURFACE,        // IDirectDraw7::CreateSurface
    DD_OP_GET_ATTACHED_SURFACE,  // IDirectDrawSurface7::GetAttachedSurface
    DD_OP_LOCK,
    DD_OP_UNLOCK,
    DD_OP_BLT_FAST,
    DD_OP_FLIP,
    DD_OP_RESTORE,
    DD_OP_RELEASE, // any object's Release
    DD_OP_COUNT
};

// After skip more calls of op go through, the next count calls fail with code (they do
// nothing else).
void Platform_DD_Fail(DD_Op op, HRESULT code, int count, int skip = 0);
// How many times op has been called (failed calls included).
int Platform_DD_Calls(DD_Op op);
// Called at the start of every DirectDraw call, with its operation; null for none.
void Platform_DD_On_Call(void (*hook)(DD_Op op));

// Frames presented by Flip so far, and a copy of the last one (null before the first).
int Platform_Present_Count();
const uint32_t* Platform_Last_Frame(int* width, int* height);

// Whether a GL renderer's name (GL_RENDERER) is one that the processor draws.
int Platform_GL_Drawn_By_Processor(const char* glRenderer);

// Mouse motion as SDL's relative mode reports it; GetCursorPos adds it to the cursor.
void Platform_Move_Mouse(int dx, int dy);
// Whether the system cursor is shown (ShowCursor's count at 0 or above).
int Platform_Cursor_Shown();

// The virtual-key code of an SDL key, or 0 for a key the game never sees.
int Platform_VK_From_SDL(SDL_Scancode scancode, SDL_Keycode keycode);
// Turns an SDL event into the messages it stands for, as GetMessage does.
void Platform_Inject_Event(const SDL_Event* event);
// Messages waiting in the queue (the timer not counted).
int Platform_Queue_Length();
// The timer's clock made fake, starting at ms: it moves only by Platform_Advance_Ticks and
// by GetMessage, which, with nothing to hand out before the timer's next message, jumps it
// to that message's due time instead of waiting.
void Platform_Fake_Ticks(uint64_t ms);
void Platform_Advance_Ticks(uint32_t ms);
// The timer's clock now, fake or real, in milliseconds.
uint64_t Platform_Ticks();
// Called by GetMessage whenever it is about to hand out WM_TIMER; what the hook posts
// or injects is handed out first, then that timer message. Null for none.
void Platform_On_Timer(void (*hook)());
