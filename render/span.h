// One span of one screen row, and the header of a row's chain of spans.
#pragma once

#include <cstddef>

struct Material;

// A span is at the same time a node of its row's chain. Every value is stored at screen
// x = 0 (value at x = field + x * gradient), so cutting a span changes only its x range.
struct Span {
    Span* pPrev; // previous node of the chain, null at the first
    Span* pNext; // next node of the chain, null at the last
    // What a walk along the chain reads sits next to the links, in the node's first 32
    // bytes: the x range and the 1/z line.
    int nXStart;   // first pixel
    int nXEnd;     // first pixel after the span
    float fInvZDx; // per-pixel change of 1/z
    float fInvZ0;  // 1/z at x = 0; larger is nearer
    float fUZ0;    // u/z, u in texels of the span's mip level
    float fVZ0;    // v/z
    float fRZ0;    // red light over z (0..255 scale); the one light of material type 3
    float fGZ0;
    float fBZ0;
    float fUZDx; // per-pixel changes
    float fVZDx;
    float fRZDx;
    float fGZDx;
    float fBZDx;
    float fSZ0; // offset-map s/z, t/z and their changes (material type 3 only)
    float fTZ0;
    float fSZDx;
    float fTZDx;
    int nMipLevel;
    Material* pMaterial;
};

// The vector code reads and writes runs of neighbouring fields (render/record_lanes.h):
// declared in this order, the eleven floats from fInvZ0 to fBZDx lie in a row, and within
// it u, v, r, g, b at x = 0 and their changes.
static_assert(offsetof(Span, fBZDx) == offsetof(Span, fInvZ0) + 10 * sizeof(float));
static_assert(offsetof(Span, fGZ0) - offsetof(Span, fUZ0) == 3 * sizeof(float));
static_assert(offsetof(Span, fGZDx) - offsetof(Span, fUZDx) == 3 * sizeof(float));
// The S-buffer copies a span's values whole, from the x range to the end: the links lead.
static_assert(offsetof(Span, pPrev) < offsetof(Span, nXStart) &&
              offsetof(Span, pNext) < offsetof(Span, nXStart));

// The first nUsed nodes of the chain are this frame's spans, sorted by x and
// non-overlapping; the other nNodes - nUsed nodes are spares of the row.
struct Span_Line {
    Span* pFirst;
    Span* pLast; // last node of the chain, spares included
    int nUsed;
    int nNodes;
};
