// Test seam for the span pool.
#pragma once

// At most this many blocks after block 0 may be allocated (growths beyond fail);
// a negative value removes the cap.
void Span_Pool_Set_Grow_Limit(int blocks);
// While set, Span_Pool_Init fails as if memory had run out.
void Span_Pool_Set_Init_Failure(int fail);
// Number of nodes handed out by the pool so far.
int Span_Pool_Nodes_Taken();
