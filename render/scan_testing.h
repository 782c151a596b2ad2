// Test seam of the scan converters: while a sink is set, every span goes to it with its
// row instead of into the S-buffer (the z-buffer reference and the tests use it). Like
// the S-buffer, a sink may change the record's x range and nothing else.
#pragma once

struct Span;

using Span_Sink = void (*)(Span* span, int y, void* user);
void Raster_Set_Span_Sink(Span_Sink sink, void* user);
