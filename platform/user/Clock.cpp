/*
 * Serves one millisecond count, either real time measured from the first reading or a stored
 * manual value, and calls ClockMoved after every change of mode or value.
 */
#include "Clock.h"

#include "Synch.h"

#include <atomic>
#include <chrono>

namespace tarvex {
namespace {

std::atomic<bool> GManual{false};
std::atomic<uint64_t> GManualMs{0};

uint64_t RealMs() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

}  // namespace

uint64_t ClockMs() { return GManual ? GManualMs.load() : RealMs(); }

void SetManualClock(bool Manual) {
    // Taking over starts from the real time, so the count does not jump.
    if (Manual && !GManual) GManualMs = RealMs();
    GManual = Manual;
    ClockMoved();
}

bool IsManualClock() { return GManual; }

void AdvanceClock(uint64_t Ms) {
    GManualMs += Ms;
    ClockMoved();
}

void SetClockMs(uint64_t Ms) {
    GManualMs = Ms;
    ClockMoved();
}

}  // namespace tarvex
