/*
 * Reference depth pipeline. ZBuffer_Begin resets every pixel's 1/z to minus infinity and its owner
 * to -1, then installs Catch as the raster span sink. Catch keeps each span and its row, and
 * claims each pixel where that span is strictly nearer. ZBuffer_End removes the sink, then draws
 * each maximal run of same-owner pixels as a copy of the owning span clipped to the run.
 */
#include "benchmarks/reference/zbuffer.h"

#include "render/sbuffer.h"
#include "render/scan_testing.h"
#include "render/span_draw.h"

#include <cstddef>
#include <limits>

namespace {

void Catch(Span* span, int y, void* user) {
    ZBuffer_Frame* z = static_cast<ZBuffer_Frame*>(user);
    // Taken before the push, so it is the span's index in spans, which owner stores.
    int32_t index = int32_t(z->spans.size());
    z->spans.push_back(*span);
    z->rows.push_back(y);
    // Clipped to 0..nWidth, so off-screen parts touch no buffer.
    int x0 = span->nXStart < 0 ? 0 : span->nXStart;
    int x1 = span->nXEnd > z->nWidth ? z->nWidth : span->nXEnd;
    float* depth = &z->invz[size_t(y) * size_t(z->nWidth)];
    int32_t* owner = &z->owner[size_t(y) * size_t(z->nWidth)];
    double z0 = span->fInvZ0, dz = span->fInvZDx;
    for (int x = x0; x < x1; x++) {
        // At the pixel centre, strictly nearer: on a tie what is there stays.
        float d = float(z0 + (x + 0.5) * dz);
        if (d > depth[x]) {
            depth[x] = d;
            owner[x] = index;
        }
    }
}

void Count(Span* span, int y, void* user) {
    ++*static_cast<long*>(user);
    SBuffer_Add_Span(span, &pSBuffer[y]);
}

} // namespace

void ZBuffer_Begin(ZBuffer_Frame* z, int width, int height) {
    z->nWidth = width;
    z->nHeight = height;
    z->invz.assign(size_t(width) * size_t(height), -std::numeric_limits<float>::infinity());
    z->owner.assign(size_t(width) * size_t(height), -1);
    z->spans.clear();
    z->rows.clear();
    Raster_Set_Span_Sink(&Catch, z);
}

void ZBuffer_End(ZBuffer_Frame* z, uint32_t* frame) {
    Raster_Set_Span_Sink(nullptr, nullptr);
    for (int y = 0; y < z->nHeight; y++) {
        const int32_t* owner = &z->owner[size_t(y) * size_t(z->nWidth)];
        uint32_t* row = frame + size_t(y) * size_t(z->nWidth);
        for (int x = 0; x < z->nWidth;) {
            int end = x + 1;
            while (end < z->nWidth && owner[end] == owner[x]) end++;
            if (owner[x] >= 0) {
                // The copy keeps the span's gradients and only narrows its extent, so the pixels
                // match a full draw of that span.
                Span run = z->spans[size_t(owner[x])];
                run.nXStart = x;
                run.nXEnd = end;
                Span_Draw(&run, row);
            }
            x = end;
        }
    }
}

void SBuffer_Count_Spans(long* counter) {
    if (counter)
        Raster_Set_Span_Sink(&Count, counter);
    else
        Raster_Set_Span_Sink(nullptr, nullptr);
}

std::vector<Final_Span> Final_Spans(int height) {
    std::vector<Final_Span> out;
    for (int y = 0; y < height; y++) {
        const Span* s = pSBuffer[y].pFirst;
        // Follows nUsed links from pFirst, so only the row's live spans are listed.
        for (int i = 0; i < pSBuffer[y].nUsed; i++, s = s->pNext) out.push_back({y, *s});
    }
    return out;
}
