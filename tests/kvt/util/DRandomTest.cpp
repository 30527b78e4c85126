/*
 * Pins the exact numbers a DRandom yields for known clock readings, so a change to its seeding or
 * arithmetic shows at once. The seed comes from the clock when a generator is built, so randomAt
 * sets a ManualClock first and then creates one. next and nextInt draw from the same sequence, so
 * the expected values hold only for a fresh generator and in the listed order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/util/DRandom.h"
#include "support/ManualClock.h"
#include "support/TestHelpers.h"

namespace {

using testsupport::thrownCode;

using kvt::lang::DExceptionBase;
using kvt::lang::dnew;
using kvt::util::DRandom;
using kvt::util::DRandomPtr;
using testing_support::ManualClock;

// Expected for a bound below 1 and for a bit count outside 1 to 32.
constexpr uint32_t kIllegalArgument = 0x05400000;

// The generator the clock reading `millis` seeds.
DRandomPtr randomAt(uint64_t millis) {
    // The clock is a local and is gone after the return, so the seed has to be read while dnew
    // runs the constructor.
    ManualClock clock(millis);
    return dnew<DRandom>();
}

TEST(DRandomTest, NextIntSequencesFromKnownSeeds) {
    struct Case {
        const char* what;
        uint64_t clock;
        int32_t n;
        std::vector<int32_t> expected;
    };
    // The first two 31-bit draws at clock 0 are 1569741360 and 1785505948. Modulo 10 they give 0
    // and 8; for the power of two 16 the top four of the 31 bits decide instead, giving 11 and 13.
    const std::vector<Case> cases = {
        {"clock 0, bound 10", 0, 10, {0, 8, 9, 7, 5}},
        {"clock 0, bound 16 (a power of two)", 0, 16, {11, 13, 3, 9, 10}},
        {"clock 0, bound 7", 0, 7, {5, 2, 4, 2, 4, 0, 2, 1, 6, 2}},
        // Half of all draws lie above the last whole multiple of this bound: the
        // first two draws (1569741360, 1785505948) are rejected.
        {"clock 0, bound 2^30 + 1", 0, (1 << 30) + 1, {516548029, 663681053, 251269761}},
        {"clock 12345, bound 10", 12345, 10, {1, 0, 1, 8, 5}},
        // Only the low 48 bits of the clock count.
        {"clock 2^48 + 12345, bound 10", (uint64_t{1} << 48) + 12345, 10, {1, 0, 1, 8, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DRandomPtr random = randomAt(c.clock);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(random->nextInt(c.n), c.expected[i]) << "value " << i;
        }
    }
}

// The first 32-bit value is 3139482720 when read unsigned. Half of it is 1569741360, the first
// 31-bit value, and as it is not below 2^31 the first single bit is 1.
TEST(DRandomTest, NextGivesTheTopBitsOfTheSeed) {
    DRandomPtr wide = randomAt(0);
    EXPECT_EQ(wide->next(32), -1155484576) << "32 bits may be negative";
    EXPECT_EQ(wide->next(32), -723955400);
    EXPECT_EQ(wide->next(32), 1033096058);

    DRandomPtr narrow = randomAt(0);
    EXPECT_EQ(narrow->next(31), 1569741360);
    EXPECT_EQ(narrow->next(31), 1785505948);

    DRandomPtr bit = randomAt(0);
    const std::vector<int32_t> bits = {1, 1, 0, 1, 1, 0, 1, 0};
    for (size_t i = 0; i < bits.size(); ++i) EXPECT_EQ(bit->next(1), bits[i]) << "bit " << i;
}

TEST(DRandomTest, ValuesStayInRange) {
    DRandomPtr random = randomAt(987654321);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_GE(random->next(31), 0) << "next(31) is never negative";
        ASSERT_EQ(random->nextInt(1), 0) << "the only value below 1";
        // A 31-bit draw can equal INT32_MAX, the bound itself, so this bound checks that the top
        // value never gets out.
        int32_t big = random->nextInt(INT32_MAX);
        ASSERT_GE(big, 0);
        ASSERT_LT(big, INT32_MAX);
        int32_t small = random->nextInt(3);
        ASSERT_GE(small, 0);
        ASSERT_LT(small, 3);
    }
}

TEST(DRandomTest, GeneratorsOfTheSameMillisecondAgree) {
    DRandomPtr first = randomAt(5000);
    DRandomPtr second = randomAt(5000);
    DRandomPtr later = randomAt(5001);
    bool laterDiffers = false;
    for (int i = 0; i < 20; ++i) {
        int32_t value = first->nextInt(1000);
        EXPECT_EQ(second->nextInt(1000), value) << "value " << i;
        // One difference in 20 is enough, as single values may agree by chance. Once it is found,
        // the || stops drawing from later.
        laterDiffers = laterDiffers || later->nextInt(1000) != value;
    }
    EXPECT_TRUE(laterDiffers) << "a generator of the next millisecond must differ";
}

TEST(DRandomTest, BadArgumentsThrowAndLeaveTheSequenceAlone) {
    struct Case {
        const char* what;
        std::function<void(DRandom&)> call;
    };
    const std::vector<Case> cases = {
        {"nextInt(0)", [](DRandom& r) { r.nextInt(0); }},
        {"nextInt(-5)", [](DRandom& r) { r.nextInt(-5); }},
        {"nextInt(INT32_MIN)", [](DRandom& r) { r.nextInt(INT32_MIN); }},
        {"next(0)", [](DRandom& r) { r.next(0); }},
        {"next(33)", [](DRandom& r) { r.next(33); }},
        {"next(-20)", [](DRandom& r) { r.next(-20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DRandomPtr random = randomAt(0);
        EXPECT_EQ(thrownCode([&] { c.call(*random); }), kIllegalArgument);
        // A fresh generator at clock 0 gives 0 and then 8 below 10; had the refused call drawn a
        // number first, 8 would come here.
        EXPECT_EQ(random->nextInt(10), 0) << "the failed call must not draw";
        EXPECT_EQ(random->nextInt(10), 8);
    }
}

TEST(DRandomTest, KeepsTheRootClassName) { EXPECT_STREQ(randomAt(0)->getClassName(), "DObject"); }

}  // namespace
