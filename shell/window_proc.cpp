#include "display/display.h"
#include "game/difficulty.h"
#include "game/frame.h"
#include "game/game.h"
#include "game/intro.h"
#include "game/levels.h"
#include "game/menu.h"
#include "game/objects.h"
#include "game/player.h"
#include "render/render.h"
#include "shell/shell.h"

#include <cstring>

uint32_t* lpFrame = nullptr;

namespace {

// The first state that matches decides; keys a state does not name do nothing.
void Key_Down(int key) {
    int state = Game_Get_State();
    if (state == STATE_KEY_WAIT) {
        Menu_Set_Key(key); // any key becomes the binding, Escape included
    } else if (state == STATE_MENU) {
        switch (key) {
        case VK_RETURN:
            Menu_Activate();
            break;
        case VK_LEFT:
            Menu_Dec_Value();
            break;
        case VK_UP:
            Menu_Prev_Item();
            break;
        case VK_RIGHT:
            Menu_Inc_Value();
            break;
        case VK_DOWN:
            Menu_Next_Item();
            break;
        default:
            break;
        }
    } else if (state == STATE_DIFFICULTY) {
        switch (key) {
        case VK_RETURN:
            Difficulty_Confirm();
            break;
        case VK_ESCAPE:
            Difficulty_Cancel();
            break;
        case VK_LEFT:
            Difficulty_Next();
            break;
        case VK_RIGHT:
            Difficulty_Prev();
            break;
        default:
            break;
        }
    } else if (state == STATE_INTRO) {
        if (key == VK_ESCAPE) Intro_Skip();
    } else if (state == STATE_GAME) {
        if (key == VK_ESCAPE)
            Game_Pause();
        else
            Game_Key_Down(key);
    }
}

void Frame(HWND hWnd) {
    int state = Game_Get_State();
    if (state == STATE_LEVEL_END) {
        Level_End(); // loads the next level; its first frame comes with the next message
        return;
    }
    if (!DD_Lock(&lpFrame)) {
        // Quit still ends the program when there is no frame to show its black picture.
        if (state == STATE_QUIT) SendMessage(hWnd, WM_CLOSE, 0, 0);
        return;
    }
    // The in-game frame zeroes what its spans leave uncovered as it draws them; without
    // the rasteriser it draws no spans and zeroes nothing, so it is cleared here.
    if (state != STATE_GAME || !bRasterReady)
        memset(lpFrame, 0, (size_t)nWindowWidth * (size_t)nWindowHeight * sizeof(uint32_t));
    switch (state) {
    case STATE_INTRO:
        Intro_Frame(lpFrame);
        break;
    case STATE_MENU:
    case STATE_KEY_WAIT:
        Menu_Draw(lpFrame);
        break;
    case STATE_DIFFICULTY:
        Difficulty_Draw(lpFrame);
        break;
    case STATE_GAME:
        Player_Move();
        Objects_Update();
        Game_Draw_Frame(lpFrame);
        break;
    case STATE_QUIT:
        DD_Flip();
        // Sent, not posted: the window is gone and WM_QUIT posted when this returns.
        SendMessage(hWnd, WM_CLOSE, 0, 0);
        return;
    default:
        break;
    }
    DD_Flip();
}

} // namespace

LRESULT Window_Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        ShowCursor(TRUE);
        DD_Release();
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        Key_Down((int)wParam);
        return 0;
    case WM_KEYUP:
        if (Game_Get_State() == STATE_GAME) Game_Key_Up((int)wParam);
        return 0;
    case WM_TIMER:
        Frame(hWnd);
        return 0;
    default:
        return DefWindowProc(hWnd, message, wParam, lParam);
    }
}
