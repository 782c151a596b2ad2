// Where the fake clock starts when a test must behave the same across the wrap of the
// millisecond clock: well clear of it, just below the sign change of its int copies
// (2^31) and just below its own wrap (2^32). A test that runs a few seconds from these
// crosses the boundary.
#pragma once

#include <cstdint>

constexpr uint32_t kClockStarts[] = {1000u, 0x80000000u - 1500u, 0xFFFFFFFFu - 1500u};
