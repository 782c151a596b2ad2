#include "display/draw2d.h"

#include <cstdlib>

namespace {

int nDrawWidth = 0;
int nDrawHeight = 0;

int Clamp(int v, int size) {
    if (v < 0) return 0;
    if (v >= size) return size - 1;
    return v;
}

// Sets the pixel at the truncated position when it lies on the target (tested before
// the conversion, which a position far off the target would overflow).
void Plot(float px, float py, uint32_t colour, uint32_t* frame) {
    if (px > -1.0f && px < float(nDrawWidth) && py > -1.0f && py < float(nDrawHeight))
        frame[int64_t(py) * nDrawWidth + int64_t(px)] = colour;
}

float Delta(int from, int to) {
    return float(int64_t(to) - from);
}

} // namespace

void Draw_Init(int width, int height) {
    nDrawWidth = width;
    nDrawHeight = height;
}

void Draw_Get_Size(int* width, int* height) {
    *width = nDrawWidth;
    *height = nDrawHeight;
}

void Draw_Free() {}

void Draw_Fill_Rect(int x1, int y1, int x2, int y2, uint32_t colour, uint32_t* frame) {
    if (!frame || nDrawWidth <= 0 || nDrawHeight <= 0) return;
    x1 = Clamp(x1, nDrawWidth);
    x2 = Clamp(x2, nDrawWidth);
    y1 = Clamp(y1, nDrawHeight);
    y2 = Clamp(y2, nDrawHeight);
    for (int y = y1; y < y2; y++) {
        uint32_t* row = frame + int64_t(y) * nDrawWidth;
        for (int x = x1; x < x2; x++) row[x] = colour;
    }
}

int Draw_Line_Length(int x1, int y1, int x2, int y2) {
    int64_t dx = std::llabs(int64_t(x2) - x1), dy = std::llabs(int64_t(y2) - y1);
    return int(dx > dy ? dx : dy);
}

void Draw_Line(int x1, int y1, int x2, int y2, uint32_t colour, uint32_t* frame) {
    if (!frame) return;
    int n = Draw_Line_Length(x1, y1, x2, y2);
    if (n <= 0) return;
    float stepx = Delta(x1, x2) / float(n), stepy = Delta(y1, y2) / float(n);
    float px = float(x1), py = float(y1);
    for (int k = 0; k < n; k++) {
        px += stepx;
        py += stepy;
        Plot(px, py, colour, frame);
    }
}

namespace {

// The point at a Chebyshev distance along the segment, in double: only the line steps
// are single precision.
void Point_Along(int x1, int y1, int x2, int y2, int* x, int* y, double distance) {
    int length = Draw_Line_Length(x1, y1, x2, y2);
    // A segment of length 0 is its start point.
    if (length == 0) {
        *x = x1;
        *y = y1;
        return;
    }
    *x = int(double(x1) + double(int64_t(x2) - x1) * distance / double(length));
    *y = int(double(y1) + double(int64_t(y2) - y1) * distance / double(length));
}

} // namespace

void Draw_Line_Point_At(int x1, int y1, int x2, int y2, int* x, int* y, float distance) {
    Point_Along(x1, y1, x2, y2, x, y, distance);
}

void Draw_Line_Point_Percent(int x1, int y1, int x2, int y2, int* x, int* y, float percent) {
    double distance = double(Draw_Line_Length(x1, y1, x2, y2)) * percent * 0.01;
    Point_Along(x1, y1, x2, y2, x, y, distance);
}

void Draw_Cross(int x, int y, uint32_t colour, uint32_t* frame) {
    Draw_Line(x - 3, y, x - 1, y, colour, frame);
    Draw_Line(x + 3, y, x + 1, y, colour, frame);
    Draw_Line(x, y - 3, x, y - 1, colour, frame);
    Draw_Line(x, y + 3, x, y + 1, colour, frame);
}
