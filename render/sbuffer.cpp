// The S-buffer. Each row keeps its spans in a chain of nodes: the live ones first, sorted
// and apart, then the spares. An insertion goes in three steps, in this order:
//   check    every node it will place can be had, from the row's spares and the pool
//            (a bound from kNodes, or where that cannot vouch for it a dry run of the
//            walk counting kNodes), or it drops the new span and changes nothing;
//   reserve  each step of the walk moves the pool nodes it lacks into the row as spares;
//   edit     each piece takes one of them. A piece finding none means the counts are
//            wrong: the program stops there rather than link a live node twice.
// A row's hint, where its last insertion left a live node, lets the next walk start
// there. It holds while no node operation, clear or pool change has happened since (they
// take a new stamp), the row has the count of live spans it saw, and the new span starts
// at or right of the hint's node.
#include "render/sbuffer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/font.h"
#include "render/raster.h"
#include "render/sbuffer_testing.h"
#include "render/span_draw.h"

Span_Line* pSBuffer = nullptr;

Span** pSpanBlocks = nullptr;
int nSpanLastBlock = 0;
int nSpanBlock = 0;
int nSpanNext = 0;
int nSpanBlockSize = 0;
int nSpanPoolStatus = 0;
const int nSpanFirstBlockSize = 1024;
const int nSpanGrowBlockSize = 256;

namespace {

int nGrowLimit = -1;
int bFailInit = 0;
int nNodesTaken = 0;

// Where the last insertion into a row of pSBuffer left a live node, so that the next one
// can walk from there instead of from the row's first node: polygons come one after
// another, and a row's next span nearly always lands beside the last. A hint holds only
// while its stamp is the current one and the row has the count of live spans it saw;
// anything else that changes rows takes a new stamp.
struct Row_Hint {
    Span* pNode;
    int nIndex; // the node's place among the row's live spans
    int nUsed;  // the row's live spans when the hint was left
    unsigned nStamp;
};
Row_Hint* pHints = nullptr;
int nHintRows = 0;
unsigned nHintStamp = 1;

inline void Drop_Hints() {
    nHintStamp++;
}

// The rows' hint slots, made when first needed; null without memory for them (walks then
// start at the first node).
Row_Hint* Hints() {
    if (nHintRows < nRasterHeight) {
        std::free(pHints);
        pHints = (Row_Hint*)std::calloc(size_t(nRasterHeight), sizeof(Row_Hint));
        nHintRows = pHints ? nRasterHeight : 0;
    }
    return pHints;
}

// The hint slot of a row of pSBuffer, or null for any other line.
Row_Hint* Hint_Of(const Span_Line* line) {
    if (!pSBuffer || nRasterHeight <= 0) return nullptr;
    const uintptr_t at = uintptr_t(line), base = uintptr_t(pSBuffer);
    if (at < base || at >= base + size_t(nRasterHeight) * sizeof(Span_Line)) return nullptr;
    Row_Hint* hints = Hints();
    return hints ? &hints[(at - base) / sizeof(Span_Line)] : nullptr;
}

// Copies the values of a record into a node that keeps its own links.
inline void Copy_Values(Span* node, const Span* span) {
    // The links lead the record (span.h): everything from the x range on is copied whole.
    constexpr size_t kValues = offsetof(Span, nXStart);
    std::memcpy(reinterpret_cast<char*>(node) + kValues,
                reinterpret_cast<const char*>(span) + kValues, sizeof(Span) - kValues);
}

// A fresh node from the pool (growing it when the current block is used up), or null.
Span* Take_Pool_Node() {
    if (!pSpanBlocks) return nullptr;
    if (nSpanNext >= nSpanBlockSize) {
        if (nSpanBlock >= nSpanLastBlock && !Span_Pool_Grow()) return nullptr;
        nSpanBlock++;
        nSpanNext = 0;
        // Every block after the first has the grown size, also one handed out again after
        // a reset.
        nSpanBlockSize = nSpanGrowBlockSize;
    }
    nNodesTaken++;
    return &pSpanBlocks[nSpanBlock][nSpanNext++];
}

// Links node in between two neighbours of the chain (prev null: at the front; next null:
// at the end).
inline void Link_Between(Span_Line* line, Span* prev, Span* next, Span* node) {
    node->pPrev = prev;
    node->pNext = next;
    (prev ? prev->pNext : line->pFirst) = node;
    (next ? next->pPrev : line->pLast) = node;
}

inline void Link_Last(Span_Line* line, Span* node) {
    Link_Between(line, line->pLast, nullptr, node);
}

inline void Unlink(Span_Line* line, Span* node) {
    (node->pPrev ? node->pPrev->pNext : line->pFirst) = node->pNext;
    (node->pNext ? node->pNext->pPrev : line->pLast) = node->pPrev;
}

__attribute__((noinline)) int Grow_Spares(Span_Line* line, int count) {
    while (line->nNodes - line->nUsed < count) {
        Span* node = Take_Pool_Node();
        if (!node) return 0;
        Link_Last(line, node);
        line->nNodes++;
    }
    return 1;
}

// Makes sure the row holds at least count spares, moving pool nodes to the end of its
// chain; 0 when the pool runs out (the nodes taken stay with the row as spares). The test
// has the form of the takers' check, which the compiler then drops after it.
inline int Reserve_Spares(Span_Line* line, int count) {
    return line->nUsed + count <= line->nNodes || Grow_Spares(line, count);
}

// A piece is placed without a spare for it: the counts of kNodes or of a caller are
// wrong. Stops the program, as going on would link a live node twice.
[[noreturn]] __attribute__((cold, noinline)) void No_Spare() {
    std::fputs("S-buffer: a piece placed without a spare node\n", stderr);
    std::abort();
}

// Every taker of a spare checks that the row has one.
inline void Need_Spare(const Span_Line* line) {
    if (__builtin_expect(line->nUsed >= line->nNodes, 0)) No_Spare();
}

// Places a copy of span right after the live node last (null: the row has no live span).
inline Span* Fill_Spare_After(Span_Line* line, Span* last, const Span* span) {
    Need_Spare(line);
    Span* node = last ? last->pNext : line->pFirst;
    Copy_Values(node, span);
    line->nUsed++;
    return node;
}

// Copies with a new x range, placed from spares (reserved beforehand) before or after at.
inline Span* Put_Copy(Span_Line* line, Span* at, const Span* span, int xs, int xe, bool before) {
    Need_Spare(line);
    Span* node = line->pLast; // a spare: the chain's last node
    Unlink(line, node);       // first: it may be at's neighbour
    Copy_Values(node, span);
    node->nXStart = xs;
    node->nXEnd = xe;
    if (before)
        Link_Between(line, at->pPrev, at, node);
    else
        Link_Between(line, at, at->pNext, node);
    line->nUsed++;
    return node;
}

inline Span* Put_Before(Span_Line* line, Span* at, const Span* span, int xs, int xe) {
    return Put_Copy(line, at, span, xs, xe, true);
}

inline Span* Put_After(Span_Line* line, Span* at, const Span* span, int xs, int xe) {
    return Put_Copy(line, at, span, xs, xe, false);
}

// A whole copy of span beside a live node, for the node operations; null when no node
// can be had.
Span* Insert_Copy(Span_Line* line, Span* at, const Span* span, bool before) {
    Drop_Hints();
    if (!Reserve_Spares(line, 1)) return nullptr;
    return Put_Copy(line, at, span, span->nXStart, span->nXEnd, before);
}

// The depth relation of two spans over their overlap [a, b).
struct Overlap {
    int bCross; // the lines cross at xi, a < xi < b
    int xi;
    int bNLeft; // with a crossing: N is in front left of xi
    int bNMid;  // without: N is in front at the midpoint
};

// A span's 1/z line in double: N's, taken once for a whole insertion.
struct Depth {
    double z0, dx;
};

inline Overlap Compare(Depth n, const Span* x, int a, int b) {
    Overlap o{0, 0, 0, 0};
    const double nz0 = n.z0, ndx = n.dx;
    const double xz0 = x->fInvZ0, xdx = x->fInvZDx;
    if (ndx != xdx) {
        // Truncated in double and compared there: a nearly parallel pair may cross far
        // outside any int.
        double xi = std::trunc((nz0 - xz0) / (xdx - ndx) + 0.5);
        if (a < xi && xi < b) {
            o.bCross = 1;
            o.xi = (int)xi;
            o.bNLeft = nz0 - 4096.0 * ndx > xz0 - 4096.0 * xdx;
            return o;
        }
    }
    // a < b, so the halving needs no rounding toward zero.
    double m = double(a + ((int64_t(b) - a + 1) >> 1));
    o.bNMid = nz0 + m * ndx > xz0 + m * xdx;
    return o;
}

inline Overlap Compare(const Span* n, const Span* x, int a, int b) {
    return Compare(Depth{n->fInvZ0, n->fInvZDx}, x, a, b);
}

// How an overlap of N with X is shared: their 1/z lines cross inside it, with N or with X
// in front left of the crossing, or they do not, and N or X is in front all over it.
enum Outcome { N_LEFT_OF_CROSS, X_LEFT_OF_CROSS, N_IN_FRONT, X_IN_FRONT };

inline Outcome Outcome_Of(const Overlap& o) {
    return o.bCross ? (o.bNLeft ? N_LEFT_OF_CROSS : X_LEFT_OF_CROSS)
                    : (o.bNMid ? N_IN_FRONT : X_IN_FRONT);
}

// Where an end of N lies against the same end of X.
enum Side { LEFT, SAME, RIGHT };

inline Side Side_Of(int n_end, int x_end) {
    return n_end < x_end ? LEFT : n_end == x_end ? SAME : RIGHT;
}

// The nodes an overlap places, by the sides of N's start and of its end against X's and
// by the outcome; -1 where X's node becomes a spare. An N that ends right of X goes on to
// the next live span with the part that is left of it.
constexpr int8_t kNodes[3][3][4] = {
    // N_LEFT_OF_CROSS, X_LEFT_OF_CROSS, N_IN_FRONT, X_IN_FRONT; by N's end: LEFT, SAME, RIGHT
    {{1, 3, 1, 1}, {1, 2, 0, 1}, {1, 1, -1, 1}}, // N starts left of X
    {{1, 2, 1, 0}, {1, 1, 0, 0}, {1, 0, -1, 0}}, // with X
    {{2, 2, 2, 0}, {2, 1, 1, 0}, {2, 0, 0, 0}}}; // inside X

inline int Nodes_Of(int ns, int ne, int os, int oe, Outcome k) {
    return kNodes[Side_Of(ns, os)][Side_Of(ne, oe)][k];
}

// The most nodes of the table, from the rows of N's ends on the given side of X's on.
constexpr int Most_Nodes(Side from) {
    int most = 0;
    for (const auto& start : kNodes)
        for (int end = from; end <= RIGHT; end++)
            for (int count : start[end]) most = count > most ? count : most;
    return most;
}
constexpr int kMostNodes = Most_Nodes(LEFT);    // by any overlap
constexpr int kMostGoingOn = Most_Nodes(RIGHT); // by an overlap N goes on from
static_assert(kMostNodes >= 1, "the bound covers N placed whole too");

// Where the part of N still to place starts once an overlap that N goes on from is done.
inline int Rest_Start(Outcome k, int ns, int xi, int oe) {
    return k == X_LEFT_OF_CROSS ? xi : k == N_IN_FRONT ? ns : oe;
}

// Nodes the pool can hand out without growing.
int Pool_Available() {
    if (!pSpanBlocks) return 0;
    return nSpanBlockSize - nSpanNext + nSpanGrowBlockSize * (nSpanLastBlock - nSpanBlock);
}

// The walk of an insertion of n from live span x on (the first N does not lie wholly
// right of), remaining live spans right of x, for the check and for the edit alike. Of
// the part [ns, ne) of N still to place it hands the step: Before(x, ns, ne) where it lies
// in the gap before x; Overlap(x, ns, ne, os, oe, xi, k, tail) for its overlap with x,
// which returns false to stop the walk and may move tail, the rightmost live node once it
// is done (x before); Go_On(ns) where it goes on past x; After(tail, ns, ne) where it is
// left over right of the last live span. X's live successor is taken before its overlap:
// the edit may remove X, and it skips the pieces placed.
template <class Step> inline void Walk(const Span* n, Span* x, int remaining, Step& step) {
    const Depth depth{n->fInvZ0, n->fInvZDx}; // the pieces change only x ranges
    int ns = n->nXStart;
    const int ne = n->nXEnd;
    for (;;) {
        while (ns >= x->nXEnd && remaining > 0) {
            x = x->pNext;
            remaining--;
        }
        const int os = x->nXStart, oe = x->nXEnd;
        Span* next = remaining > 0 ? x->pNext : nullptr;
        if (ne <= os) {
            step.Before(x, ns, ne);
            return;
        }
        Span* tail = x;
        if (ns < oe) {
            const Overlap o = Compare(depth, x, ns > os ? ns : os, ne < oe ? ne : oe);
            const Outcome k = Outcome_Of(o);
            if (!step.Overlap(x, ns, ne, os, oe, o.xi, k, tail)) return;
            if (ne <= oe) return;
            ns = Rest_Start(k, ns, o.xi, oe);
            step.Go_On(ns);
        }
        if (!next) {
            step.After(tail, ns, ne);
            return;
        }
        x = next;
        remaining--;
    }
}

// The check's step: the most nodes the insertion holds at one time beyond the row's live
// spans, from kNodes.
struct Count_Step {
    int held = 0, peak = 0;
    void Place(int count) {
        held += count;
        if (held > peak) peak = held;
    }
    void Before(Span*, int, int) { Place(1); }
    bool Overlap(Span*, int ns, int ne, int os, int oe, int, Outcome k, Span*&) {
        Place(Nodes_Of(ns, ne, os, oe, k));
        return true;
    }
    void Go_On(int) {}
    void After(Span*, int, int) { Place(1); }
};

Count_Step Count_Walk(const Span* n, Span* x, int remaining) {
    Count_Step count;
    Walk(n, x, remaining, count);
    return count;
}

// Whether every node the insertion will place can be had; takes pool nodes for it as
// spares of the row. Checked before anything changes, so that a shortage drops the new
// span whole and the row keeps its old spans.
int Enough_Nodes(Span_Line* line, const Span* n, Span* first, int remaining) {
    const Span* x = first;
    // An upper bound first, from the most nodes any overlap places and the most of one
    // that N goes on from, for every live span N overlaps: when the spares and the pool
    // hold that many, nothing can fail. Nearly always they do for every span of the row,
    // and no node need be read.
    const int bound_all = kMostNodes + kMostGoingOn * (remaining + 1);
    const int spares = line->nNodes - line->nUsed;
    if (bound_all <= spares) return 1;
    const int limit = spares + Pool_Available();
    if (bound_all <= limit) return 1;
    int bound = kMostNodes;
    for (int left = remaining; bound <= limit; left--, x = x->pNext) {
        if (x->nXStart >= n->nXEnd) return 1;
        bound += kMostGoingOn;
        if (left == 0) {
            if (bound <= limit) return 1;
            break;
        }
    }
    const int need = Count_Walk(n, first, remaining).peak;
    return Reserve_Spares(line, need);
}

} // namespace

void Span_Pool_Set_Grow_Limit(int blocks) {
    nGrowLimit = blocks;
}
void Span_Pool_Set_Init_Failure(int fail) {
    bFailInit = fail;
}
int Span_Pool_Nodes_Taken() {
    return nNodesTaken;
}

Insertion_Nodes SBuffer_Count_Nodes(Span* span, Span_Line* line) {
    if (!line->nUsed) return {1, 1};
    const Count_Step count = Count_Walk(span, line->pFirst, line->nUsed - 1);
    return {count.peak, count.held};
}

int Span_Pool_Init() {
    nSpanLastBlock = 0;
    nSpanBlock = 0;
    nSpanNext = 0;
    nSpanPoolStatus = 0;
    nSpanBlockSize = nSpanFirstBlockSize;
    nNodesTaken = 0;
    Drop_Hints();
    if (bFailInit) return 0;
    pSpanBlocks = (Span**)std::malloc(sizeof(Span*));
    if (!pSpanBlocks) return 0;
    pSpanBlocks[0] = (Span*)std::calloc(nSpanFirstBlockSize, sizeof(Span));
    if (!pSpanBlocks[0]) {
        std::free(pSpanBlocks);
        pSpanBlocks = nullptr;
        return 0;
    }
    return 1;
}

void Span_Pool_Free() {
    Drop_Hints();
    std::free(pHints);
    pHints = nullptr;
    nHintRows = 0;
    if (pSpanBlocks) {
        for (int i = 0; i <= nSpanLastBlock; i++) std::free(pSpanBlocks[i]);
        std::free(pSpanBlocks);
    }
    pSpanBlocks = nullptr;
    nSpanLastBlock = 0;
    nSpanBlockSize = 0;
    nSpanBlock = 0;
    nSpanNext = 0;
}

int Span_Pool_Grow() {
    nSpanPoolStatus = -1;
    if (!pSpanBlocks) return 0;
    if (nGrowLimit >= 0 && nSpanLastBlock >= nGrowLimit) return 0;
    Span** table = (Span**)std::realloc(pSpanBlocks, sizeof(Span*) * (nSpanLastBlock + 2));
    if (!table) return 0;
    pSpanBlocks = table;
    Span* block = (Span*)std::calloc(nSpanGrowBlockSize, sizeof(Span));
    if (!block) return 0;
    nSpanLastBlock++;
    pSpanBlocks[nSpanLastBlock] = block;
    nSpanBlockSize = nSpanGrowBlockSize;
    nSpanNext = 0;
    nSpanPoolStatus = 0;
    return 1;
}

int Span_Pool_Get_Status() {
    return nSpanPoolStatus;
}

int Span_Pool_Size() {
    return (nSpanFirstBlockSize + nSpanGrowBlockSize * nSpanLastBlock) * (int)sizeof(Span);
}

// Hands the nodes out again from the first: only when no row holds nodes any more.
void Span_Pool_Reset() {
    Drop_Hints();
    nSpanBlock = 0;
    nSpanNext = 0;
    // Back in the first block, whose size the grown blocks had taken over.
    if (pSpanBlocks) nSpanBlockSize = nSpanFirstBlockSize;
}

int Span_Pool_Alloc_Chain(int count, Span_Line* line) {
    return Span_Pool_Alloc_Chains(count, line, 1);
}

int Span_Pool_Alloc_Chains(int count, Span_Line* lines, int rows) {
    Drop_Hints();
    if (count < 1) count = 1;
    for (int y = 0; y < rows; y++) lines[y].nUsed = 0;
    for (int i = 0; i < count; i++)
        for (int y = 0; y < rows; y++) {
            Span* node = Take_Pool_Node();
            if (!node) return 0;
            Link_Last(&lines[y], node);
            lines[y].nNodes++;
        }
    return 1;
}

void SBuffer_Clear() {
    Drop_Hints();
    if (!bRasterReady) return;
    for (int y = 0; y < nRasterHeight; y++) pSBuffer[y].nUsed = 0;
}

namespace {

inline void Zero_Pixels(uint32_t* row, int from, int to) {
    for (int x = from; x < to; x++) row[x] = 0;
}

// The flush's walk; with Gaps, every pixel of a row that no span covers is set to 0
// (before the span right of it is drawn, so that overlapping spans still draw whole).
template <bool Gaps> int Flush_Rows(uint32_t* frame) {
    if (!bRasterReady) return 0;
    int total = 0;
    int faults = 0;
    uint32_t* row = frame;
    const int width = nRasterWidth;
    for (int y = 0; y < nRasterHeight; y++, row += width) {
        const Span_Line& line = pSBuffer[y];
        // The next row's first node, while this row is drawn.
        if (y + 1 < nRasterHeight) __builtin_prefetch(pSBuffer[y + 1].pFirst);
        const Span* node = line.pFirst;
        int covered = 0; // pixels left of here are drawn or zeroed
        for (int i = 0; i < line.nUsed; i++, node = node->pNext) {
            const Span* next = node->pNext;
            if (i + 1 < line.nUsed) {
                __builtin_prefetch(next->pNext);
                if (node->nXEnd > next->nXStart) faults++;
            }
            if (Gaps) {
                const int start = node->nXStart < width ? node->nXStart : width;
                if (start > covered) Zero_Pixels(row, covered, start);
            }
            // A span the drawer leaves undrawn covers nothing: the next gap takes its pixels.
            if (Span_Draw(node, row) && Gaps && node->nXEnd > covered) covered = node->nXEnd;
        }
        if (Gaps && covered < width) Zero_Pixels(row, covered, width);
        total += line.nUsed;
    }
    if (faults > 0) Font_Print("S-Buffer corrupted !", 50, 20, frame);
    if (Span_Pool_Get_Status() == -1) Font_Print("Insufficient RAM !", 50, 50, frame);
    return total;
}

} // namespace

int SBuffer_Flush(uint32_t* frame) {
    return Flush_Rows<false>(frame);
}

int SBuffer_Flush_Zero_Gaps(uint32_t* frame) {
    return Flush_Rows<true>(frame);
}

Span* SBuffer_Append_Span(Span_Line* line, const Span* span) {
    Drop_Hints();
    if (line->nUsed < line->nNodes) {
        Span* last = nullptr;
        if (line->nUsed > 0) {
            last = line->pFirst;
            for (int i = 1; i < line->nUsed; i++) last = last->pNext;
        }
        return Fill_Spare_After(line, last, span);
    }
    Span* node = Take_Pool_Node();
    if (!node) return nullptr;
    *node = *span;
    Link_Last(line, node);
    line->nNodes++;
    line->nUsed++;
    return node;
}

Span* SBuffer_Insert_Before(Span_Line* line, Span* node, const Span* span) {
    return Insert_Copy(line, node, span, true);
}

Span* SBuffer_Insert_After(Span_Line* line, Span* node, const Span* span) {
    return Insert_Copy(line, node, span, false);
}

namespace {

// A live node becomes the row's last spare.
void Remove_Live(Span_Line* line, Span* node) {
    if (node != line->pLast) {
        Unlink(line, node);
        Link_Last(line, node);
    }
    line->nUsed--;
}

} // namespace

void SBuffer_Remove_Span(Span_Line* line, Span* node) {
    Drop_Hints();
    Remove_Live(line, node);
}

namespace {

// Makes sure the row holds the spares for the pieces of an overlap; the table is read only
// when the row may hold fewer than any overlap takes.
inline int Reserve_Pieces(Span_Line* line, int ns, int ne, int os, int oe, Outcome k) {
    return line->nNodes - line->nUsed >= kMostNodes ||
           Reserve_Spares(line, Nodes_Of(ns, ne, os, oe, k));
}

// Places N[xs, xm) after x and, when xm < xe, X[xm, xe) after that; the last piece.
inline Span* Put_Cut(Span_Line* line, Span* x, const Span* n, int xs, int xm, int xe) {
    Span* p = Put_After(line, x, n, xs, xm);
    return xm < xe ? Put_After(line, p, x, xm, xe) : p;
}

// The edit's step: every piece is a copy of N or X with a new range, placed once its
// spares are reserved; X's node keeps one of X's pieces, or takes N's. A reservation that
// fails (only where the check is wrong) stops the walk.
struct Edit_Step {
    Span_Line* line;
    Span* n;
    void Before(Span* x, int ns, int ne) {
        if (Reserve_Spares(line, 1)) Put_Before(line, x, n, ns, ne);
    }
    bool Overlap(Span* x, int ns, int ne, int os, int oe, int xi, Outcome k, Span*& tail) {
        switch (k) {
        case N_LEFT_OF_CROSS:
            if (!Reserve_Pieces(line, ns, ne, os, oe, N_LEFT_OF_CROSS)) return false;
            if (ns > os) {
                tail = Put_Cut(line, x, n, ns, xi, oe);
                x->nXEnd = ns;
            } else {
                x->nXStart = xi;
                Put_Before(line, x, n, ns, xi);
            }
            return true;
        case X_LEFT_OF_CROSS:
            if (!Reserve_Pieces(line, ns, ne, os, oe, X_LEFT_OF_CROSS)) return false;
            if (ne <= oe) Put_Cut(line, x, n, xi, ne, oe);
            x->nXEnd = xi;
            if (ns < os) Put_Before(line, x, n, ns, os);
            return true;
        case N_IN_FRONT:
            if (ns > os) {
                if (!Reserve_Pieces(line, ns, ne, os, oe, N_IN_FRONT)) return false;
                x->nXEnd = ns;
                if (ne <= oe) Put_Cut(line, x, n, ns, ne, oe);
            } else if (ne < oe) {
                if (!Reserve_Pieces(line, ns, ne, os, oe, N_IN_FRONT)) return false;
                x->nXStart = ne;
                Put_Before(line, x, n, ns, ne);
            } else if (ne == oe) {
                Copy_Values(x, n);
            } else {
                tail = x->pPrev;
                Remove_Live(line, x);
            }
            return true;
        case X_IN_FRONT:
            if (ns < os) {
                if (!Reserve_Pieces(line, ns, ne, os, oe, X_IN_FRONT)) return false;
                Put_Before(line, x, n, ns, os);
            }
            return true;
        }
        return false;
    }
    void Go_On(int ns) { n->nXStart = ns; }
    void After(Span* tail, int, int) {
        if (Reserve_Spares(line, 1)) Fill_Spare_After(line, tail, n);
    }
};

// The insertion from x, the first live span N does not lie wholly right of, on.
__attribute__((noinline)) void Add_From(Span* n, Span_Line* line, Span* x, int remaining) {
    if (!Enough_Nodes(line, n, x, remaining)) return; // N is dropped, the row unchanged
    Edit_Step edit{line, n};
    Walk(n, x, remaining, edit);
}

} // namespace

namespace {

inline void Add_Inline(Span* n, Span_Line* line, Row_Hint* hint) {
    const int used = line->nUsed;
    if (used == 0) {
        if (Reserve_Spares(line, 1)) {
            Span* node = Fill_Spare_After(line, nullptr, n);
            if (hint) *hint = Row_Hint{node, 0, 1, nHintStamp};
        }
        return;
    }
    // x: the first live span N does not lie wholly right of, else the last. The live
    // spans are sorted and apart: every one before a hint node that starts at or left of
    // N ends there too, so the walk may begin at such a node.
    const int ns = n->nXStart;
    Span* x = line->pFirst;
    int index = 0;
    if (hint && hint->nStamp == nHintStamp && hint->nUsed == used && ns >= hint->pNode->nXStart) {
        x = hint->pNode;
        index = hint->nIndex;
    }
    while (ns >= x->nXEnd && index < used - 1) {
        x = x->pNext;
        index++;
    }
    const int remaining = used - 1 - index; // live spans right of x
    // N in the gap before x, or right of the last live span: one node and no depth test,
    // taken as the general walk would take it.
    if (n->nXEnd <= x->nXStart) {
        if (Reserve_Spares(line, 1)) {
            Span* node = Put_Before(line, x, n, ns, n->nXEnd);
            if (hint) *hint = Row_Hint{node, index, used + 1, nHintStamp};
        }
        return;
    }
    if (remaining == 0 && ns >= x->nXEnd) {
        if (Reserve_Spares(line, 1)) {
            Span* node = Fill_Spare_After(line, x, n);
            if (hint) *hint = Row_Hint{node, index + 1, used + 1, nHintStamp};
        }
        return;
    }
    // The general walk changes nothing left of x: the live span before it keeps its place.
    Span* before = x->pPrev;
    Add_From(n, line, x, remaining);
    if (hint) {
        if (index > 0)
            *hint = Row_Hint{before, index - 1, line->nUsed, nHintStamp};
        else
            hint->nUsed = -1;
    }
}

} // namespace

void SBuffer_Add_Span(Span* n, Span_Line* line) {
    Add_Inline(n, line, Hint_Of(line));
}

void SBuffer_Add_Spans(Span* spans, const int* rows, int count) {
    Row_Hint* hints = Hints();
    for (int i = 0; i < count; i++)
        Add_Inline(&spans[i], &pSBuffer[rows[i]], hints ? &hints[rows[i]] : nullptr);
}

int SBuffer_Is_Visible(Span* t, Span_Line* line) {
    Span* x = line->pFirst;
    for (int i = 0; i < line->nUsed; i++, x = x->pNext) {
        const int ts = t->nXStart, te = t->nXEnd;
        const int os = x->nXStart, oe = x->nXEnd;
        if (te <= os || ts < os) return 1;
        if (ts >= oe) continue;
        const Overlap o = Compare(t, x, ts, te < oe ? te : oe);
        if (o.bCross) {
            if (!o.bNLeft && te > oe) t->nXStart = o.xi;
            return 1;
        }
        if (o.bNMid) return 1;
        if (te <= oe) return 0;
        t->nXStart = oe;
    }
    return 1;
}

// The walk of SBuffer_Is_Visible carried on to the end of the test span; nXStart moves
// as in that walk, and on past where SBuffer_Is_Visible would have stopped.
int SBuffer_Count_Visible(Span* t, Span_Line* line) {
    const int te = t->nXEnd;
    int ts = t->nXStart;
    int count = 0;
    Span* x = line->pFirst;
    for (int i = 0; i < line->nUsed; i++, x = x->pNext) {
        const int os = x->nXStart, oe = x->nXEnd;
        if (te <= os) return count + (te - ts);
        if (ts < os) {
            count += os - ts; // the part in the gap before x
            ts = os;
        }
        if (ts >= oe) continue;
        const int b = te < oe ? te : oe;
        const Overlap o = Compare(t, x, ts, b);
        if (o.bCross) {
            count += o.bNLeft ? o.xi - ts : b - o.xi;
            if (!o.bNLeft && te > oe) t->nXStart = o.xi;
        } else if (o.bNMid) {
            count += b - ts;
        } else if (te > oe) {
            t->nXStart = oe;
        }
        if (te <= oe) return count;
        ts = oe;
    }
    return count + (te - ts);
}
