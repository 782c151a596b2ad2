// Spans of any range and any values (NaN, infinities, huge numbers), inserted into the
// rows of a small screen whose pool may be capped, queried and drawn point-sampled and
// filtered, plain and offset-mapped. Every row must stay sorted and non-overlapping
// after every insertion, the queries must agree, and nothing may be undefined. The
// drawer runs the loop kind the first byte picks, and the plain loop, the reference, must
// draw the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/render/fuzz_texture.h"
#include "render/raster.h"
#include "render/sbuffer.h"
#include "render/sbuffer_testing.h"
#include "render/span_draw.h"
#include "render/span_testing.h"

namespace {

constexpr int W = 64, H = 4;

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

constexpr size_t kRecord = 20;

// The two frames the input's rows draw, at its detail level and at detail 0; empty when
// the raster cannot be made.
std::vector<uint32_t> Draw(const uint8_t* data, size_t size) {
    Fuzz_Texture& tex = Fuzz_Textures();
    const bool capped = !(data[0] & 4);
    Span_Pool_Set_Grow_Limit(capped ? data[0] & 3 : -1);
    if (!Raster_Init(W, H, data[1])) return {};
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
    std::vector<uint32_t> frames(2 * W * H);
    SBuffer_Flush(frames.data());
    Raster_Set_GFX_Level(0);
    SBuffer_Flush(frames.data() + W * H);
    Raster_Free();
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 2 + 400 * kRecord) return 0;
    // Bits 3 and up of the first byte pick the loop kind; a kind the machine lacks gives
    // the widest below it.
    int loop = (data[0] >> 3) % 3;
    while (!Span_Use_Loop(loop)) loop--;
    const std::vector<uint32_t> drawn = Draw(data, size);
    Span_Use_Loop(SPAN_LOOP_PLAIN);
    if (Draw(data, size) != drawn) abort();
    return 0;
}
