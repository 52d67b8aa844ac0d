// The millisecond clock behind GetTickCount, timeGetTime, message times and timers. It
// runs in real time unless a test takes it over; a manual clock only moves when told, and
// a message loop that waits for a timer then jumps straight to the timer's time.
#pragma once

#include <cstdint>

namespace tarvex {

uint64_t ClockMs();            // milliseconds since start-up (plus any offset set below)
void SetManualClock(bool Manual);
bool IsManualClock();
void AdvanceClock(uint64_t Ms);
// Sets the manual clock (used to test the 32-bit wrap of GetTickCount).
void SetClockMs(uint64_t Ms);

}  // namespace tarvex
