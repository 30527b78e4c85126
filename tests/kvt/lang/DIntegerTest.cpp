/*
 * Pins down how DInteger turns numbers into text and text into numbers, including the inputs where
 * the readers differ. parseInt and parseIntRadix throw NumberFormatException when they cannot read
 * a number, while scanInt returns an empty optional and lets the caller choose what happens to a
 * value outside 32 bits. Most checks are tables of input and expected result, so a new edge case
 * is one more row.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"

using namespace kvt::lang;

namespace {

// Copies the characters out, so the result stays valid after a temporary string passed in is gone.
std::u16string text(const DStringPtr& s) { return std::u16string(s->units()); }

}  // namespace

TEST(DIntegerTest, ToStringRadix) {
    struct Case {
        int32_t n;
        int32_t radix;
        const char16_t* text;
    };
    // Negative numbers are written as a sign and a magnitude in hex too, so -255 is -ff and not
    // ffffff01. INT32_MIN is the hard row, as its magnitude 2147483648 does not fit in an int32_t.
    // A radix other than 10 or 16 gives an empty string instead of an exception.
    const Case cases[] = {
        {0, 10, u"0"},
        {42, 10, u"42"},
        {-7, 10, u"-7"},
        {INT32_MIN, 10, u"-2147483648"},
        {INT32_MAX, 10, u"2147483647"},
        {-255, 16, u"-ff"},
        {255, 16, u"ff"},
        {INT32_MIN, 16, u"-80000000"},
        {0, 16, u"0"},
        {5, 8, u""},
        {5, 2, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(DInteger::toStringRadix(c.n, c.radix)), c.text)
            << c.n << " radix " << c.radix;
    }
    EXPECT_EQ(text(DInteger::toHexString(26)), u"1a");
    EXPECT_EQ(text(dnew<DInteger>(-3)->toString()), u"-3");
}

TEST(DIntegerTest, ParseInt) {
    struct Case {
        const char16_t* text;
        int32_t value;
    };
    // Reading stops at the first character that does not fit, so 12abc gives 12. Only a lower-case
    // 0x switches to hex: 0x1F is 1 * 16 + 15 = 31, but 0X1F ends after its 0. A leading zero does
    // not mean octal.
    const Case cases[] = {
        {u"42", 42},
        {u" 42 ", 42},
        {u"0x1F", 31},
        {u" 0x1F", 31},
        {u"0X1F", 0},
        {u"12abc", 12},
        {u"-17", -17},
        {u"+8", 8},
        {u"0x", 0},
        {u"007", 7},
        {u"-2147483648", INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DInteger::parseInt(DStringPtr(c.text)), c.value) << DStringPtr(c.text)->toUtf8();
    }
}

TEST(DIntegerTest, ParseIntWithoutDigitsThrows) {
    for (const char16_t* bad : {u"abc", u"", u"-", u"  ", u"x1"}) {
        try {
            (void)DInteger::parseInt(DStringPtr(bad));
            ADD_FAILURE() << DStringPtr(bad)->toUtf8() << " must not parse";
        } catch (DExceptionBase& e) {
            EXPECT_EQ(e.code(), ExceptionCode::NumberFormatException);
        }
    }
}

TEST(DIntegerTest, ParseIntRadix) {
    EXPECT_EQ(DInteger::parseIntRadix(DStringPtr(u"  ff"), 16), 255);
    // Unlike parseInt, the radix 16 reader also skips an upper-case 0X.
    EXPECT_EQ(DInteger::parseIntRadix(DStringPtr(u"0Xff"), 16), 255);
    EXPECT_EQ(DInteger::parseIntRadix(DStringPtr(u"-0x10"), 16), -16);
    EXPECT_EQ(DInteger::parseIntRadix(DStringPtr(u"12g"), 16), 18);
    // The digit 1 is valid in each of these radixes, so the exception can only come from the
    // radix.
    for (int32_t radix : {2, 8, 36}) {
        try {
            (void)DInteger::parseIntRadix(DStringPtr(u"1"), radix);
            ADD_FAILURE() << "radix " << radix << " must be refused";
        } catch (DExceptionBase& e) {
            EXPECT_EQ(e.code(), ExceptionCode::NumberFormatException);
        }
    }
}

TEST(DIntegerTest, ScanIntReadsAsPercentDAndTreatsOutOfRangeAsAsked) {
    using Range = DInteger::OutOfRange;
    struct Case {
        const char16_t* text;
        int32_t radix;
        Range range;
        std::optional<int32_t> value;
    };
    // Clamp stops at the nearer bound, wrap keeps the low 32 bits: 4294967297 is 2^32 + 1 and
    // wraps to 1, and 0xFFFFFFFF wraps to -1. In 0xg the 0 already counts as a digit, so the
    // result is 0 and not empty.
    const Case cases[] = {
        {u" \t\n42x", 10, Range::clamp, 42},
        {u"-0017", 10, Range::clamp, -17},
        {u"+", 10, Range::clamp, std::nullopt},
        {u"", 10, Range::wrap, std::nullopt},
        {u"12", 8, Range::clamp, std::nullopt},
        {u"2147483647", 10, Range::clamp, INT32_MAX},
        {u"2147483648", 10, Range::clamp, INT32_MAX},
        {u"99999999999999999999", 10, Range::clamp, INT32_MAX},
        {u"-2147483648", 10, Range::clamp, INT32_MIN},
        {u"-99999999999999999999", 10, Range::clamp, INT32_MIN},
        {u"2147483648", 10, Range::wrap, INT32_MIN},
        {u"4294967297", 10, Range::wrap, 1},
        {u"0xFFFFFFFF", 16, Range::wrap, -1},
        {u"0xg", 16, Range::wrap, 0},
        {u"-ff", 16, Range::clamp, -255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DInteger::scanInt(c.text, c.radix, c.range), c.value)
            << DStringPtr(c.text)->toUtf8() << " in radix " << c.radix;
    }
}

TEST(DIntegerTest, BoxedValue) {
    DIntegerPtr five = dnew<DInteger>(5);
    EXPECT_EQ(five->hashCode(), 5);
    // Two separate objects with one value are equal. The temporary reference keeps its object
    // alive until the whole expression has ended.
    EXPECT_TRUE(five->equals(dnew<DInteger>(5).ptr()));
    EXPECT_FALSE(five->equals(dnew<DInteger>(6).ptr()));
    EXPECT_STREQ(five->getClassName(), "DInteger");
}
