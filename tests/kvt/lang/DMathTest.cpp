/*
 * Checks the rounding, clamping and absolute value helpers at zero, around the sign change and at
 * the ends of their integer ranges, where a plain division, cast or negation would give another
 * result or overflow.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "kvt/lang/DMath.h"

namespace {

using kvt::lang::absInt;
using kvt::lang::clampToInt32;
using kvt::lang::halfDown;

TEST(DMathTest, HalfDownRoundsTowardsMinusInfinityLikeAnArithmeticShift) {
    struct Case {
        int64_t value;
        int64_t half;
    };
    // Odd negative values tell the two roundings apart: -3 / 2 truncates to -1, but halfDown must
    // give -2. INT64_MIN is even, so its plain division is exact.
    const Case cases[] = {
        {0, 0},
        {1, 0},
        {2, 1},
        {7, 3},
        {-1, -1},
        {-2, -1},
        {-3, -2},
        {-7, -4},
        {INT64_MAX, INT64_MAX / 2},
        {INT64_MIN, INT64_MIN / 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(halfDown(c.value), c.half) << "half of " << c.value;
    }
}

TEST(DMathTest, HalfDownOf32BitValuesAgreesWithTheShift) {
    for (int32_t v : {0, 1, -1, 5, -5, 240, -241, INT32_MAX, INT32_MIN, INT32_MIN + 1}) {
        EXPECT_EQ(halfDown(v), v >> 1) << "half of " << v;
    }
}

TEST(DMathTest, ClampToInt32KeepsValuesInRangeAndStopsAtTheBounds) {
    struct Case {
        int64_t value;
        int32_t clamped;
    };
    // The bounds are widened to int64_t before 1 is added or taken away, since the same sum in int
    // would overflow.
    const Case cases[] = {
        {0, 0},
        {-17, -17},
        {INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MIN},
        {int64_t{INT32_MAX} + 1, INT32_MAX},
        {int64_t{INT32_MIN} - 1, INT32_MIN},
        {INT64_MAX, INT32_MAX},
        {INT64_MIN, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clampToInt32(c.value), c.clamped) << "clamp of " << c.value;
    }
}

TEST(DMathTest, AbsIntWrapsOnlyAtTheMinimum) {
    EXPECT_EQ(absInt(5), 5);
    EXPECT_EQ(absInt(-5), 5);
    EXPECT_EQ(absInt(INT32_MIN), INT32_MIN) << "-INT32_MIN does not fit: it stays itself";
}

}  // namespace
