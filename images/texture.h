// Texture records: paletted, mip-mapped textures with frames of animation. Every texel
// is a 16-bit index into the palette of shade ramps. A texture hangs off the Material
// whose pTexture received it; the operations that build one reach it through that
// material. Everything is malloc/calloc/free.
#pragma once

#include "models/model.h"

#include <cstdint>

// One palette colour at 16 brightness steps: entry k is k/16 of the colour per channel,
// truncated. Entry 15 is the reference colour.
struct Shade_Ramp {
    uint32_t entry[16]; // 0x00RRGGBB
};

static_assert(sizeof(Shade_Ramp) == 64, "a ramp is 16 colours");

struct Texture_Frame {
    uint16_t** pLevels; // nLevels texel arrays, level l of (nWidth >> l) x (nHeight >> l)
    int nDuration;      // milliseconds, 0 to 65535
    int nSwitchTime;    // clock value when the frame last became current
    int nNext;          // index of the following frame; the last frame's is 0
    // Null, or nLevels arrays beside pLevels: the colour of each texel's ramp (entry k is
    // k/16 of it per channel, truncated), so that a pixel reads a texel's ramp entry in
    // one read instead of two.
    uint32_t** pColours;
};

struct Texture {
    int nWidth;  // level 0
    int nHeight; // level 0
    int nLevels; // at least 1
    Texture_Frame* pFrames;
    Texture_Frame* pCurFrame;
    int nFrames;
    Shade_Ramp* pPalette;
    int nRamps;
    int* pMipMaskU;    // per level
    int* pMipMaskV;    // per level
    int* pMipMaskSize; // per level
    int* pMipShiftV;   // per level
    int nRampSpace;    // ramps pPalette has room for (0: exactly nRamps)
};

extern int nTexScreenWidth, nTexScreenHeight;
// Results of the last successful Texture_Calc_Masks.
extern int nMipMaskU, nMipMaskV, nMipMaskSize, nMipShiftV;

void Texture_Manager_Init(int width, int height);
// A new zeroed record, or null.
Texture* Texture_Create();
// Appends the ramp of a colour (0x00RRGGBB) to the material's texture; the index of the
// new ramp, or 0 when the palette cannot grow.
int Texture_Add_Ramp(uint32_t colour, Material* material);
// Masks and shift of a w x h level: 1 with the four globals set when both sides are
// powers of two from 1 to 1024, else 0.
int Texture_Calc_Masks(int w, int h);
// Allocates and fills the four per-level arrays of nLevels entries from nWidth and
// nHeight (all four 0 for a level whose sides cannot be addressed): 1, or 0 when out of
// memory. Arrays held before are freed.
int Texture_Calc_Level_Masks(Texture* texture);
// The ramp whose entry 15 is nearest the colour; of equally near ramps the lowest
// index. 0 for an empty palette.
uint16_t Texture_Nearest_Ramp(int blue, int green, int red, Material* material);
// The next smaller level of a w x h level: a new (w/2) x (h/2) array, or null when
// level is null, a side halves to 0 or memory runs out.
uint16_t* Texture_Half_Level(const uint16_t* level, int w, int h, Material* material);
// Builds every frame's pColours from its levels and the palette, once the texture is
// complete. A texture whose ramps are not all k/16 of a colour keeps none, and so does
// a frame where a texel has no ramp or memory runs out. The palette's existing ramps
// must not change afterwards.
void Texture_Build_Colours(Texture* texture);
// Frees the texture whole: level arrays, each frame's level table and colour tables, the
// frames, the palette, the four per-level arrays and the record. Accepts null and a
// texture half built (pLevels tables hold nLevels entries, null or owned).
void Texture_Free(Texture* texture);

// Index of the texel at 16.16 coordinates (u, v) of a level.
inline int Texture_Texel_Index(const Texture* texture, int level, int32_t u, int32_t v) {
    return ((v >> texture->pMipShiftV[level]) & texture->pMipMaskV[level]) +
           ((u >> 16) & texture->pMipMaskU[level]);
}
