// The S-buffer: per-row span lists, the node pool behind them, span insertion with
// depth resolution, the flush that draws the frame, and the sprite visibility queries.
#pragma once

#include <cstdint>

#include "render/render.h"
#include "render/span.h"

// One Span_Line per screen row (nRasterHeight of them), allocated by Raster_Init.
extern Span_Line* pSBuffer;

// The node pool: a table of blocks that only grows; nodes are handed out once, in order.
extern Span** pSpanBlocks;
extern int nSpanLastBlock;
extern int nSpanBlock;
extern int nSpanNext;
extern int nSpanBlockSize;
extern int nSpanPoolStatus;           // 0, or -1 after a growth failed
extern const int nSpanFirstBlockSize; // 1024
extern const int nSpanGrowBlockSize;  // 256

int Span_Pool_Init();
void Span_Pool_Free();
int Span_Pool_Grow();
int Span_Pool_Get_Status();
int Span_Pool_Size();
void Span_Pool_Reset();
int Span_Pool_Alloc_Chain(int count, Span_Line* line);
// Span_Pool_Alloc_Chain(count, line) for each of rows new lines, the nodes taken round by
// round (the first node of every line, then the second...): a polygon fills neighbouring
// rows one after another, and their nodes then lie side by side in memory.
int Span_Pool_Alloc_Chains(int count, Span_Line* lines, int rows);

// Node operations; each copies the record's values (never its links) into a node.
Span* SBuffer_Append_Span(Span_Line* line, const Span* span);
Span* SBuffer_Insert_Before(Span_Line* line, Span* node, const Span* span);
Span* SBuffer_Insert_After(Span_Line* line, Span* node, const Span* span);
void SBuffer_Remove_Span(Span_Line* line, Span* node);

// Merges span into the row, keeping the nearest surface at every pixel. The span is the
// caller's working record: its x range (and nothing else) is changed.
void SBuffer_Add_Span(Span* span, Span_Line* line);
// SBuffer_Add_Span of spans[i] into row rows[i] of pSBuffer, in order.
void SBuffer_Add_Spans(Span* spans, const int* rows, int count);
// Whether (how many) pixels of span would survive an insertion; the row is not changed,
// the span's nXStart may be moved.
int SBuffer_Is_Visible(Span* span, Span_Line* line);
int SBuffer_Count_Visible(Span* span, Span_Line* line);
