// Test seam for the span pool and the insertion's count of nodes.
#pragma once

#include "render/span.h"

// At most this many blocks after block 0 may be allocated (growths beyond fail);
// a negative value removes the cap.
void Span_Pool_Set_Grow_Limit(int blocks);
// While set, Span_Pool_Init fails as if memory had run out.
void Span_Pool_Set_Init_Failure(int fail);
// Number of nodes handed out by the pool so far.
int Span_Pool_Nodes_Taken();
// What SBuffer_Add_Span(span, line) does to the row's nodes as its check counts them,
// before anything changes (neither is changed): the most spares it holds at one time, and
// the live spans it adds (fewer than 0 where it removes some).
struct Insertion_Nodes {
    int spares, gained;
};
Insertion_Nodes SBuffer_Count_Nodes(Span* span, Span_Line* line);
