#pragma once
// The runtime's clock.

#include <cstdint>

namespace kvt::lang {

// Milliseconds from an arbitrary start, 64 bits wide so that it never wraps
// and never goes backwards; callers work with differences of two readings.
// Tests replace the source with platform::installClockSource.
uint64_t currentTimeMillis();

}  // namespace kvt::lang
