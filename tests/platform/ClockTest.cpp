#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <cstdint>
#include <string>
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

// The two cheap clocks the game reads besides the precise one.
struct CheapClock {
    const char* name;
    uint64_t (*read)();
};

class CheapClockTest : public testing::TestWithParam<CheapClock> {};

TEST_P(CheapClockTest, TrailsTheMonotonicClock) { expectTrailsTheMonotonicClock(GetParam().read); }

TEST_P(CheapClockTest, FollowsAnInstalledSource) {
    testing_support::ManualClock clock(1234);
    EXPECT_EQ(GetParam().read(), 1234u);
    clock.advance(3);
    EXPECT_EQ(GetParam().read(), 1237u) << "tests move it by hand, as the game's";
}

INSTANTIATE_TEST_SUITE_P(ClockTest, CheapClockTest,
                         testing::Values(CheapClock{"coarse", platform::coarseClockMillis},
                                         CheapClock{"tickCount", platform::tickCountMillis}),
                         [](const testing::TestParamInfo<CheapClock>& info) {
                             return std::string(info.param.name);
                         });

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
