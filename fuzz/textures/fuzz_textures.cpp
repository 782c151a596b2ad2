// Feeds any bytes to the ".atx" reader (QV_FUZZ_ATX) or the ".pic" reader through a
// file of this process's own.
#include "images/texture.h"
#include "images/texture_files.h"
#include "models/model.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/qv-fuzz-texture-" + std::to_string(getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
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
            }
    }
    Texture_Free(material.pTexture);
    return 0;
}
