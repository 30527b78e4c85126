#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Clock.h"
#include "support/ManualClock.h"

TEST(ClockTest, TheCoarseClockTrailsTheMonotonicOneByAtMostAKernelTick) {
    uint64_t previous = platform::coarseClockMillis();
    for (int i = 0; i < 100000; ++i) {
        uint64_t low = platform::monotonicMillis();
        uint64_t coarse = platform::coarseClockMillis();
        uint64_t high = platform::monotonicMillis();
        ASSERT_GE(coarse, previous) << "reading " << i << " went backwards";
        ASSERT_LE(coarse, high) << "reading " << i << " ran ahead of the monotonic clock";
        // A kernel tick is at most 10 ms; twice that leaves room for a preempted reading.
        ASSERT_GE(coarse + 20, low) << "reading " << i << " fell behind by more than a tick";
        previous = coarse;
    }
}

TEST(ClockTest, TheCoarseClockFollowsAnInstalledSource) {
    testing_support::ManualClock clock(1234);
    EXPECT_EQ(platform::coarseClockMillis(), 1234u);
    clock.advance(3);
    EXPECT_EQ(platform::coarseClockMillis(), 1237u) << "tests move it by hand, as the game's";
}

TEST(ClockTest, TheTickCountTrailsTheMonotonicClockByAtMostItsStep) {
    uint64_t previous = platform::tickCountMillis();
    for (int i = 0; i < 100000; ++i) {
        uint64_t low = platform::monotonicMillis();
        uint64_t tick = platform::tickCountMillis();
        uint64_t high = platform::monotonicMillis();
        ASSERT_GE(tick, previous) << "reading " << i << " went backwards";
        ASSERT_LE(tick, high) << "reading " << i << " ran ahead of the monotonic clock";
        // One step, and as much again for a reading preempted between the two clocks.
        ASSERT_GE(tick + 2 * platform::kTickCountMaxStepMillis, low)
            << "reading " << i << " fell behind by more than a step";
        previous = tick;
    }
}

TEST(ClockTest, TheTickCountFollowsAnInstalledSource) {
    testing_support::ManualClock clock(99);
    EXPECT_EQ(platform::tickCountMillis(), 99u);
    clock.advance(1);
    EXPECT_EQ(platform::tickCountMillis(), 100u) << "a test's clock moves by the millisecond";
}
