// Spans of any range and any values (NaN, infinities, huge numbers), inserted into the
// rows of a small screen whose pool may be capped, queried and drawn point-sampled and
// filtered, plain and offset-mapped. Every row must stay sorted and non-overlapping
// after every insertion, the queries must agree, and nothing may be undefined.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "images/texture.h"
#include "models/model.h"
#include "render/raster.h"
#include "render/sbuffer.h"
#include "render/sbuffer_testing.h"
#include "render/span_draw.h"

namespace {

constexpr int W = 64, H = 4;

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
            const int n = (8 >> l) * (8 >> l);
            uint16_t* texels = (uint16_t*)malloc((size_t)n * sizeof(uint16_t));
            for (int i = 0; i < n; i++) texels[i] = (uint16_t)(i % 4);
            t->pFrames[0].pLevels[l] = texels;
        }
        Texture_Calc_Level_Masks(t);
        bump = plain;
        bump.nType = 3;
        bump.pOffsetMap = (int*)malloc(65536 * sizeof(int));
        for (int i = 0; i < 65536; i++) bump.pOffsetMap[i] = (int)((uint32_t)i * 2654435761u);
    }
};

Fuzz_Texture& Textures() {
    static Fuzz_Texture t;
    return t;
}

bool Row_Ok(const Span_Line& line) {
    int count = 0;
    const Span* prev = nullptr;
    for (const Span* s = line.pFirst; s; prev = s, s = s->pNext) {
        if (s->pPrev != prev || ++count > line.nNodes) return false;
    }
    if (count != line.nNodes || line.pLast != prev || line.nUsed < 0 || line.nUsed > count)
        return false;
    const Span* s = line.pFirst;
    for (int i = 0; i < line.nUsed; i++, s = s->pNext) {
        if (s->nXStart >= s->nXEnd) return false;
        if (i + 1 < line.nUsed && s->nXEnd > s->pNext->nXStart) return false;
    }
    return true;
}

// The live spans of two rows hold the same x ranges and values.
bool Same_Live(const Span_Line& a, const Span_Line& b) {
    if (a.nUsed != b.nUsed) return false;
    const Span* s = a.pFirst;
    const Span* t = b.pFirst;
    constexpr size_t kValues = offsetof(Span, nXStart);
    for (int i = 0; i < a.nUsed; i++, s = s->pNext, t = t->pNext)
        if (memcmp((const char*)s + kValues, (const char*)t + kValues, sizeof(Span) - kValues))
            return false;
    return true;
}

float Float_At(const uint8_t* p) {
    float f;
    memcpy(&f, p, sizeof f);
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kRecord = 20;
    if (size < 2 || size > 2 + 400 * kRecord) return 0;
    Fuzz_Texture& tex = Textures();
    const bool capped = !(data[0] & 4);
    Span_Pool_Set_Grow_Limit(capped ? data[0] & 3 : -1);
    if (!Raster_Init(W, H, data[1])) return 0;
    // Lines of their own, which walk from their first node, must end as the screen's
    // rows (which walk from where their last insertion landed) whenever no node runs out.
    Span_Line own[H] = {};
    if (!capped)
        for (Span_Line& l : own)
            if (!Span_Pool_Alloc_Chain(20, &l)) abort();
    data += 2;
    size -= 2;
    for (; size >= kRecord; data += kRecord, size -= kRecord) {
        const int row = data[0] % H;
        int16_t xs;
        memcpy(&xs, data + 1, sizeof xs);
        Span s{};
        s.nXStart = xs;
        s.nXEnd = xs + 1 + data[3];
        s.fInvZ0 = Float_At(data + 4);
        s.fInvZDx = Float_At(data + 8);
        s.fUZ0 = s.fSZ0 = Float_At(data + 12);
        s.fUZDx = s.fVZDx = s.fSZDx = Float_At(data + 16);
        s.fVZ0 = s.fTZ0 = s.fUZ0 * 0.5f;
        s.fRZ0 = s.fGZ0 = s.fBZ0 = s.fInvZ0 * (float)data[0];
        s.fRZDx = s.fTZDx = s.fInvZDx * 3.0f;
        s.nMipLevel = data[0] >> 7;
        s.pMaterial = data[0] & 64 ? &tex.bump : &tex.plain;
        Span t = s, c = s;
        const int visible = SBuffer_Is_Visible(&t, &pSBuffer[row]);
        const int count = SBuffer_Count_Visible(&c, &pSBuffer[row]);
        if (visible != (count > 0)) abort();
        Span o = s;
        SBuffer_Add_Span(&s, &pSBuffer[row]);
        if (!Row_Ok(pSBuffer[row])) abort();
        if (!capped) {
            SBuffer_Add_Span(&o, &own[row]);
            if (!Same_Live(pSBuffer[row], own[row])) abort();
        }
    }
    std::vector<uint32_t> frame(W * H);
    SBuffer_Flush(frame.data());
    Raster_Set_GFX_Level(0);
    SBuffer_Flush(frame.data());
    Raster_Free();
    return 0;
}
