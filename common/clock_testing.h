// Test seam for the millisecond clock.
#pragma once

#include <cstdint>

// While set, Clock_Ms returns the given value instead of the real time.
void Clock_Set_Fake(uint32_t ms);
void Clock_Advance_Fake(uint32_t ms);
void Clock_Clear_Fake();
