/*
 * Empty 2D drawing routines: every call leaves the frame untouched, Draw_Line_Length reports 0,
 * and the point routines never write their output pointers.
 */
#include "shell/draw2d.h"

// Placeholder until the 2D drawing lands.
void Draw_Init(int, int) {}
void Draw_Free() {}
void Draw_Fill_Rect(int, int, int, int, uint32_t, uint32_t*) {}
void Draw_Line(int, int, int, int, uint32_t, uint32_t*) {}
int Draw_Line_Length(int, int, int, int) {
    return 0;
}
void Draw_Line_Point_At(int, int, int, int, int*, int*, float) {}
void Draw_Line_Point_Percent(int, int, int, int, int*, int*, float) {}
void Draw_Cross(int, int, uint32_t, uint32_t*) {}
