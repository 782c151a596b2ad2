/*
 * Runs a damped integer wave over a grid of 16.16 heights and velocities. A step first updates
 * every interior velocity from the four neighbouring heights. It then adds the velocities to the
 * heights, copies the border from the cells just inside, and rewrites the byte map. The means
 * measured in one step are subtracted in the next. Drop and Smooth work between steps, on the
 * heights and on the map.
 */
#include "game/ripple.h"

#include <cstdlib>

namespace {

// The field works in 32-bit arithmetic that wraps; unsigned sums keep that defined.
int Wrap(uint32_t v) {
    return int(v);
}

// The exact sum of a row's interior cells.
int64_t Row_Sum(const int* row, int w) {
    int64_t sum = 0;
    for (int x = 1; x < w - 1; x++) sum += row[x];
    return sum;
}

} // namespace

Ripple_Field* Ripple_Create(int width, int height) {
    if (width < 3 || height < 3) return nullptr;
    const int64_t cells = int64_t(width) * height;
    if (cells > (int64_t(1) << 28)) return nullptr;
    Ripple_Field* f = (Ripple_Field*)calloc(1, sizeof(Ripple_Field));
    if (!f) return nullptr;
    f->nWidth = width;
    f->nHeight = height;
    f->pHeights = (int*)calloc(size_t(cells), sizeof(int));
    f->pVelocities = (int*)calloc(size_t(cells), sizeof(int));
    f->pMap = (uint8_t*)calloc(size_t(cells), 1);
    // The record was zeroed by calloc, so Ripple_Free can release whichever arrays were made and
    // skip the null ones.
    if (!f->pHeights || !f->pVelocities || !f->pMap) {
        Ripple_Free(f);
        return nullptr;
    }
    return f;
}

void Ripple_Free(Ripple_Field* field) {
    if (!field) return;
    free(field->pHeights);
    free(field->pVelocities);
    free(field->pMap);
    free(field);
}

int Ripple_Round(int value) {
    // The shift gives the floor, and bit 15 adds one when the fraction is at least a half: 0x18000
    // (1.5) gives 1 + 1 = 2, and -0x8000 (-0.5) gives -1 + 1 = 0.
    return (value >> 16) + ((value >> 15) & 1);
}

void Ripple_Step(Ripple_Field* f) {
    const int w = f->nWidth, h = f->nHeight;
    int* __restrict H = f->pHeights;
    int* __restrict V = f->pVelocities;
    // Both sides are 3 or more, so this is at least 1 and the means below never divide by zero.
    const int64_t interior = int64_t(w - 2) * (h - 2);

    // Heights are only read here, so the order of the cells does not matter.
    const uint32_t mean_v = uint32_t(f->nMeanVelocity);
    int64_t sum = 0;
    for (int y = 1; y < h - 1; y++) {
        const int* __restrict up = H + int64_t(y - 1) * w;
        const int* __restrict row = up + w;
        const int* __restrict down = row + w;
        int* __restrict vel = V + int64_t(y) * w;
        for (int x = 1; x < w - 1; x++) {
            const int v = vel[x];
            const int around = Wrap(uint32_t(up[x]) + uint32_t(down[x]) + uint32_t(row[x + 1]) +
                                    uint32_t(row[x - 1]));
            // The velocity moves toward the mean of the four neighbouring heights less the cell's
            // own height. It loses a 64th of itself and drops the previous mean velocity. The
            // divisions truncate toward zero before the wrapping sums.
            vel[x] = Wrap(uint32_t(around / 4) - uint32_t(v / 64) - uint32_t(row[x]) - mean_v +
                          uint32_t(v));
        }
        sum += Row_Sum(vel, w);
    }
    f->nMeanVelocity = int(sum / interior);

    const uint32_t mean_h = uint32_t(f->nMeanHeight);
    sum = 0;
    for (int y = 1; y < h - 1; y++) {
        int* __restrict row = H + int64_t(y) * w;
        const int* __restrict vel = V + int64_t(y) * w;
        for (int x = 1; x < w - 1; x++) row[x] = Wrap(uint32_t(row[x]) + uint32_t(vel[x]) - mean_h);
        sum += Row_Sum(row, w);
        // The side columns copy their inner neighbours after the row is summed, so they never
        // count toward the mean.
        row[0] = row[1];
        row[w - 1] = row[w - 2];
    }
    f->nMeanHeight = int(sum / interior);

    int* last = H + int64_t(h - 1) * w;
    const int* before_last = H + int64_t(h - 2) * w;
    for (int x = 0; x < w; x++) {
        H[x] = H[w + x];
        last[x] = before_last[x];
    }
    const int64_t cells = int64_t(w) * h;
    uint8_t* __restrict map = f->pMap;
    // Each byte holds the low eight bits of the rounded height: a height of -1.0 (0xFFFF0000)
    // rounds to -1 and gives 255.
    for (int64_t i = 0; i < cells; i++) map[i] = uint8_t(Ripple_Round(H[i]));
}

void Ripple_Drop(Ripple_Field* f, int column, int row, int d1, int d2, int d3, int d4) {
    if (column < 3 || column > f->nWidth - 4 || row < 3 || row > f->nHeight - 4) return;
    // Ring of each cell of the 7 x 7 block: 0 untouched, 1 to 4 for d1 to d4.
    static const uint8_t kRing[7][7] = {
        {0, 0, 1, 1, 1, 0, 0}, {0, 1, 2, 2, 2, 1, 0}, {1, 2, 3, 4, 3, 2, 1}, {1, 2, 4, 4, 4, 2, 1},
        {1, 2, 3, 4, 3, 2, 1}, {0, 1, 2, 2, 2, 1, 0}, {0, 0, 1, 1, 1, 0, 0},
    };
    // Whole units are shifted into 16.16: d4 = 2 lowers the five centre cells by 0x20000.
    const uint32_t depth[5] = {0, uint32_t(d1) << 16, uint32_t(d2) << 16, uint32_t(d3) << 16,
                               uint32_t(d4) << 16};
    for (int dy = -3; dy <= 3; dy++) {
        int* line = f->pHeights + int64_t(row + dy) * f->nWidth + column;
        for (int dx = -3; dx <= 3; dx++) {
            const int ring = kRing[dy + 3][dx + 3];
            if (ring) line[dx] = Wrap(uint32_t(line[dx]) - depth[ring]);
        }
    }
}

void Ripple_Smooth(Ripple_Field* f) {
    const int w = f->nWidth;
    uint8_t* m = f->pMap;
    for (int y = 1; y < f->nHeight - 1; y++) {
        for (int x = 1; x < w - 1; x++) {
            const int64_t i = int64_t(y) * w + x;
            // The up and left neighbours were already rewritten in this pass, so each cell
            // averages two smoothed and two unsmoothed bytes. The sum is at most 1020, so the
            // quotient fits a byte.
            m[i] = uint8_t((m[i - w] + m[i + w] + m[i - 1] + m[i + 1]) / 4);
        }
    }
}
