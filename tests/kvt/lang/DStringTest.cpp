/*
 * Fixes the exact behaviour of the immutable string class: hashing, ordering, slicing, searching,
 * equality, trimming, replacing, joining and conversion to bytes. Several tests compare object
 * addresses as well as text, because whether an operation returns the same object or a new one is
 * part of what callers can observe. Inputs mostly come from literals through S and results are
 * read back through text. Strings with zero units inside are built from a view instead, since a
 * literal pointer carries no length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringBuffer.h"
#include "kvt/lang/DbyteArray.h"
#include "support/TestHelpers.h"

using namespace kvt::lang;
using testsupport::thrownCode;

namespace {

// The text ends at the first zero unit, so strings that contain zeros must be built with dnew and
// a view.
DStringPtr S(const char16_t* text) { return DStringPtr(text); }

// Copies by the string's own length, so zero units inside the text survive and take part in the
// comparison.
std::u16string text(const DStringPtr& s) { return std::u16string(s->units()); }

}  // namespace

TEST(DStringTest, HashIsCachedPolynomial) {
    // Each step multiplies by 31 and adds the next unit: 'a' is 97 and 'b' is 98, so 97 * 31 + 98
    // = 3105.
    EXPECT_EQ(S(u"ab")->hashCode(), 3105);
    EXPECT_EQ(S(u"")->hashCode(), 0);
    // Wraps in 32 bits: 31^k overflows for long texts.
    std::u16string longText(64, u'z');
    // The expected value is built in unsigned arithmetic, where wrapping is well defined; signed
    // overflow would be undefined behaviour.
    uint32_t h = 0;
    for (char16_t c : longText) h = 31u * h + c;
    DStringPtr s = dnew<DString>(std::u16string_view(longText));
    EXPECT_EQ(s->hashCode(), static_cast<int32_t>(h));
    EXPECT_EQ(s->hashCode(), static_cast<int32_t>(h)) << "cached value is the same";
}

TEST(DStringTest, CompareTo) {
    struct Case {
        const char16_t* left;
        const char16_t* right;
        int32_t result;
    };
    // The result is only the sign, not a difference of units or lengths. The last pair shows that
    // units compare as unsigned numbers: 0xE9 is 233 and 'z' is 122, so the accented letter sorts
    // after it.
    const Case cases[] = {
        {u"abc", u"abd", -1}, {u"abd", u"abc", 1}, {u"ab", u"abc", -1},  {u"abc", u"ab", 1},
        {u"abc", u"abc", 0},  {u"", u"", 0},       {u"\u00e9", u"z", 1},  // unsigned units
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(c.left)->compareTo(S(c.right)), c.result)
            << std::string(S(c.left)->toUtf8()) << " vs " << S(c.right)->toUtf8();
    }
}

TEST(DStringTest, Substring) {
    DStringPtr abc = S(u"abc");
    EXPECT_EQ(text(abc->substring(2, 2)), u"");
    EXPECT_EQ(text(abc->substring(3, 3)), u"");
    EXPECT_EQ(text(abc->substring(0, 2)), u"ab");
    EXPECT_EQ(text(abc->substringFrom(1)), u"bc");
    // One range of each bad kind: begin after end, end past the length of 3, and a negative begin.
    // An empty range at the very end, 3..3, is valid.
    const std::pair<int32_t, int32_t> bad[] = {{2, 1}, {0, 4}, {-1, 1}};
    for (const auto& range : bad) {
        const int32_t b = range.first, e = range.second;
        EXPECT_EQ(thrownCode([&] { (void)abc->substring(b, e); }),
                  ExceptionCode::StringIndexOutOfBoundsException)
            << b << ".." << e;
    }
    EXPECT_EQ(thrownCode([&] { (void)abc->charAt(3); }),
              ExceptionCode::StringIndexOutOfBoundsException);
    EXPECT_EQ(thrownCode([&] { (void)abc->charAt(-1); }),
              ExceptionCode::StringIndexOutOfBoundsException);
    EXPECT_EQ(abc->charAt(2), u'c');
}

TEST(DStringTest, Searches) {
    DStringPtr s = S(u"abcabc");
    EXPECT_EQ(s->indexOf(u'c'), 2);
    EXPECT_EQ(s->indexOf(u'x'), -1);
    EXPECT_EQ(s->indexOfFrom(u'a', 1), 3);
    // A negative start is treated as 0 rather than rejected, so the 'a' at index 0 is found.
    EXPECT_EQ(s->indexOfFrom(u'a', -5), 0);
    EXPECT_EQ(s->indexOfFrom(u'a', 6), -1) << "from = length gives -1";
    EXPECT_EQ(s->lastIndexOf(u'b'), 4);
    EXPECT_EQ(s->indexOfString(S(u"ca")), 2);
    EXPECT_EQ(s->indexOfStringFrom(S(u"abc"), 1), 3);
    EXPECT_EQ(s->indexOfStringFrom(S(u"c"), 6), -1) << "from = length, non-empty target";
    EXPECT_EQ(s->indexOfStringFrom(S(u""), 6), 6) << "an empty target is found at from";
    EXPECT_EQ(s->indexOfStringFrom(S(u"a"), 7), -1);
    EXPECT_TRUE(s->startsWith(S(u"abca")));
    EXPECT_FALSE(s->startsWith(S(u"abcabcx")));
    EXPECT_TRUE(s->endsWith(S(u"cabc")));
    EXPECT_FALSE(s->endsWith(S(u"ab")));
}

TEST(DStringTest, Equality) {
    // equals accepts an object of another class and goes by its text, so an integer or a buffer
    // can equal a string.
    EXPECT_TRUE(S(u"5")->equals(dnew<DInteger>(5).ptr())) << "equal to an integer of that text";
    EXPECT_TRUE(S(u"ab")->equals(DStringBuffer::DStringBufferFrom(S(u"ab")).ptr()));
    EXPECT_FALSE(S(u"ab")->equals(S(u"abc").ptr()));
    EXPECT_FALSE(S(u"ab")->equalsString(DStringPtr()));
    EXPECT_TRUE(S(u"ab")->equalsLiteral(u"ab"));
    EXPECT_FALSE(S(u"ab")->equalsLiteral(u"a"));
    // Called with a dot on the pointer itself, not through the object, so a null left side answers
    // false instead of throwing.
    EXPECT_FALSE(DStringPtr().equalsLiteral(u"ab"));
    EXPECT_TRUE(S(u"ab").equalsLiteral(u"ab"));
}

TEST(DStringTest, TrimReturnsTheSameObjectWhenNothingChanges) {
    DStringPtr abc = S(u"abc");
    EXPECT_EQ(abc->trim().ptr(), abc.ptr());
    DStringPtr empty = S(u"");
    EXPECT_EQ(empty->trim().ptr(), empty.ptr());
    // Only the ends are trimmed, tabs included; the space between the letters stays.
    EXPECT_EQ(text(S(u"  a b \t")->trim()), u"a b");
    EXPECT_EQ(text(S(u"   ")->trim()), u"");
    // The zero is added as a separate unit and the string built from a view, because a
    // 0-terminated literal would lose it before trim ever saw it.
    std::u16string controls = std::u16string(u"\x01x") + u'\0';
    EXPECT_EQ(text(dnew<DString>(std::u16string_view(controls))->trim()), u"x")
        << "0 units are dropped too";
}

TEST(DStringTest, ReplaceString) {
    struct Case {
        const char16_t* input;
        const char16_t* target;
        const char16_t* replacement;
        const char16_t* result;
    };
    // Matches are taken from left to right and do not overlap: in "aaa" the first two units become
    // "b" and the single "a" left over is copied, giving "ba".
    const Case cases[] = {
        {u"a&lt;b&lt;", u"&lt;", u"<", u"a<b<"},
        {u"aaa", u"aa", u"b", u"ba"},
        {u"xyx", u"x", u"", u"y"},
        {u"abc", u"abc", u"z", u"z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(S(c.input)->replaceString(S(c.target), S(c.replacement))), c.result)
            << S(c.input)->toUtf8();
    }
    DStringPtr unchanged = S(u"abc");
    // With no match the same object comes back, unlike replace on single units, which makes a new
    // one for a non-empty string.
    EXPECT_EQ(unchanged->replaceString(S(u"q"), S(u"z")).ptr(), unchanged.ptr());
    EXPECT_EQ(unchanged->replaceString(S(u""), S(u"z")).ptr(), unchanged.ptr())
        << "an empty target returns the string itself instead of looping";
}

TEST(DStringTest, ReplaceAndCase) {
    DStringPtr empty = S(u"");
    // The empty string is the exception: it returns itself.
    EXPECT_EQ(empty->replace(u'a', u'b').ptr(), empty.ptr());
    DStringPtr abc = S(u"abc");
    DStringPtr same = abc->replace(u'x', u'y');
    EXPECT_NE(same.ptr(), abc.ptr()) << "always a new object";
    EXPECT_EQ(text(S(u"banana")->replace(u'a', u'o')), u"bonono");
    // Mapping is one unit for one unit, so the sharp s, whose usual upper case is two letters,
    // stays as it is and the length does not change.
    EXPECT_EQ(text(S(u"Grüße ÀÉ Ωμ Жж")->toUpperCase()), u"GRÜßE ÀÉ ΩΜ ЖЖ");
    EXPECT_EQ(text(S(u"Grüße ÀÉ Ωμ Жж")->toLowerCase()), u"grüße àé ωμ жж");
    EXPECT_EQ(text(S(u"ŁÓDŹ")->toLowerCase()), u"łódź");
}

TEST(DStringTest, JoinsWriteNullForAbsentOperands) {
    DStringPtr none;
    // The join operators belong to the pointer, so a null left operand is written as "null"
    // instead of being dereferenced.
    EXPECT_EQ(text(none.plus(S(u"x"))), u"nullx");
    EXPECT_EQ(text(S(u"x").plusInt(-5)), u"x-5");
    EXPECT_EQ(text(S(u"x").plusLiteral(nullptr)), u"xnull");
    EXPECT_EQ(text(DString::concat(none, none)), u"nullnull");
    EXPECT_EQ(text(DString::literalConcat(u"a", none)), u"anull");
    EXPECT_EQ(text(DString::concatLiterals(u"a", u"b")), u"ab");
    EXPECT_EQ(text(literalPlusString(u"n=", S(u"1"))), u"n=1");
    DStringPtr grown = S(u"a");
    // Both pointers name one object here, so plusAssign has to redirect grown to a new string and
    // leave the shared one alone.
    DStringPtr before = grown;
    grown.plusAssign(S(u"b"));
    EXPECT_EQ(text(grown), u"ab");
    EXPECT_EQ(text(before), u"a") << "strings are immutable: the old one is untouched";
}

TEST(DStringTest, ZeroUnitsInsideTheText) {
    std::u16string withZero = std::u16string(u"ab") + u'\0' + u"cd";
    DStringPtr s = dnew<DString>(std::u16string_view(withZero));
    EXPECT_EQ(s->length(), 5);
    EXPECT_EQ(text(DString::DStringCopy(s)), withZero) << "a copy keeps every unit";
    // The length is 5, yet only the two units before the zero come back; code that maps case loses
    // the rest of such a text.
    EXPECT_EQ(text(s->toUpperCase()), u"AB") << "case mapping stops at the first 0";
    EXPECT_EQ(s->indexOfString(S(u"cd")), -1) << "searches read 0-terminated texts";
}

TEST(DStringTest, BytesInThePlatformCodePage) {
    // UTF-8 takes one byte for 'A', two for U+00E9 and three for U+20AC, six in all.
    DbyteArrayPtr bytes = S(u"A\u00e9\u20ac")->getBytes();
    const std::vector<uint8_t> expected = {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC};
    ASSERT_EQ(bytes->length(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(static_cast<uint8_t>(bytes->at(static_cast<int32_t>(i))), expected[i]) << i;
    }
    // Four characters and a closing zero give length 5; plain getBytes adds no such byte.
    DbyteArrayPtr terminated = S(u"host")->getBytesTerminated();
    ASSERT_EQ(terminated->length(), 5);
    EXPECT_EQ(terminated->at(4), 0);
    EXPECT_EQ(S(u"")->getBytes()->length(), 0);
    // 0xC3 0xA9 is a complete two-byte sequence, while 0xFF can never occur in UTF-8 and turns
    // into U+FFFD.
    EXPECT_EQ(text(DString::fromUtf8("\xC3\xA9\xFF")), u"\u00e9\uFFFD")
        << "malformed bytes are replaced";
    // 0xD800 is the first half of a pair, but 'z' follows instead of a second half.
    EXPECT_EQ(S(u"a\xD800z")->toUtf8(), "a?z")
        << "an unpaired surrogate is unmappable: '?' as in a code page";
}
