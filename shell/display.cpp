/*
 * Empty display routines: init, flip and restore report 0, lock reports 0 so callers skip the
 * frame, and the error text is empty.
 */
#include "shell/display.h"

// Placeholder until the display lands.
void DDLog_Init() {}
void DDLog_Write(const char*) {}
HRESULT DD_Init(HWND, int, int) {
    return 0;
}
int DD_Lock(uint32_t**) {
    return 0;
}
HRESULT DD_Flip() {
    return 0;
}
HRESULT DD_Restore_Surfaces() {
    return 0;
}
void DD_Release() {}
const char* DD_Error_Text(HRESULT) {
    return "";
}
