#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <cstdint>
#include <thread>

#include "platform/Clock.h"
#include "support/ManualClock.h"

namespace {

// Many readings of clock between two of the monotonic one: never backwards, never ahead; and
// it is never stuck: it reaches any moment of the monotonic clock soon after. How far it trails
// has no hard bound here: it moves with the kernel's tick, which a loaded virtual machine runs
// late by ten milliseconds and more.
void expectTrailsTheMonotonicClock(uint64_t (*clock)()) {
    uint64_t previous = clock();
    for (int i = 0; i < 100000; ++i) {
        uint64_t reading = clock();
        uint64_t high = platform::monotonicMillis();
        ASSERT_GE(reading, previous) << "reading " << i << " went backwards";
        ASSERT_LE(reading, high) << "reading " << i << " ran ahead of the monotonic clock";
        previous = reading;
    }
    constexpr uint64_t kStuckMillis = 1000;
    for (int i = 0; i < 5; ++i) {
        const uint64_t target = platform::monotonicMillis();
        while (clock() < target && platform::monotonicMillis() < target + kStuckMillis) {
        }
        ASSERT_GE(clock(), target) << "still behind after " << kStuckMillis << " ms";
        platform::sleepMillis(3);
    }
}

}  // namespace

TEST(ClockTest, TheCoarseClockTrailsTheMonotonicOne) {
    expectTrailsTheMonotonicClock(platform::coarseClockMillis);
}

TEST(ClockTest, TheCoarseClockFollowsAnInstalledSource) {
    testing_support::ManualClock clock(1234);
    EXPECT_EQ(platform::coarseClockMillis(), 1234u);
    clock.advance(3);
    EXPECT_EQ(platform::coarseClockMillis(), 1237u) << "tests move it by hand, as the game's";
}

TEST(ClockTest, TheTickCountTrailsTheMonotonicClock) {
    expectTrailsTheMonotonicClock(platform::tickCountMillis);
}

TEST(ClockTest, TheTickCountFollowsAnInstalledSource) {
    testing_support::ManualClock clock(99);
    EXPECT_EQ(platform::tickCountMillis(), 99u);
    clock.advance(1);
    EXPECT_EQ(platform::tickCountMillis(), 100u) << "a test's clock moves by the millisecond";
}

TEST(ClockTest, ASleepLastsAtLeastItsTimeAndLetsItsThreadWakeUpToTheSlackLate) {
    unsigned long slack = 0;
    uint64_t slept = 0;
    // A thread of its own: the slack stays set on the thread that slept.
    std::thread sleeper([&] {
        prctl(PR_SET_TIMERSLACK, 50000ul, 0, 0, 0);  // the kernel's default
        const uint64_t start = platform::monotonicMillis();
        platform::sleepMillis(2);
        slept = platform::monotonicMillis() - start;
        slack = static_cast<unsigned long>(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0));
    });
    sleeper.join();
    EXPECT_GE(slept, 2u);
    EXPECT_EQ(slack, platform::kSleepSlackMillis * 1000000ul);
}
