/*
 * Checks a growable in-memory byte sink: how its capacity grows, what reset and close leave
 * behind, which ranges writeArray takes and how toString decodes the buffer. The growth test
 * drives the stream through apply, which writes a step and records the same bytes in a plain
 * vector, so that contents and capacity can be compared after the last step. toByteArray gives the
 * bytes written so far, while toString goes by a count held in the buffer itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "kvt/io/DByteArrayOutputStream.h"
#include "kvt/io/DDataOutputStream.h"
#include "kvt/lang/DString.h"
#include "support/StreamFakes.h"

namespace {

using kvt::io::DByteArrayOutputStream;
using kvt::io::DByteArrayOutputStreamPtr;
using kvt::lang::dnew;
using streamtest::arrayOf;
using streamtest::Bytes;
using streamtest::bytesOf;
using streamtest::thrownCode;
namespace Code = kvt::lang::ExceptionCode;

// Writes count bytes of a running pattern, one write or one writeArray at a time.
struct Step {
    bool single;
    int32_t count;
};

// Adds the step's bytes to both the stream and expected, so the two must match afterwards. Each
// byte is its one-based position modulo 256, which makes a lost or shifted byte visible: after a
// step of 10, the next step starts with 11.
void apply(DByteArrayOutputStream& stream, const Step& step, Bytes& expected) {
    Bytes bytes;
    for (int32_t i = 0; i < step.count; ++i) {
        // expected stays unchanged until the loop is over, so bytes.size() has to supply the
        // positions within this step.
        bytes.push_back(static_cast<uint8_t>(expected.size() + bytes.size() + 1));
    }
    if (step.single) {
        for (uint8_t b : bytes) stream.write(b);
    } else {
        stream.writeArray(arrayOf(bytes), 0, step.count);
    }
    expected.insert(expected.end(), bytes.begin(), bytes.end());
}

TEST(DByteArrayOutputStreamTest, GrowsByTheRule) {
    constexpr bool kSingle = true;
    constexpr bool kArray = false;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int32_t capacity;
    };
    // Single writes add 64 when the buffer is full. An array that does not fit makes count +
    // length + 64: 10 + 55 + 64 = 129, and 64 + 1 + 64 = 129. In the last case the array leaves 65
    // of 129 bytes used, 64 single bytes fill the rest, and the 65th takes the capacity to 129 +
    // 64 = 193.
    const std::vector<Case> cases = {
        {"nothing written", {}, 64},
        {"64 single bytes fit", {{kSingle, 64}}, 64},
        {"the 65th single byte adds 64", {{kSingle, 65}}, 128},
        {"the 129th single byte adds 64 more", {{kSingle, 129}}, 192},
        {"an array of 64 fits", {{kArray, 64}}, 64},
        {"an array of 65 makes count + length + 64", {{kArray, 65}}, 129},
        {"two arrays filling it exactly", {{kArray, 10}, {kArray, 54}}, 64},
        {"a second array one byte too long", {{kArray, 10}, {kArray, 55}}, 129},
        {"an array into a full buffer", {{kSingle, 64}, {kArray, 1}}, 129},
        {"an empty array into a full buffer", {{kSingle, 64}, {kArray, 0}}, 64},
        {"single bytes after an array growth", {{kArray, 65}, {kSingle, 65}}, 193},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stream = dnew<DByteArrayOutputStream>();
        Bytes expected;
        for (const Step& step : c.steps) apply(*stream, step, expected);
        EXPECT_EQ(stream->capacity(), c.capacity);
        EXPECT_EQ(bytesOf(*stream->toByteArray()), expected) << "every byte kept across growth";
    }
}

TEST(DByteArrayOutputStreamTest, ToByteArrayIsACopy) {
    auto stream = dnew<DByteArrayOutputStream>();
    stream->write(1);
    auto first = stream->toByteArray();
    // If the array shared the stream's buffer, the final check would find 9 in place of 1.
    first->at(0) = 9;
    stream->write(2);
    EXPECT_EQ(bytesOf(*stream->toByteArray()), (Bytes{1, 2}));
}

TEST(DByteArrayOutputStreamTest, ResetKeepsTheBufferAndCloseDropsIt) {
    auto stream = dnew<DByteArrayOutputStream>();
    // The 65th byte grows the buffer once, from 64 to 128, which is enough for all 100.
    for (int i = 0; i < 100; ++i) stream->write(i);
    stream->reset();
    EXPECT_EQ(stream->toByteArray()->length(), 0);
    EXPECT_EQ(stream->capacity(), 128) << "reset keeps the grown buffer";
    stream->write(7);
    EXPECT_EQ(bytesOf(*stream->toByteArray()), (Bytes{7}));

    stream->close();
    EXPECT_EQ(stream->toByteArray()->length(), 0);
    EXPECT_EQ(stream->capacity(), 0);
    EXPECT_EQ(thrownCode([&] { stream->write(1); }), Code::NullPointerException);
}

TEST(DByteArrayOutputStreamTest, WriteArrayRejectsRangesOutsideTheArray) {
    struct Case {
        int32_t offset;
        int32_t length;
        bool valid;
    };
    // An empty range may start right at the end, {4, 0}, but not beyond it, {5, 0}.
    const std::vector<Case> cases = {
        {0, 4, true},   {2, 2, true},          {4, 0, true},          {0, 0, true},
        {-1, 1, false}, {0, -1, false},        {0, 5, false},         {4, 1, false},
        {5, 0, false},  {1, INT32_MAX, false}, {INT32_MAX, 1, false}, {INT32_MIN, 4, false},
    };
    auto source = arrayOf(Bytes{1, 2, 3, 4});
    for (const Case& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + ", length " + std::to_string(c.length));
        auto stream = dnew<DByteArrayOutputStream>();
        // A code of 0 means that nothing was thrown.
        uint32_t code = thrownCode([&] { stream->writeArray(source, c.offset, c.length); });
        if (c.valid) {
            EXPECT_EQ(code, 0u);
            EXPECT_EQ(stream->toByteArray()->length(), c.length);
        } else {
            EXPECT_EQ(code, Code::IndexOutOfBoundsException);
            EXPECT_EQ(stream->toByteArray()->length(), 0) << "nothing written";
        }
    }
    auto stream = dnew<DByteArrayOutputStream>();
    // A null array is refused even when the length is 0.
    EXPECT_EQ(thrownCode([&] { stream->writeArray(nullptr, 0, 0); }), Code::NullPointerException);
}

TEST(DByteArrayOutputStreamTest, ToStringReadsTheWholeBufferAsOneRecord) {
    auto stream = dnew<DByteArrayOutputStream>();
    EXPECT_EQ(std::u16string(stream->toString()->units()), u"")
        << "a fresh buffer starts with 00 00";

    auto data = dnew<kvt::io::DDataOutputStream>(stream);
    // Leaves 00 03 CE A9 78 in the buffer: a count of 3, two bytes for U+03A9 and one for x.
    data->writeUTF(kvt::lang::DStringPtr(u"\u03A9x"));
    EXPECT_EQ(std::u16string(stream->toString()->units()), u"\u03A9x");

    // The count is read from the buffer, so it may cover zero bytes past the ones written.
    auto shortRecord = dnew<DByteArrayOutputStream>();
    for (int b : {0x00, 0x03, 0x41}) shortRecord->write(b);
    // The count of 3 takes in 0x41 and two untouched zero bytes. The explicit length keeps those
    // zeros in the expected text, since a plain literal would end at the first one.
    EXPECT_EQ(std::u16string(shortRecord->toString()->units()), std::u16string(u"A\0\0", 3));

    auto longCount = dnew<DByteArrayOutputStream>();
    // The count is 65535, but the 64-byte buffer holds only 62 bytes after it.
    for (int b : {0xFF, 0xFF}) longCount->write(b);
    EXPECT_EQ(thrownCode([&] { longCount->toString(); }), Code::EOFException)
        << "a count past the buffer's end";
}

}  // namespace
