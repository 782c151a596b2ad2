// The span drawer: textures, filters and lights one S-buffer span into a frame row.
#pragma once

#include <cstdint>

#include "render/span.h"

extern int nSpanScreenWidth;
extern int nSpanScreenHeight;
extern int nFilterMode; // 0 point sampling, anything else bilinear
// Bilinear weights W0..W3 (index, right, below, below right) at fu + 16 * fv; they sum to 15.
extern int8_t FilterTable[4][256];

void Span_Init(int width, int height, int filter_mode);
void Span_Set_Filter(int filter_mode);
void Span_Build_Filter_Table();

// row points to the first pixel of the span's frame-buffer row. 0 when the span cannot be
// drawn (its material, texture or level incomplete) and its pixels were left as they were.
int Span_Draw(const Span* span, uint32_t* row);
void Span_Draw_Bilinear_RGB(float uz, float vz, float rz, float gz, float bz, float invz, int count,
                            uint32_t* first);

// Inner loops over [first, end), never empty; they use the state set by the last
// Span_Draw. u, v, s, t are 16.16, lights 8.16.
void Span_Loop_Point_RGB(int u, int v, int r, int g, int b, int du, int dv, int dr, int dg, int db,
                         uint32_t* first, uint32_t* end);
void Span_Loop_Bilinear_RGB(int u, int v, int r, int g, int b, int du, int dv, int dr, int dg,
                            int db, uint32_t* first, uint32_t* end);
void Span_Loop_Point_Bump(int u, int v, int s, int t, int light, int du, int dv, int ds, int dt,
                          int dlight, uint32_t* first, uint32_t* end);
void Span_Loop_Bilinear_Bump(int u, int v, int s, int t, int light, int du, int dv, int ds, int dt,
                             int dlight, uint32_t* first, uint32_t* end);
void Span_Loop_Point_Mono(int u, int v, int light, int du, int dv, int dlight, uint32_t* first,
                          uint32_t* end);
void Span_Loop_Bilinear_Mono(int u, int v, int light, int du, int dv, int dlight, uint32_t* first,
                             uint32_t* end);
