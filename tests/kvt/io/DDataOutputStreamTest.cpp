/*
 * Checks the writer that turns numbers and text into bytes on a wrapped stream. The fixture puts
 * it over an in-memory sink, so a test writes through out and compares what written returns. Tests
 * of the size limit and of forwarding use a RecordingOutput instead, which keeps the bytes and
 * counts the calls that reach it. One test reads the records back through DDataInputStream, so a
 * change to the format must be made on both sides.
 */
#include <gtest/gtest.h>

#include <string>

#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/io/DByteArrayOutputStream.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/io/DDataOutputStream.h"
#include "kvt/lang/DString.h"
#include "support/StreamFakes.h"

namespace {

using kvt::io::DByteArrayInputStream;
using kvt::io::DByteArrayOutputStream;
using kvt::io::DDataInputStream;
using kvt::io::DDataOutputStream;
using kvt::lang::dnew;
using kvt::lang::DString;
using streamtest::Bytes;
using streamtest::RecordingOutput;
using streamtest::thrownCode;
namespace Code = kvt::lang::ExceptionCode;

class DDataOutputStreamTest : public testing::Test {
protected:
    // A copy of what the sink holds since its last reset.
    Bytes written() const { return streamtest::bytesOf(*sink->toByteArray()); }

    // Must stay above out: members are initialised in the order of declaration, and out is built
    // from sink.
    kvt::io::DByteArrayOutputStreamPtr sink = dnew<DByteArrayOutputStream>();
    kvt::io::DDataOutputStreamPtr out = dnew<DDataOutputStream>(sink);
};

TEST_F(DDataOutputStreamTest, WriteIntIsBigEndian) {
    struct Case {
        int32_t value;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {258, {0x00, 0x00, 0x01, 0x02}},        {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {0x12345678, {0x12, 0x34, 0x56, 0x78}}, {INT32_MAX, {0x7F, 0xFF, 0xFF, 0xFF}},
        {INT32_MIN, {0x80, 0x00, 0x00, 0x00}},  {-0x01234568, {0xFE, 0xDC, 0xBA, 0x98}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Empties the sink so that written returns this row's bytes alone.
        sink->reset();
        out->writeInt(c.value);
        EXPECT_EQ(written(), c.bytes);
    }
}

TEST_F(DDataOutputStreamTest, WriteUtfWritesOneFormPerUnit) {
    struct Case {
        const char* name;
        std::u16string text;
        Bytes bytes;
    };
    // The rows sit on both sides of each size change: 7F and 80, 7FF and 800. U+0080 becomes C0 +
    // 2 and 80 + 0, so C2 80. U+0000 takes two bytes, which keeps zero bytes out of the text. The
    // count is in bytes, not units: the surrogate pair has 2 units but a count of 6.
    const std::vector<Case> cases = {
        {"empty", u"", {0x00, 0x00}},
        {"A", u"A", {0x00, 0x01, 0x41}},
        {"U+0000", std::u16string(1, u'\0'), {0x00, 0x02, 0xC0, 0x80}},
        {"U+007F", u"\u007F", {0x00, 0x01, 0x7F}},
        {"U+0080", u"\u0080", {0x00, 0x02, 0xC2, 0x80}},
        {"U+00E9", u"\u00E9", {0x00, 0x02, 0xC3, 0xA9}},
        {"U+07FF", u"\u07FF", {0x00, 0x02, 0xDF, 0xBF}},
        {"U+0800", u"\u0800", {0x00, 0x03, 0xE0, 0xA0, 0x80}},
        {"U+20AC", u"\u20AC", {0x00, 0x03, 0xE2, 0x82, 0xAC}},
        {"U+FFFF", u"\uFFFF", {0x00, 0x03, 0xEF, 0xBF, 0xBF}},
        {"surrogate pair", u"\U0001F600", {0x00, 0x06, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}},
        {"mixed", u"a\u00E9\u20AC", {0x00, 0x06, 0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink->reset();
        // The view carries the length of the text, so a U+0000 inside it does not end it.
        out->writeUTF(dnew<DString>(std::u16string_view(c.text)));
        EXPECT_EQ(written(), c.bytes);
    }
}

TEST_F(DDataOutputStreamTest, WriteUtfTakesAtMost65535Bytes) {
    struct Case {
        const char* name;
        std::u16string text;
        bool fits;
    };
    // The count has two bytes, so 65535 is its limit. 21845 * 3 = 65535 just fits, while 21846 * 3
    // = 65538, 32768 * 2 = 65536 and 65534 + 2 = 65536 do not.
    const std::vector<Case> cases = {
        {"21845 three-byte units", std::u16string(21845, u'\u0800'), true},
        {"65535 one-byte units", std::u16string(65535, u'A'), true},
        {"21846 three-byte units", std::u16string(21846, u'\u0800'), false},
        {"65536 one-byte units", std::u16string(65536, u'A'), false},
        {"32768 units U+0000, two bytes each", std::u16string(32768, u'\0'), false},
        {"65534 one-byte units and a two-byte one", std::u16string(65534, u'A') + u"\u00E9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto recorder = dnew<RecordingOutput>();
        auto stream = dnew<DDataOutputStream>(recorder);
        auto text = dnew<DString>(std::u16string_view(c.text));
        uint32_t code = thrownCode([&] { stream->writeUTF(text); });
        if (c.fits) {
            EXPECT_EQ(code, 0u);
            // Two count bytes and 65535 of text. The assertion ends the test on a mismatch, before
            // the lines below index into the bytes.
            ASSERT_EQ(recorder->bytes.size(), 65537u);
            EXPECT_EQ(recorder->bytes[0], 0xFF);
            EXPECT_EQ(recorder->bytes[1], 0xFF);
        } else {
            EXPECT_EQ(code, Code::UTFDataFormatException);
            // The size has to be known before the first byte goes out, or a refused text would
            // leave half a record in the stream.
            EXPECT_TRUE(recorder->bytes.empty()) << "nothing written for a text that does not fit";
        }
    }
}

TEST_F(DDataOutputStreamTest, WrittenRecordsReadBack) {
    // The records lie back to back in one sink, so a wrong count in one would spoil those after
    // it. The last text fills a record to the limit: 21845 units of three bytes each.
    const std::vector<std::u16string> texts = {
        u"",
        u"Montevideo",
        u"S\u00E3o Tom\u00E9 \u20AC \U0001F600",
        std::u16string(3, u'\0'),
        std::u16string(21845, u'\uFFFD'),
    };
    for (const std::u16string& text : texts) {
        out->writeUTF(dnew<DString>(std::u16string_view(text)));
    }
    out->writeInt(-7);
    // toByteArray gives a copy, so it has to be taken after the last write.
    auto in = dnew<DDataInputStream>(dnew<DByteArrayInputStream>(sink->toByteArray()));
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(text.size());
        EXPECT_EQ(std::u16string(in->readUTF()->units()), text);
    }
    EXPECT_EQ(in->readInt(), -7);
    EXPECT_EQ(in->read(), -1);
}

// Needs a suite name of its own, since GoogleTest does not allow TEST and TEST_F under the same
// one.
TEST(DDataOutputStreamForwarding, ReachesTheWrappedStream) {
    auto recorder = dnew<RecordingOutput>();
    auto stream = dnew<DDataOutputStream>(recorder);
    // Only the low eight bits are kept, so 0x1FF arrives as 0xFF.
    stream->write(0x1FF);
    stream->writeArray(streamtest::arrayOf(Bytes{1, 2, 3}), 1, 2);
    stream->writeAll(streamtest::arrayOf(Bytes{4}));
    stream->flush();
    stream->close();
    EXPECT_EQ(recorder->bytes, (Bytes{0xFF, 2, 3, 4}));
    // writeAll reaches the wrapped stream as a writeArray call, which makes two with the one
    // above.
    EXPECT_EQ(recorder->writeArrayCalls, 2);
    EXPECT_EQ(recorder->flushCalls, 1);
    EXPECT_EQ(recorder->closeCalls, 1);
}

}  // namespace
