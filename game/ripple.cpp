#include "game/ripple.h"

#include <cstdlib>

namespace {

// The field works in 32-bit arithmetic that wraps; unsigned sums keep that defined.
int Wrap(uint32_t v) {
    return int(v);
}

int Interior_Mean(const int* values, const Ripple_Field* f) {
    const int w = f->nWidth;
    int64_t sum = 0;
    for (int y = 1; y < f->nHeight - 1; y++) {
        const int* row = values + int64_t(y) * w;
        for (int x = 1; x < w - 1; x++) sum += row[x];
    }
    return int(sum / (int64_t(w - 2) * (f->nHeight - 2)));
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
    return (value >> 16) + ((value >> 15) & 1);
}

void Ripple_Step(Ripple_Field* f) {
    const int w = f->nWidth, h = f->nHeight;
    int* H = f->pHeights;
    int* V = f->pVelocities;
    const uint32_t mean_v = uint32_t(f->nMeanVelocity);
    for (int y = 1; y < h - 1; y++) {
        for (int x = 1; x < w - 1; x++) {
            const int64_t i = int64_t(y) * w + x;
            const int v = V[i];
            const int around = Wrap(uint32_t(H[i - w]) + uint32_t(H[i + w]) + uint32_t(H[i + 1]) +
                                    uint32_t(H[i - 1]));
            V[i] = Wrap(uint32_t(around / 4) - uint32_t(v / 64) - uint32_t(H[i]) - mean_v +
                        uint32_t(v));
        }
    }
    f->nMeanVelocity = Interior_Mean(V, f);

    const uint32_t mean_h = uint32_t(f->nMeanHeight);
    for (int y = 1; y < h - 1; y++) {
        int* row = H + int64_t(y) * w;
        const int* vel = V + int64_t(y) * w;
        for (int x = 1; x < w - 1; x++) row[x] = Wrap(uint32_t(row[x]) + uint32_t(vel[x]) - mean_h);
        row[0] = row[1];
        row[w - 1] = row[w - 2];
    }
    f->nMeanHeight = Interior_Mean(H, f);

    int* last = H + int64_t(h - 1) * w;
    const int* before_last = H + int64_t(h - 2) * w;
    for (int x = 0; x < w; x++) {
        H[x] = H[w + x];
        last[x] = before_last[x];
    }
    const int64_t cells = int64_t(w) * h;
    for (int64_t i = 0; i < cells; i++) f->pMap[i] = uint8_t(Ripple_Round(H[i]));
}

void Ripple_Drop(Ripple_Field* f, int column, int row, int d1, int d2, int d3, int d4) {
    if (column < 3 || column > f->nWidth - 4 || row < 3 || row > f->nHeight - 4) return;
    // Ring of each cell of the 7 x 7 block: 0 untouched, 1 to 4 for d1 to d4.
    static const uint8_t kRing[7][7] = {
        {0, 0, 1, 1, 1, 0, 0}, {0, 1, 2, 2, 2, 1, 0}, {1, 2, 3, 4, 3, 2, 1}, {1, 2, 4, 4, 4, 2, 1},
        {1, 2, 3, 4, 3, 2, 1}, {0, 1, 2, 2, 2, 1, 0}, {0, 0, 1, 1, 1, 0, 0},
    };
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
            m[i] = uint8_t((m[i - w] + m[i + w] + m[i - 1] + m[i + 1]) / 4);
        }
    }
}
