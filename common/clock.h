// The game's millisecond clock: milliseconds since program start, monotonic.
#pragma once

#include <cstdint>

uint32_t Clock_Ms();

// Milliseconds from then to now, two clock readings kept as ints: taken through unsigned,
// the difference wraps like the clock itself instead of overflowing, so it is right
// across the wrap of the clock and of its int copies.
inline int Clock_Since(int now, int then) {
    return (int)((uint32_t)now - (uint32_t)then);
}
// The clock's reading as the game keeps it, in an int.
inline int Clock_Now() {
    return (int)Clock_Ms();
}
