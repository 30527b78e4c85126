/*
 * Converts short strings between UTF-16 and UTF-8 and compares them with results written out by
 * hand. Bad UTF-16 fails unless a replacement is given, while bad UTF-8 always gets U+FFFD.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Utf8.h"

namespace {

using platform::utf16ToUtf8;
using platform::utf8ToUtf16;

TEST(Utf8Test, WellFormedTextRoundTripsThroughEveryLength) {
    // One, two, three and four bytes: ASCII, Cyrillic, CJK, and a pair of surrogates.
    const std::u16string text = u"A\u0416\u4E2D\U0001F600z";
    const std::string bytes = "A\xD0\x96\xE4\xB8\xAD\xF0\x9F\x98\x80z";
    EXPECT_EQ(utf16ToUtf8(text), std::optional<std::string>(bytes));
    EXPECT_EQ(utf8ToUtf16(bytes), text);
    EXPECT_EQ(utf16ToUtf8(u""), std::optional<std::string>(""));
}

TEST(Utf8Test, UnpairedSurrogatesFailOrTakeTheReplacement) {
    // A high at the end, a low at the start, and a high followed by another high.
    for (const std::u16string& text : {std::u16string(u"a\xD800"), std::u16string(u"\xDC00z"),
                                       std::u16string(u"\xD800\xD800")}) {
        EXPECT_EQ(utf16ToUtf8(text), std::nullopt) << "strict: no UTF-8 form";
    }
    EXPECT_EQ(utf16ToUtf8(u"a\xD800z", '?'), std::optional<std::string>("a?z"));
    EXPECT_EQ(utf16ToUtf8(u"\xDC00\xD800", '?'), std::optional<std::string>("??"))
        << "a low before a high is no pair";
}

TEST(Utf8Test, EachByteThatStartsNoSequenceBecomesOneReplacement) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string units;
    };
    // Decoding resumes one byte after a bad one, so a broken sequence gives a replacement for each
    // of its bytes. C0 AF would decode to 0x2F, ED A0 80 to 0xD800 and F4 90 80 80 to 0x110000,
    // none of them allowed in these forms.
    const Case cases[] = {
        {"a stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"a byte no sequence begins with", "\xFF", u"\uFFFD"},
        {"a sequence cut short at the end", "a\xE4\xB8", u"a\uFFFD\uFFFD"},
        {"a lead without its continuation", "\xC3z", u"\uFFFDz"},
        {"an overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.bytes), c.units) << c.what;
    }
}

}  // namespace
