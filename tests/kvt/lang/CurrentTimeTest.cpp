#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "kvt/lang/CurrentTime.h"
#include "platform/Clock.h"
#include "support/ManualClock.h"

namespace {

using kvt::lang::currentTimeMillis;
using testing_support::ManualClock;

TEST(CurrentTimeTest, MonotonicClockNeverGoesBackwards) {
    uint64_t previous = platform::monotonicMillis();
    // Long enough to cross several millisecond boundaries.
    for (int i = 0; i < 200000; ++i) {
        uint64_t now = platform::monotonicMillis();
        ASSERT_GE(now, previous) << "reading " << i << " went backwards";
        previous = now;
    }
}

TEST(CurrentTimeTest, MonotonicClockCountsMilliseconds) {
    uint64_t before = currentTimeMillis();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    uint64_t elapsed = currentTimeMillis() - before;
    EXPECT_GE(elapsed, 25u) << "30 ms of sleep must show as about 30 ms";
    EXPECT_LT(elapsed, 20000u) << "the clock must count milliseconds, not finer units";
}

TEST(CurrentTimeTest, ManualClockReplacesTheClockAndIsRestored) {
    {
        ManualClock clock(1000);
        EXPECT_EQ(currentTimeMillis(), 1000u);
        clock.advance(42);
        EXPECT_EQ(currentTimeMillis(), 1042u);
        {
            ManualClock inner(7);
            EXPECT_EQ(currentTimeMillis(), 7u);
        }
        EXPECT_EQ(currentTimeMillis(), 1042u) << "the outer clock must come back";
    }
    // The machine's tick count again, which trails the monotonic clock by a tick or, on a
    // loaded machine, by a few; the test's clocks were hours away from it.
    uint64_t low = platform::monotonicMillis();
    uint64_t reading = currentTimeMillis();
    uint64_t high = platform::monotonicMillis();
    EXPECT_GE(reading + 1000, low) << "the machine's clock must come back";
    EXPECT_LE(reading, high) << "the machine's clock must come back";
}

TEST(CurrentTimeTest, SleepGoesToTheInstalledSource) {
    ManualClock clock(500);
    clock.setAdvanceOnSleep(true);
    kvt::lang::sleepMillis(25);
    EXPECT_EQ(clock.sleepCalls(), 1u) << "the test's source must take the sleep";
    EXPECT_EQ(currentTimeMillis(), 525u) << "the sleep must be measured on the same clock";
}

TEST(CurrentTimeTest, SleepWaitsForRealTimeWithoutASource) {
    uint64_t before = platform::monotonicMillis();
    kvt::lang::sleepMillis(20);
    EXPECT_GE(platform::monotonicMillis() - before, 15u) << "20 ms asked, about 20 ms slept";
}

// A 32-bit tick count would wrap here and freeze every timer that waits for
// the difference to grow.
TEST(CurrentTimeTest, ReadingsKeepGrowingPastThirtyTwoBits) {
    ManualClock clock((uint64_t{1} << 32) - 10);
    uint64_t before = currentTimeMillis();
    clock.advance(20);
    uint64_t after = currentTimeMillis();
    EXPECT_EQ(after, (uint64_t{1} << 32) + 10);
    EXPECT_GT(after, before);
    EXPECT_EQ(static_cast<int64_t>(after - before), 20);
}

}  // namespace
