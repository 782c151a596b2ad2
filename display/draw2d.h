// Flat drawing on the 32-bit frame buffer.
#pragma once

#include <cstdint>

// Stores the target size that Draw_Fill_Rect and Draw_Line clip against; call before drawing.
void Draw_Init(int width, int height);
void Draw_Free();
// The target size Draw_Init stored.
void Draw_Get_Size(int* width, int* height);
void Draw_Fill_Rect(int x1, int y1, int x2, int y2, uint32_t colour, uint32_t* frame);
void Draw_Line(int x1, int y1, int x2, int y2, uint32_t colour, uint32_t* frame);
// Chebyshev length, the larger of |x2-x1| and |y2-y1|: (0,0) to (3,5) gives 5.
int Draw_Line_Length(int x1, int y1, int x2, int y2);
void Draw_Line_Point_At(int x1, int y1, int x2, int y2, int* x, int* y, float distance);
void Draw_Line_Point_Percent(int x1, int y1, int x2, int y2, int* x, int* y, float percent);
void Draw_Cross(int x, int y, uint32_t colour, uint32_t* frame);
