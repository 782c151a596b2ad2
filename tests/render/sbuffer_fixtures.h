// Rows of the S-buffer for tests: building spans, reading rows back, checking the
// invariants of a row.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/sbuffer.h"

// A span identified by a tag (kept in nMipLevel, which the S-buffer only copies).
inline Span Depth_Span(int xs, int xe, float invz0, float dinvz, int tag) {
    Span s{};
    s.nXStart = xs;
    s.nXEnd = xe;
    s.fInvZ0 = invz0;
    s.fInvZDx = dinvz;
    s.nMipLevel = tag;
    s.fUZ0 = (float)tag; // a payload field, to see that copies are whole
    return s;
}

struct Piece {
    int tag, xs, xe;
    bool operator==(const Piece&) const = default;
};

inline std::vector<Piece> Live(const Span_Line& line) {
    std::vector<Piece> out;
    const Span* s = line.pFirst;
    for (int i = 0; i < line.nUsed && s; i++, s = s->pNext)
        out.push_back({s->nMipLevel, s->nXStart, s->nXEnd});
    return out;
}

inline std::string Show(const std::vector<Piece>& pieces) {
    std::string s;
    for (const Piece& p : pieces)
        s += std::to_string(p.tag) + "[" + std::to_string(p.xs) + "," + std::to_string(p.xe) + ") ";
    return s;
}

// The chain is a consistent doubly linked list of nNodes nodes whose first nUsed are
// sorted, non-empty and non-overlapping.
inline ::testing::AssertionResult Row_Valid(const Span_Line& line) {
    if (line.nUsed < 0 || line.nUsed > line.nNodes)
        return ::testing::AssertionFailure() << "nUsed " << line.nUsed << " of " << line.nNodes;
    int count = 0;
    const Span* prev = nullptr;
    for (const Span* s = line.pFirst; s; prev = s, s = s->pNext) {
        if (s->pPrev != prev) return ::testing::AssertionFailure() << "bad pPrev at " << count;
        if (++count > line.nNodes) return ::testing::AssertionFailure() << "chain too long";
    }
    if (count != line.nNodes || line.pLast != prev)
        return ::testing::AssertionFailure() << "chain of " << count << " for " << line.nNodes;
    const std::vector<Piece> live = Live(line);
    for (size_t i = 0; i < live.size(); i++) {
        if (live[i].xs >= live[i].xe)
            return ::testing::AssertionFailure() << "empty span in " << Show(live);
        if (i > 0 && live[i - 1].xe > live[i].xs)
            return ::testing::AssertionFailure() << "overlap in " << Show(live);
    }
    return ::testing::AssertionSuccess();
}
