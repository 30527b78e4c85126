#pragma once
// The runtime's clock.

#include <cstdint>

namespace kvt::lang {

// Milliseconds from an arbitrary start, 64 bits wide so that it never wraps
// and never goes backwards; callers work with differences of two readings.
// The machine's tick count: it may move a few milliseconds at a time.
// Tests replace the source with platform::installClockSource.
uint64_t currentTimeMillis();

// Blocks the calling thread for millis milliseconds of the same clock; while a test's
// source is installed, the source takes the call instead (and need not wait).
void sleepMillis(uint32_t millis);

}  // namespace kvt::lang
