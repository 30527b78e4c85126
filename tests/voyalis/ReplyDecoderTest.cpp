/*
 * Checks that reply bytes arriving in pieces decode to the same text as in one pass. The decoder's
 * feed returns the text complete so far and holds back the start of an unfinished character;
 * finish then gives the held bytes out as replacement characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "kvt/lang/DTextCodec.h"
#include "voyalis/ReplyDecoder.h"

namespace {

using voyalis::ReplyDecoder;

// The finish call comes last, since it ends whatever the second piece left incomplete.
std::u16string decodeInPieces(const std::string& bytes, size_t cut) {
    ReplyDecoder decoder;
    const auto* data = reinterpret_cast<const int8_t*>(bytes.data());
    std::u16string text = decoder.feed(data, static_cast<int32_t>(cut));
    text += decoder.feed(data + cut, static_cast<int32_t>(bytes.size() - cut));
    return text + decoder.finish();
}

TEST(ReplyDecoderTest, TheTextIsTheSameWhereverTheBytesAreCut) {
    // Two-, three- and four-byte forms, an invalid byte and a form with a bad continuation.
    const std::string bytes = "1-*-Zo\xC3\xAB-*-\xE2\x82\xAC\xF0\x9F\x98\x80\xFF\xE2\x28-*-9";
    const std::u16string whole = kvt::lang::textcodec::utf8ToUtf16(bytes);
    // Makes sure the sample really contains bytes that decode to a replacement.
    EXPECT_NE(whole.find(u'\uFFFD'), std::u16string::npos);
    // Both ends are included, so an empty first and an empty second piece are tried too.
    for (size_t cut = 0; cut <= bytes.size(); ++cut)
        EXPECT_EQ(decodeInPieces(bytes, cut), whole) << "cut after byte " << cut;
}

TEST(ReplyDecoderTest, ACutSequenceIsHeldThenEndsAsReplacement) {
    struct Case {
        const char* bytes;
        std::u16string fed;
        std::u16string finished;
    };
    // A lone continuation byte can start no character, so feed replaces it at once instead of
    // holding it.
    const Case cases[] = {
        {"Zo\xC3", u"Zo", u"\uFFFD"},
        {"\xE2\x82", u"", u"\uFFFD\uFFFD"},  // the codec's one replacement per byte
        {"\xF0\x9F\x98", u"", u"\uFFFD\uFFFD\uFFFD"},
        {"ab", u"ab", u""},
        {"\x80", u"\uFFFD", u""},
    };
    for (const Case& c : cases) {
        ReplyDecoder decoder;
        const std::string bytes = c.bytes;
        EXPECT_EQ(decoder.feed(reinterpret_cast<const int8_t*>(bytes.data()),
                               static_cast<int32_t>(bytes.size())),
                  c.fed)
            << bytes;
        EXPECT_EQ(decoder.finish(), c.finished) << bytes;
        EXPECT_EQ(decoder.finish(), u"") << "finish empties the decoder";
    }
}

}  // namespace
