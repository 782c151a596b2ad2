// Test seam of the span drawer.
#pragma once

// Whether the drawer may take its AVX2 loops where the processor has them (it does by
// default); the result tells whether it takes them now.
bool Span_Allow_Avx2(bool allow);
