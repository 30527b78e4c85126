/*
 * Readings and sleeps first load one atomic pointer: a non-null source answers them, otherwise the
 * kernel's clocks do. monotonicMillis alone ignores the pointer, and the coarse reading falls back
 * on it when its own clock fails. tickCountMillis only picks between the coarse and the precise
 * path, so an installed source is reached either way.
 */
#include "platform/Clock.h"

#include <sys/prctl.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

namespace {
std::atomic<ClockSource*> installedSource{nullptr};
// The last good reading, returned should the system clock ever fail.
std::atomic<uint64_t> lastMonotonicReading{0};
}  // namespace

uint64_t monotonicMillis() {
    struct timespec now {};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        // Before the first good reading this is 0.
        return lastMonotonicReading.load(std::memory_order_relaxed);
    }
    // Fractions of a millisecond are dropped: 12 s and 345678901 ns give 12000 + 345 = 12345.
    uint64_t millis =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    lastMonotonicReading.store(millis, std::memory_order_relaxed);
    return millis;
}

uint64_t clockMillis() {
    // Acquire pairs with the exchange in installClockSource, so a thread that sees the pointer
    // also sees the source fully built.
    ClockSource* source = installedSource.load(std::memory_order_acquire);
    return source != nullptr ? source->nowMillis() : monotonicMillis();
}

uint64_t coarseClockMillis() {
    ClockSource* source = installedSource.load(std::memory_order_acquire);
    if (source != nullptr) return source->nowMillis();
    struct timespec now {};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return monotonicMillis();
    return static_cast<uint64_t>(now.tv_sec) * 1000u +
           static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

uint64_t tickCountMillis() {
    // The kernel's tick does not change while the program runs: asked once.
    static const bool coarseIsFineEnough = [] {
        struct timespec resolution {};
        // A 4 ms tick reports 4000000 ns, which equals the limit and passes; a 10 ms tick or a
        // failed query selects the precise clock.
        return clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) == 0 && resolution.tv_sec == 0 &&
               static_cast<uint64_t>(resolution.tv_nsec) <= kTickCountMaxStepMillis * 1000000u;
    }();
    return coarseIsFineEnough ? coarseClockMillis() : clockMillis();
}

void sleepMillis(uint32_t millis) {
    ClockSource* source = installedSource.load(std::memory_order_acquire);
    if (source != nullptr) {
        source->sleep(millis);
        return;
    }
    // Set once a thread: the slack is the thread's own and stays set.
    thread_local const bool slackSet =
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(kSleepSlackMillis * 1000000u), 0, 0,
              0) == 0;
    (void)slackSet;
    std::this_thread::sleep_for(std::chrono::milliseconds(millis));
}

ClockSource* installClockSource(ClockSource* source) {
    return installedSource.exchange(source, std::memory_order_acq_rel);
}

}  // namespace platform
