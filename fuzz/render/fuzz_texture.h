// The render targets' materials: one 8x8 texture of two levels and four ramps, plain
// and offset-mapped, built once and kept for the process.
#pragma once

#include "images/texture.h"
#include "models/model.h"

#include <cstdint>
#include <cstdlib>

// Builds one 8x8 texture with two levels and four ramps for the plain material. The bump material
// is a copy of it with type 3 and an offset map, so both materials point at the same Texture.
struct Fuzz_Texture {
    Material plain{}, bump{};
    Fuzz_Texture() {
        Texture* t = Texture_Create();
        plain.pTexture = t;
        t->nWidth = t->nHeight = 8;
        t->nLevels = 2;
        for (int r = 0; r < 4; r++) Texture_Add_Ramp(0x102030u * (uint32_t)(r + 1), &plain);
        t->nFrames = 1;
        t->pFrames = (Texture_Frame*)calloc(1, sizeof(Texture_Frame));
        t->pCurFrame = t->pFrames;
        t->pFrames[0].pLevels = (uint16_t**)calloc(2, sizeof(uint16_t*));
        for (int l = 0; l < 2; l++) {
            // Level l is (8 >> l) squared texels: 64 at level 0 and 16 at level 1.
            const int n = (8 >> l) * (8 >> l);
            uint16_t* texels = (uint16_t*)malloc((size_t)n * sizeof(uint16_t));
            // Taking i % 4 keeps every texel below the four ramps added above.
            for (int i = 0; i < n; i++) texels[i] = (uint16_t)(i % 4);
            t->pFrames[0].pLevels[l] = texels;
        }
        Texture_Calc_Level_Masks(t);
        // Copying the Material copies the pTexture pointer, so bump shares plain's texture rather
        // than owning a second one.
        bump = plain;
        bump.nType = 3;
        bump.pOffsetMap = (int*)malloc(65536 * sizeof(int));
        // The product wraps modulo 2^32, so the entries spread over the whole int range; i = 1
        // gives 2654435761, which becomes -1640531535 as an int.
        for (int i = 0; i < 65536; i++) bump.pOffsetMap[i] = (int)((uint32_t)i * 2654435761u);
    }
};

// A function-local static, so the materials are built on the first call only and never freed;
// every later call returns the same pair.
inline Fuzz_Texture& Fuzz_Textures() {
    static Fuzz_Texture t;
    return t;
}
