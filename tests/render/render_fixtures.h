// In-memory textures and spans for the renderer's tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "images/texture.h"
#include "models/model.h"
#include "render/span.h"

// A material with a one-frame texture of w x h texels at level 0 (and `levels` levels),
// whose texel (i, j) of every level holds ramp (i + j * w + level * 7) % ramps, each ramp
// of a different colour.
struct Test_Texture {
    Material material{};
    Texture* texture = nullptr;

    Test_Texture(int w, int h, int levels = 1, int ramps = 4096) {
        texture = Texture_Create();
        material.pTexture = texture;
        texture->nWidth = w;
        texture->nHeight = h;
        texture->nLevels = levels;
        for (int r = 0; r < ramps; r++) {
            const uint32_t c = (uint32_t)r * 2654435761u;
            Texture_Add_Ramp((c ^ (c >> 13)) & 0xFFFFFF, &material);
        }
        texture->nFrames = 1;
        texture->pFrames = (Texture_Frame*)calloc(1, sizeof(Texture_Frame));
        texture->pCurFrame = texture->pFrames;
        texture->pFrames[0].pLevels = (uint16_t**)calloc(levels, sizeof(uint16_t*));
        for (int l = 0; l < levels; l++) {
            const int lw = w >> l, lh = h >> l;
            uint16_t* texels = (uint16_t*)calloc((size_t)lw * lh, sizeof(uint16_t));
            for (int j = 0; j < lh; j++)
                for (int i = 0; i < lw; i++)
                    texels[i + j * lw] = (uint16_t)((i + j * w + l * 7) % ramps);
            texture->pFrames[0].pLevels[l] = texels;
        }
        Texture_Calc_Level_Masks(texture);
    }
    ~Test_Texture() {
        Texture_Free(texture);
        free(material.pOffsetMap);
    }
    Test_Texture(const Test_Texture&) = delete;
    Test_Texture& operator=(const Test_Texture&) = delete;

    int Width(int level = 0) const { return texture->nWidth >> level; }
    int Height(int level = 0) const { return texture->nHeight >> level; }
    uint16_t Texel(int level, int index) const { return texture->pCurFrame->pLevels[level][index]; }
    uint32_t Entry(int level, int index, int k) const {
        return texture->pPalette[Texel(level, index)].entry[k];
    }
    // Linear index of the texel that contains (u, v), u and v in texels, wrapping.
    int Index(int level, double u, double v) const {
        const int w = Width(level), h = Height(level);
        long i = (long)std::floor(u) % w, j = (long)std::floor(v) % h;
        if (i < 0) i += w;
        if (j < 0) j += h;
        return (int)(i + j * w);
    }
    void Fill(uint32_t colour) {
        texture->nRamps = 0;
        Texture_Add_Ramp(colour, &material);
        for (int l = 0; l < texture->nLevels; l++)
            for (int i = 0; i < Width(l) * Height(l); i++) texture->pCurFrame->pLevels[l][i] = 0;
    }
    int* Offset_Map(int value) {
        if (!material.pOffsetMap) material.pOffsetMap = (int*)malloc(65536 * sizeof(int));
        for (int i = 0; i < 65536; i++) material.pOffsetMap[i] = value;
        return material.pOffsetMap;
    }
};

inline uint32_t Lit(uint32_t c, int r, int g, int b) {
    return (((c >> 16 & 255) * r >> 8) << 16) | (((c >> 8 & 255) * g >> 8) << 8) |
           ((c & 255) * b >> 8);
}

// A span at constant 1/z: the attributes are their values (not over z) at x = 0 and
// their changes per pixel.
inline Span Flat_Span(Material* m, int xs, int xe, float u0, float du, float v0, float dv,
                      float light = 255.0f) {
    Span s{};
    s.fInvZ0 = 1.0f;
    s.fUZ0 = u0;
    s.fUZDx = du;
    s.fVZ0 = v0;
    s.fVZDx = dv;
    s.fRZ0 = s.fGZ0 = s.fBZ0 = light;
    s.nXStart = xs;
    s.nXEnd = xe;
    s.pMaterial = m;
    return s;
}
