/*
 * Milliseconds since static initialisation on the steady clock, cut to 32 bits so the reading
 * wraps after about 49.7 days; the fake functions let tests freeze and step the reading.
 */
#include "common/clock.h"
#include "common/clock_testing.h"

#include <chrono>

namespace {

using Steady = std::chrono::steady_clock;

// Taken at static initialisation, which is program start for our purposes.
const Steady::time_point g_Start = Steady::now();
bool g_bFake = false;
uint32_t g_FakeMs = 0;

} // namespace

uint32_t Clock_Ms() {
    if (g_bFake) return g_FakeMs;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - g_Start);
    return static_cast<uint32_t>(ms.count());
}

void Clock_Set_Fake(uint32_t ms) {
    g_bFake = true;
    g_FakeMs = ms;
}

void Clock_Advance_Fake(uint32_t ms) {
    // Adds even while the fake is off, wrapping modulo 2^32.
    g_FakeMs += ms;
}

void Clock_Clear_Fake() {
    g_bFake = false;
}
