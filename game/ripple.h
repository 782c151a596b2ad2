// A small integer wave simulation: heights and velocities in 16.16 fixed point, a damped
// step that also removes the drift of the mean, shallow discs stamped into the heights,
// and one byte a cell read out of the heights. No global state.
#pragma once

#include <cstdint>

struct Ripple_Field {
    int* pHeights;    // nWidth x nHeight, row after row
    int* pVelocities; // same layout
    int nMeanHeight;  // of the interior, as measured by the last step
    int nMeanVelocity;
    uint8_t* pMap; // low eight bits of the rounded heights after the last step
    int nWidth;
    int nHeight;
};

// A new all-zero field, or null when a side is below 3 or memory runs out.
Ripple_Field* Ripple_Create(int width, int height);
// Frees the arrays and the record; null is fine.
void Ripple_Free(Ripple_Field* field);
// One damped wave step (the means of the previous step subtracted), then the map.
void Ripple_Step(Ripple_Field* field);
// Lowers a 37-cell disc around (column, row) by d1 (outer ring) to d4 (centre) whole
// units. A centre closer than 3 cells to an edge changes nothing.
void Ripple_Drop(Ripple_Field* field, int column, int row, int d1, int d2, int d3, int d4);
// The map averaged over the four neighbours, in place (the interior only).
void Ripple_Smooth(Ripple_Field* field);
// The nearest whole number of a 16.16 value, halves toward plus infinity.
int Ripple_Round(int value);
