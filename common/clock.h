// The game's millisecond clock: milliseconds since program start, monotonic.
#pragma once

#include <cstdint>

uint32_t Clock_Ms();
