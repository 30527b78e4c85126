#pragma once
// The game's millisecond clock: a 64-bit count that never goes backwards, from
// an arbitrary start (the machine's boot). 64 bits so that it never wraps:
// callers compare differences of two readings.
//
// Tests replace the clock with a source of their own for as long as they need
// it. The source is read from any thread; installing one is the test's job and
// happens while nothing else reads the clock.

#include <cstdint>

namespace platform {

// A replacement for the monotonic clock.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    // Milliseconds; successive readings must not decrease.
    virtual uint64_t nowMillis() = 0;
    // Stands in for sleepMillis while the source is installed. By default it returns at
    // once, so that a test's clock never waits for real time.
    virtual void sleep(uint32_t millis) { (void)millis; }
};

// The system's monotonic clock (CLOCK_MONOTONIC) in milliseconds, whatever is installed.
uint64_t monotonicMillis();

// The clock the game reads: the installed source, else monotonicMillis().
uint64_t clockMillis();

// The installed source, else the system's coarse monotonic clock (CLOCK_MONOTONIC_COARSE):
// a few nanoseconds a reading instead of tens, but it moves in steps of the kernel's tick
// (1 to 10 ms). For how often a busy loop does something, never for timing.
uint64_t coarseClockMillis();

// The installed source, else the machine's tick count: the coarse monotonic clock when the
// kernel ticks at least every kTickCountMaxStepMillis ms (it moves a tick at a time and costs
// a fraction of a precise reading; on a loaded virtual machine a tick may come ten and more
// milliseconds late), else monotonicMillis(). What the game's own clock reads: its frames
// are tens of milliseconds, and the host's loop reads it twice on every pass.
uint64_t tickCountMillis();
constexpr uint64_t kTickCountMaxStepMillis = 4;

// Blocks the calling thread for at least millis milliseconds; while a source is installed,
// the source's sleep takes the call instead. A sleep may end up to kSleepSlackMillis late, as
// one on a system with a 1 ms tick does: the calling thread's timer slack is set to that, so
// that the kernel can end the sleep with a wake-up it makes anyway (threads it starts later
// inherit the slack; their timed waits may end as late). The host's loop sleeps 1 ms every
// 100 passes, and each wake-up costs tens of microseconds of CPU.
void sleepMillis(uint32_t millis);
constexpr uint32_t kSleepSlackMillis = 1;

// Installs a source (not owned; null returns to the monotonic clock) and
// returns the one it replaces, so that the caller can put it back.
ClockSource* installClockSource(ClockSource* source);

}  // namespace platform
