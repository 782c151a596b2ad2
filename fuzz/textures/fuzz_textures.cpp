// Feeds any bytes to the ".atx" reader (QV_FUZZ_ATX) or the ".pic" reader through a
// file of this process's own.
#include "fuzz/fuzz_file.h"
#include "images/texture.h"
#include "images/texture_files.h"
#include "models/model.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = Fuzz_File_Name("texture");
    if (!Fuzz_Write_File(path, data, size)) return 0;
    Material material{};
#ifdef QV_FUZZ_ATX
    int ok = Texture_Load_ATX(path.c_str(), &material);
#else
    int ok = Texture_Load_PIC(path.c_str(), &material);
#endif
    if (ok != (material.pTexture != nullptr)) __builtin_trap();
    if (ok) {
        // Every texel the drawers may read must name a ramp.
        const Texture* t = material.pTexture;
        for (int fr = 0; fr < t->nFrames; fr++)
            for (int l = 0; l < t->nLevels; l++) {
                size_t n = size_t(t->nWidth >> l) * size_t(t->nHeight >> l);
                if (n == 0) __builtin_trap();
                for (size_t i = 0; i < n; i++)
                    if (t->pFrames[fr].pLevels[l][i] >= t->nRamps) __builtin_trap();
                // A colour table, where there is one, gives every entry of each texel's
                // ramp: entry k is k/16 of each channel, truncated.
                const uint32_t* colours =
                    t->pFrames[fr].pColours ? t->pFrames[fr].pColours[l] : nullptr;
                for (size_t i = 0; colours && i < n; i++) {
                    const uint32_t c = colours[i];
                    const Shade_Ramp& ramp = t->pPalette[t->pFrames[fr].pLevels[l][i]];
                    for (uint32_t k = 0; k < 16; k++) {
                        uint32_t want = (k * (c >> 16) >> 4 & 255) << 16 |
                                        (k * (c >> 8 & 255) >> 4 & 255) << 8 |
                                        (k * (c & 255) >> 4 & 255);
                        if (ramp.entry[k] != want) __builtin_trap();
                    }
                }
            }
    }
    Texture_Free(material.pTexture);
    return 0;
}
