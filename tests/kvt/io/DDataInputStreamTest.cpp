/*
 * Checks the reader that turns bytes of a wrapped stream into numbers, length-prefixed text and
 * filled arrays. Table rows name a number reader, and readWith makes the matching call. Text
 * records are tested whole, malformed and cut short, with a closer look at how many bytes they
 * consume. Since wrapped streams differ in how they report their end and in how much a bulk read
 * gives, streamKinds supplies several sources on which the same record or array read must behave
 * alike.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/lang/DString.h"
#include "support/StreamFakes.h"

namespace {

using kvt::io::DByteArrayInputStream;
using kvt::io::DDataInputStream;
using kvt::io::DDataInputStreamPtr;
using kvt::io::DInputStreamPtr;
using kvt::lang::dnew;
using streamtest::arrayOf;
using streamtest::Bytes;
using streamtest::CallLimit;
using streamtest::FakeInput;
using streamtest::thrownCode;
namespace Code = kvt::lang::ExceptionCode;

// Lets a table row choose the method under test. A new value needs a case in both nameOf and
// readWith, which otherwise fall through to "?" and 0.
enum class Reader { Byte, Short, UnsignedShort, Int };

const char* nameOf(Reader reader) {
    switch (reader) {
        case Reader::Byte:
            return "readByte";
        case Reader::Short:
            return "readShort";
        case Reader::UnsignedShort:
            return "readUnsignedShort";
        case Reader::Int:
            return "readInt";
    }
    return "?";
}

// Widens the result to int64_t so that signed and unsigned readers share one expected column: FF
// FE is -2 through readShort but 65534 through readUnsignedShort.
int64_t readWith(DDataInputStream& stream, Reader reader) {
    switch (reader) {
        case Reader::Byte:
            return stream.readByte();
        case Reader::Short:
            return stream.readShort();
        case Reader::UnsignedShort:
            return stream.readUnsignedShort();
        case Reader::Int:
            return stream.readInt();
    }
    return 0;
}

// Puts a data stream over a byte array stream, whose available and -1 at the end let the tests see
// how much was consumed.
DDataInputStreamPtr dataOver(const Bytes& bytes) {
    return dnew<DDataInputStream>(dnew<DByteArrayInputStream>(arrayOf(bytes)));
}

std::string hexOf(const Bytes& bytes) {
    std::string text;
    for (uint8_t b : bytes) {
        static const char kDigits[] = "0123456789ABCDEF";
        if (!text.empty()) text += ' ';
        // The high four bits come first, so 0xAC prints as AC.
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

TEST(DDataInputStreamTest, NumbersAreBigEndian) {
    struct Case {
        Reader reader;
        Bytes bytes;
        int64_t expected;
    };
    // The first byte is the most significant: 01 02 is 1 * 256 + 2 = 258. Rows with the top bit
    // set check the sign, as in FE DC BA 98, which is 0xFEDCBA98 - 2^32 = -0x01234568.
    const std::vector<Case> cases = {
        {Reader::Byte, {0x00}, 0},
        {Reader::Byte, {0x7F}, 127},
        {Reader::Byte, {0x80}, -128},
        {Reader::Byte, {0xFF}, -1},
        {Reader::Short, {0x01, 0x02}, 258},
        {Reader::Short, {0x7F, 0xFF}, 32767},
        {Reader::Short, {0x80, 0x00}, -32768},
        {Reader::Short, {0xFF, 0xFE}, -2},
        {Reader::UnsignedShort, {0xFF, 0xFE}, 65534},
        {Reader::UnsignedShort, {0x80, 0x00}, 32768},
        {Reader::UnsignedShort, {0x00, 0xFF}, 255},
        {Reader::Int, {0x00, 0x00, 0x01, 0x02}, 258},
        {Reader::Int, {0x12, 0x34, 0x56, 0x78}, 0x12345678},
        {Reader::Int, {0x7F, 0xFF, 0xFF, 0xFF}, INT32_MAX},
        {Reader::Int, {0x80, 0x00, 0x00, 0x00}, INT32_MIN},
        {Reader::Int, {0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {Reader::Int, {0xFE, 0xDC, 0xBA, 0x98}, -0x01234568},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.reader)) + " of " + hexOf(c.bytes));
        DDataInputStreamPtr stream = dataOver(c.bytes);
        EXPECT_EQ(readWith(*stream, c.reader), c.expected);
        EXPECT_EQ(stream->available(), 0) << "every byte of the number consumed";
    }
}

TEST(DDataInputStreamTest, NumberCutShortThrowsEofAfterAskingForEveryByte) {
    struct Case {
        Reader reader;
        Bytes bytes;
        int reads;
    };
    // The reader asks for all its bytes before it reports the end. readInt makes 4 reads even on
    // an empty source, and does not stop at the first -1.
    const std::vector<Case> cases = {
        {Reader::Byte, {}, 1},      {Reader::Short, {}, 2},
        {Reader::Short, {0x12}, 2}, {Reader::UnsignedShort, {0x12}, 2},
        {Reader::Int, {}, 4},       {Reader::Int, {0x12, 0x34, 0x56}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.reader)) + " of " + hexOf(c.bytes));
        auto source = dnew<FakeInput>(c.bytes, -1);
        auto stream = dnew<DDataInputStream>(source);
        EXPECT_EQ(thrownCode([&] { readWith(*stream, c.reader); }), Code::EOFException);
        EXPECT_EQ(source->readCalls, c.reads) << "reads asked of the wrapped stream";
    }
}

TEST(DDataInputStreamTest, ReadUtfDecodesEachForm) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::u16string expected;
    };
    // A two-byte form gives (first & 0x1F) * 64 + (second & 0x3F): C3 A9 is 3 * 64 + 41 = 233,
    // U+00E9. Overlong forms are accepted, so C1 81 and E0 81 81 both give 65, the letter A. The
    // surrogate pair arrives as ED A0 BD for D83D and ED B8 80 for DE00, one form per unit, unlike
    // the four-byte form of standard UTF-8.
    const std::vector<Case> cases = {
        {"empty", {0x00, 0x00}, u""},
        {"one byte", {0x00, 0x01, 0x41}, u"A"},
        {"U+0000 as C0 80", {0x00, 0x02, 0xC0, 0x80}, std::u16string(1, u'\0')},
        {"a raw 0 byte", {0x00, 0x01, 0x00}, std::u16string(1, u'\0')},
        {"two bytes", {0x00, 0x02, 0xC3, 0xA9}, u"\u00E9"},
        {"three bytes", {0x00, 0x03, 0xE2, 0x82, 0xAC}, u"\u20AC"},
        {"U+FFFF", {0x00, 0x03, 0xEF, 0xBF, 0xBF}, u"\uFFFF"},
        {"surrogate pair as two forms",
         {0x00, 0x06, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80},
         u"\U0001F600"},
        {"longer form than needed", {0x00, 0x05, 0xC1, 0x81, 0xE0, 0x81, 0x81}, u"AA"},
        {"mixed", {0x00, 0x06, 0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}, u"a\u00E9\u20AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.bytes;
        // A marker behind the record. Reading it back next shows that readUTF took neither too few
        // nor too many bytes.
        bytes.push_back(0x5A);
        DDataInputStreamPtr stream = dataOver(bytes);
        kvt::lang::DStringPtr text = stream->readUTF();
        EXPECT_EQ(std::u16string(text->units()), c.expected);
        EXPECT_EQ(stream->read(), 0x5A) << "the record ends where its count says";
    }
}

TEST(DDataInputStreamTest, ReadUtfRejectsMalformedRecordsAndConsumesThem) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // A form must end within the count, even if more bytes follow in the stream. Continuation
    // bytes must look like 10xxxxxx, so 0x41 and 0xC0 both fail. A lead of 0xF0 is refused because
    // forms longer than three bytes are not part of this encoding.
    const std::vector<Case> cases = {
        {"two-byte form cut by the count", {0x00, 0x01, 0xC3}},
        {"three-byte form cut by the count", {0x00, 0x02, 0xE2, 0x82}},
        {"continuation byte as lead", {0x00, 0x01, 0x80}},
        {"10111111 as lead", {0x00, 0x01, 0xBF}},
        {"1111xxxx lead", {0x00, 0x01, 0xF0}},
        {"bad continuation of a two-byte form", {0x00, 0x02, 0xC3, 0x41}},
        {"bad second byte of a three-byte form", {0x00, 0x03, 0xE2, 0x41, 0xAC}},
        {"bad third byte of a three-byte form", {0x00, 0x03, 0xE2, 0x82, 0xC0}},
        {"bad byte after good ones", {0x00, 0x04, 0x41, 0x42, 0x43, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + hexOf(c.bytes));
        Bytes bytes = c.bytes;
        bytes.push_back(0x5A);
        DDataInputStreamPtr stream = dataOver(bytes);
        EXPECT_EQ(thrownCode([&] { stream->readUTF(); }), Code::UTFDataFormatException);
        // Even when the first byte of the text is bad, the stream stands at the start of what
        // follows, so a caller that catches the exception can go on reading.
        EXPECT_EQ(stream->read(), 0x5A) << "the whole record consumed";
    }
}

// Streams a record can come from: the real ones, each behind a CallLimit so that a reader that
// never sees the end fails, and fakes that end with 0 (as the archive and file streams do) or -1.
struct StreamKind {
    const char* name;
    // Builds a new stream at each call, so one kind can serve many records without a shared
    // position.
    std::function<DInputStreamPtr(const Bytes&)> make;
};

const std::vector<StreamKind>& streamKinds() {
    static const std::vector<StreamKind> kinds = {
        {"byte array",
         [](const Bytes& b) {
             return DInputStreamPtr(dnew<CallLimit>(dnew<DByteArrayInputStream>(arrayOf(b))));
         }},
        {"data stream over byte array",
         [](const Bytes& b) {
             return DInputStreamPtr(
                 dnew<CallLimit>(dnew<DDataInputStream>(dnew<DByteArrayInputStream>(arrayOf(b)))));
         }},
        {"0 at the end, one byte a read",
         [](const Bytes& b) { return DInputStreamPtr(dnew<FakeInput>(b, 0, 1)); }},
        {"-1 at the end", [](const Bytes& b) { return DInputStreamPtr(dnew<FakeInput>(b, -1)); }},
    };
    return kinds;
}

TEST(DDataInputStreamTest, CutRecordEndsInEofOverEveryStreamKind) {
    // The cuts fall before the count, inside it, and in the text: 00 05 promises five bytes and
    // has three, FF FF promises 65535 and has none.
    const std::vector<Bytes> records = {
        {},
        {0x00},
        {0x00, 0x05, 0x41, 0x42, 0x43},
        {0xFF, 0xFF},
    };
    for (const StreamKind& kind : streamKinds()) {
        for (const Bytes& record : records) {
            SCOPED_TRACE(std::string(kind.name) + ": " + hexOf(record));
            auto stream = dnew<DDataInputStream>(kind.make(record));
            EXPECT_EQ(thrownCode([&] { stream->readUTF(); }), Code::EOFException);
        }
    }
}

TEST(DDataInputStreamTest, ReadFullyGathersPartialReads) {
    for (const StreamKind& kind : streamKinds()) {
        SCOPED_TRACE(kind.name);
        auto stream = dnew<DDataInputStream>(kind.make(Bytes{1, 2, 3, 4, 5, 6}));
        auto array = arrayOf(Bytes(5));
        // A source that gives one byte a read has to be asked five times to fill this array. The
        // sixth byte must stay in the stream for the read that follows.
        stream->readFully(array);
        EXPECT_EQ(streamtest::bytesOf(*array), (Bytes{1, 2, 3, 4, 5}));
        EXPECT_EQ(stream->read(), 6);
    }
}

TEST(DDataInputStreamTest, ReadFullyOfNothingReadsNothing) {
    auto source = dnew<FakeInput>(Bytes{}, 0);
    auto stream = dnew<DDataInputStream>(source);
    // With no bytes wanted, the source must not be asked at all: its answer of 0 would look the
    // same as the end of the stream.
    stream->readFully(arrayOf(Bytes{}));
    EXPECT_EQ(source->readArrayCalls, 0);
}

TEST(DDataInputStreamTest, ForwardsReadsButNotCloseOrReset) {
    auto source = dnew<FakeInput>(Bytes{7, 8, 9}, 0);
    auto stream = dnew<DDataInputStream>(source);
    EXPECT_EQ(stream->available(), 3);
    EXPECT_EQ(stream->skip(2), 2);
    EXPECT_EQ(source->skipCalls, 1);
    auto array = arrayOf(Bytes(2));
    EXPECT_EQ(stream->readAll(array), 2);
    EXPECT_EQ(source->readArrayCalls, 1);
    // Closing the data stream does not release its source, so whoever owns the source has to close
    // it. DDataOutputStream differs here and passes close on.
    stream->close();
    stream->reset();
    EXPECT_EQ(source->closeCalls, 0) << "the wrapped stream stays open";
    EXPECT_EQ(source->resetCalls, 0);
}

}  // namespace
