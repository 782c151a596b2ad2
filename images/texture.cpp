/*
 * Builds and frees the shading data of textures: each palette ramp holds 16 darkening steps of one
 * colour; indexed texel levels are halved into smaller levels by averaging ramp colours; per-level
 * masks are worked out for power-of-two sizes; and every level can be expanded into 32-bit
 * colours. Texture_Calc_Masks returns its result through the nMip globals, which
 * Texture_Calc_Level_Masks copies out level by level. Texture_Build_Colours needs a palette built
 * by Texture_Add_Ramp, because it recovers each ramp's colour from the ramp's entries.
 */
#include "images/texture.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

int nTexScreenWidth, nTexScreenHeight;
// Written by each successful Texture_Calc_Masks, so they hold the masks of the last size that
// passed, whichever caller asked.
int nMipMaskU, nMipMaskV, nMipMaskSize, nMipShiftV;

void Texture_Manager_Init(int width, int height) {
    nTexScreenWidth = width;
    nTexScreenHeight = height;
}

namespace {

// Entry k of the ramp of a colour: k/16 of each channel, truncated. The colour tables
// hold a ramp's colour only where its entries follow this rule.
uint32_t Ramp_Entry(uint32_t colour, uint32_t k) {
    const uint32_t r = colour >> 16, g = (colour >> 8) & 255, b = colour & 255;
    // Example: colour 0x00FF8010 and k 8 give 0x007F4008; k 0 always gives 0.
    return ((((k * r) >> 4) & 255) << 16) | ((((k * g) >> 4) & 255) << 8) | (((k * b) >> 4) & 255);
}

} // namespace

Texture* Texture_Create() {
    // All fields start at 0 or null: no palette, ramps, frames or mask arrays.
    return (Texture*)calloc(1, sizeof(Texture));
}

int Texture_Add_Ramp(uint32_t colour, Material* material) {
    Texture* t = material ? material->pTexture : nullptr;
    // Returns 0 on failure, so 0 is also what the first ramp's success returns; the INT_MAX / 2
    // bound keeps n * 2 from overflowing.
    if (!t || t->nRamps < 0 || t->nRamps >= INT_MAX / 2) return 0;
    const int n = t->nRamps;
    if (n + 1 > t->nRampSpace) {
        // Grown by doubling: a palette of thousands of ramps is built one ramp a call.
        int space = n < 8 ? 8 : n * 2;
        Shade_Ramp* grown = (Shade_Ramp*)realloc(t->pPalette, (size_t)space * sizeof(Shade_Ramp));
        if (!grown) return 0;
        t->pPalette = grown;
        // pPalette is replaced only after realloc succeeds, so a failure leaves the palette as it
        // was.
        t->nRampSpace = space;
    }
    Shade_Ramp* ramp = &t->pPalette[n];
    for (uint32_t k = 0; k < 16; k++) ramp->entry[k] = Ramp_Entry(colour, k);
    t->nRamps = n + 1;
    return n;
}

int Texture_Calc_Masks(int w, int h) {
    bool wFound = false, hFound = false;
    int shift = 0;
    // Only powers of two from 1 to 1024 match; shift runs from 6 for 1024 up to 16 for 1, which is
    // 16 minus log2 of the width.
    for (int size = 1024, s = 6; size >= 1; size >>= 1, s++) {
        if (w == size) {
            wFound = true;
            shift = s;
        }
        if (h == size) hFound = true;
    }
    if (!wFound || !hFound) return 0;
    nMipMaskU = w - 1;
    // Example: w 64, h 32 give U 63, V 1984 (every row offset but the low bits), size 2047, shift
    // 10.
    nMipMaskV = w * h - w;
    nMipMaskSize = w * h - 1;
    nMipShiftV = shift;
    return 1;
}

int Texture_Calc_Level_Masks(Texture* texture) {
    if (!texture || texture->nLevels < 1) return 0;
    const size_t n = (size_t)texture->nLevels;
    // All four arrays are made before anything is replaced, so on a failed allocation the texture
    // keeps its old arrays.
    int* u = (int*)calloc(n, sizeof(int));
    int* v = (int*)calloc(n, sizeof(int));
    int* size = (int*)calloc(n, sizeof(int));
    int* shift = (int*)calloc(n, sizeof(int));
    if (!u || !v || !size || !shift) {
        free(u);
        free(v);
        free(size);
        free(shift);
        return 0;
    }
    for (size_t l = 0; l < n; l++) {
        // Level l is the base size shifted right l times; shifts of 31 and up are avoided, and a
        // level whose size is not a power of two keeps zeros from calloc.
        const int w = l < 31 ? texture->nWidth >> l : 0;
        const int h = l < 31 ? texture->nHeight >> l : 0;
        if (Texture_Calc_Masks(w, h)) {
            u[l] = nMipMaskU;
            v[l] = nMipMaskV;
            size[l] = nMipMaskSize;
            shift[l] = nMipShiftV;
        }
    }
    free(texture->pMipMaskU);
    free(texture->pMipMaskV);
    free(texture->pMipMaskSize);
    free(texture->pMipShiftV);
    texture->pMipMaskU = u;
    texture->pMipMaskV = v;
    texture->pMipMaskSize = size;
    texture->pMipShiftV = shift;
    return 1;
}

uint16_t Texture_Nearest_Ramp(int blue, int green, int red, Material* material) {
    const Texture* t = material ? material->pTexture : nullptr;
    if (!t || !t->pPalette) return 0;
    // Squared distances order the ramps as the distances do, and an exact match is a
    // squared distance of 0; the counter is an int so that large palettes are searched
    // to the end.
    double best = 65536.0 * 65536.0;
    int bestIndex = 0;
    for (int i = 0; i < t->nRamps; i++) {
        // Entry 15 is 15/16 of the ramp's colour, the brightest step held.
        const uint32_t c = t->pPalette[i].entry[15];
        const double dr = (double)red - (double)(c >> 16);
        const double dg = (double)green - (double)((c >> 8) & 255);
        const double db = (double)blue - (double)(c & 255);
        const double d = dr * dr + dg * dg + db * db;
        if (d < best) {
            best = d;
            bestIndex = i;
            if (d == 0.0) return (uint16_t)i;
        }
    }
    return (uint16_t)bestIndex;
}

uint16_t* Texture_Half_Level(const uint16_t* level, int w, int h, Material* material) {
    // Odd sizes drop the last column or row; a side under 2 gives null. The caller frees the
    // result.
    if (!level || w / 2 <= 0 || h / 2 <= 0) return nullptr;
    const Texture* t = material ? material->pTexture : nullptr;
    const int hw = w / 2, hh = h / 2;
    uint16_t* out = (uint16_t*)malloc((size_t)hw * (size_t)hh * sizeof(uint16_t));
    if (!out) return nullptr;
    const int nRamps = t && t->pPalette ? t->nRamps : 0;
    // The search depends only on the averaged colour: remember each one's answer.
    std::unordered_map<uint32_t, uint16_t> nearest;
    auto colour = [&](uint16_t texel) -> uint32_t {
        // A texel outside the palette counts as black.
        return texel < nRamps ? t->pPalette[texel].entry[15] : 0u;
    };
    for (int j = 0; j < hh; j++) {
        for (int i = 0; i < hw; i++) {
            const size_t at = (size_t)2 * i + (size_t)2 * j * (size_t)w;
            const uint32_t c[4] = {colour(level[at]), colour(level[at + 1]), colour(level[at + w]),
                                   colour(level[at + w + 1])};
            uint32_t r = 0, g = 0, b = 0;
            for (uint32_t x : c) {
                r += x >> 16;
                g += (x >> 8) & 255;
                b += x & 255;
            }
            // Truncating average of the 2x2 block, e.g. reds 10, 11, 11, 11 give 10.
            r /= 4;
            g /= 4;
            b /= 4;
            const uint32_t key = (r << 16) | (g << 8) | b;
            auto found = nearest.find(key);
            uint16_t index;
            if (found != nearest.end()) {
                index = found->second;
            } else {
                index = Texture_Nearest_Ramp((int)b, (int)g, (int)r, material);
                nearest.emplace(key, index);
            }
            out[(size_t)i + (size_t)j * hw] = index;
        }
    }
    return out;
}

namespace {

void Free_Colours(Texture_Frame* frame, int levels) {
    if (!frame->pColours) return;
    for (int l = 0; l < levels; l++) free(frame->pColours[l]);
    free(frame->pColours);
    frame->pColours = nullptr;
}

// The colour whose ramp this is. Entry 8 holds half of each channel, so a channel is
// one of two values: the least of the eight candidates that gives all 16 entries.
bool Ramp_Colour(const Shade_Ramp& ramp, uint32_t* colour) {
    // Half of a channel is at most 127, and a ramp has no fourth byte.
    if (ramp.entry[8] & 0xFF808080) return false;
    // Entry 8 is c >> 1 per channel, so each channel is 2e or 2e + 1; with 0x00402010 the
    // candidates run 0x00804020 to 0x00814121, tried in increasing order.
    const uint32_t low = ramp.entry[8] << 1; // each channel's even candidate
    for (uint32_t odd = 0; odd < 8; odd++) {
        const uint32_t c = low | (odd & 4 ? 0x10000 : 0) | (odd & 2 ? 0x100 : 0) | (odd & 1);
        bool all = true;
        // Both candidates can give the same ramp (channel 0 and 1 both give all zeros), so the
        // first, least one is kept.
        for (uint32_t k = 0; k < 16 && all; k++) all = ramp.entry[k] == Ramp_Entry(c, k);
        if (all) {
            *colour = c;
            return true;
        }
    }
    return false;
}

bool Fill_Colours(const uint16_t* texels, size_t n, const std::vector<uint32_t>& ramps,
                  uint32_t* out) {
    for (size_t i = 0; i < n; i++) {
        // An index past the palette fails the whole level.
        if (texels[i] >= ramps.size()) return false;
        out[i] = ramps[texels[i]];
    }
    return true;
}

} // namespace

void Texture_Build_Colours(Texture* texture) {
    if (!texture || !texture->pFrames || !texture->pPalette || texture->nLevels < 1 ||
        texture->nRamps < 1)
        return;
    // Old tables go first, so a texture whose ramps cannot all be recovered ends with no colour
    // tables at all.
    for (int f = 0; f < texture->nFrames; f++) Free_Colours(&texture->pFrames[f], texture->nLevels);
    std::vector<uint32_t> ramps((size_t)texture->nRamps);
    for (size_t r = 0; r < ramps.size(); r++)
        if (!Ramp_Colour(texture->pPalette[r], &ramps[r])) return;
    for (int f = 0; f < texture->nFrames; f++) {
        Texture_Frame* frame = &texture->pFrames[f];
        if (!frame->pLevels) continue;
        frame->pColours = (uint32_t**)calloc((size_t)texture->nLevels, sizeof(uint32_t*));
        if (!frame->pColours) continue;
        for (int l = 0; l < texture->nLevels; l++) {
            const size_t n = (size_t)(texture->nWidth >> l) * (size_t)(texture->nHeight >> l);
            uint32_t* out =
                frame->pLevels[l] && n ? (uint32_t*)malloc(n * sizeof(uint32_t)) : nullptr;
            frame->pColours[l] = out;
            // The failed pointer is already stored, and later entries are null from calloc, so
            // Free_Colours frees exactly what was made; only this frame loses its tables, the
            // others still get theirs.
            if (!out || !Fill_Colours(frame->pLevels[l], n, ramps, out)) {
                Free_Colours(frame, texture->nLevels);
                break;
            }
        }
    }
}

void Texture_Free(Texture* texture) {
    if (!texture) return;
    if (texture->pFrames) {
        for (int f = 0; f < texture->nFrames; f++) {
            // Colour tables and levels are freed using nLevels, so it must still match the arrays
            // each frame was given.
            Free_Colours(&texture->pFrames[f], texture->nLevels);
            uint16_t** levels = texture->pFrames[f].pLevels;
            if (!levels) continue;
            for (int l = 0; l < texture->nLevels; l++) free(levels[l]);
            free(levels);
        }
    }
    free(texture->pFrames);
    free(texture->pPalette);
    free(texture->pMipMaskU);
    free(texture->pMipMaskV);
    free(texture->pMipMaskSize);
    free(texture->pMipShiftV);
    free(texture);
}
