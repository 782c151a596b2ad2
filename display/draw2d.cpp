#include "display/draw2d.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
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
// the conversion, which a position far off the target would overflow). A position of the
// line is a float, held exactly in a double.
void Plot(double px, double py, uint32_t colour, uint32_t* frame) {
    if (px > -1.0 && px < double(float(nDrawWidth)) && py > -1.0 && py < double(float(nDrawHeight)))
        frame[int64_t(py) * nDrawWidth + int64_t(px)] = colour;
}

// A stretch of a line coordinate's walk in which every float step adds the same amount.
struct Run {
    int64_t steps;
    double d;
};
constexpr int64_t kForever = INT64_MAX;

// How many steps from p each add exactly what the first adds. Within one binade (and one
// sign) every float is a multiple of the same ulp, so p + s rounds to p plus a fixed
// multiple of it: fixed once p is even where the sum falls half way, which the second
// step shows. Near the binade's ends, and where a step spans it, the steps go one by one.
Run Even_Run(float p, float s) {
    const float q = p + s;
    if (q == p) return {kForever, 0.0}; // it never moves again
    const double d = double(q) - double(p);
    const float q2 = q + s;
    if (double(q2) - double(q) != d || !(std::fabs(p) >= FLT_MIN)) return {1, d};
    int e = 0;
    std::frexp(p, &e); // |p| lies in [2^(e-1), 2^e)
    const double a = std::fabs(double(p)), step = std::fabs(double(s));
    // Every sum p + i d + s keeps to the binade for i up to room / |d|.
    const double room =
        (p > 0) == (s > 0) ? std::ldexp(1.0, e) - a - step : a - std::ldexp(1.0, e - 1) - step;
    // Two steps short of the end, against the rounding of the quotient.
    const double last = std::floor(room / std::fabs(d)) - 2;
    if (!(last >= 1)) return {1, d};
    return {int64_t(last) + 1, d};
}

// The first and last of the steps 1..steps at which p + i d lies strictly between lo and
// hi, give or take one: the caller tests each pixel again.
void Steps_Between(double p, double d, double lo, double hi, int64_t steps, int64_t* first,
                   int64_t* last) {
    if (d == 0) {
        if (!(p > lo && p < hi)) *last = 0;
        return;
    }
    double a = (lo - p) / d, b = (hi - p) / d;
    if (d < 0) std::swap(a, b);
    const double limit = double(steps);
    *first = std::max(*first, int64_t(std::clamp(std::floor(a), 0.0, limit + 1)));
    *last = std::min(*last, int64_t(std::clamp(std::ceil(b), 0.0, limit)));
}

// The pixels of steps 1..steps of a stretch whose positions move by dx and dy a step.
void Plot_Run(double px, double py, double dx, double dy, int64_t steps, uint32_t colour,
              uint32_t* frame) {
    if (dx == 0 && dy == 0) { // one pixel all the way
        Plot(px, py, colour, frame);
        return;
    }
    int64_t first = 1, last = steps;
    Steps_Between(px, dx, -1.0, double(float(nDrawWidth)), steps, &first, &last);
    Steps_Between(py, dy, -1.0, double(float(nDrawHeight)), steps, &first, &last);
    for (int64_t i = std::max<int64_t>(first, 1); i <= last; i++)
        Plot(px + double(i) * dx, py + double(i) * dy, colour, frame);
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

// The float walk of the line, step for step, so that every pixel lands where the walk puts
// it. A line much longer than the target is taken a stretch at a time and plotted only
// where a stretch crosses the target: one from far off costs no more than one across it.
void Draw_Line(int x1, int y1, int x2, int y2, uint32_t colour, uint32_t* frame) {
    if (!frame) return;
    int n = Draw_Line_Length(x1, y1, x2, y2);
    if (n <= 0) return;
    float stepx = Delta(x1, x2) / float(n), stepy = Delta(y1, y2) / float(n);
    float px = float(x1), py = float(y1);
    const bool by_stretches = n > 4 * (int64_t(nDrawWidth) + nDrawHeight);
    for (int64_t k = 0; k < n;) {
        if (by_stretches) {
            const Run rx = Even_Run(px, stepx), ry = Even_Run(py, stepy);
            const int64_t steps = std::min({rx.steps, ry.steps, n - k});
            if (steps >= 2) {
                Plot_Run(px, py, rx.d, ry.d, steps, colour, frame);
                // Exact: the stretch keeps to the floats of one binade.
                px = float(double(px) + double(steps) * rx.d);
                py = float(double(py) + double(steps) * ry.d);
                k += steps;
                continue;
            }
        }
        px += stepx;
        py += stepy;
        Plot(px, py, colour, frame);
        k++;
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
