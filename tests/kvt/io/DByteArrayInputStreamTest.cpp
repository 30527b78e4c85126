/*
 * Checks a stream that reads from a byte array: single and bulk reads, skipping, rewinding,
 * closing and range checks. The fixture gives each test a fresh three-byte stream, so no position
 * carries over between tests. The end has two forms here: read reports it as -1, readArray as 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "kvt/io/DByteArrayInputStream.h"
#include "support/StreamFakes.h"

namespace {

using kvt::io::DByteArrayInputStream;
using kvt::io::DByteArrayInputStreamPtr;
using kvt::lang::dnew;
using streamtest::arrayOf;
using streamtest::Bytes;
using streamtest::bytesOf;
using streamtest::thrownCode;
namespace Code = kvt::lang::ExceptionCode;

class DByteArrayInputStreamTest : public testing::Test {
protected:
    // 0x80 and 0xFF have the top bit set. A read that sign-extended them would give -128 and -1,
    // and the latter could not be told from the end.
    DByteArrayInputStreamPtr stream = dnew<DByteArrayInputStream>(arrayOf(Bytes{0x01, 0x80, 0xFF}));
};

TEST_F(DByteArrayInputStreamTest, ReadGivesUnsignedBytesThenMinusOne) {
    EXPECT_EQ(stream->available(), 3);
    EXPECT_EQ(stream->read(), 0x01);
    EXPECT_EQ(stream->read(), 0x80);
    EXPECT_EQ(stream->read(), 0xFF);
    EXPECT_EQ(stream->available(), 0);
    EXPECT_EQ(stream->read(), -1);
    EXPECT_EQ(stream->read(), -1) << "the end stays the end";
    auto target = arrayOf(Bytes(2));
    EXPECT_EQ(stream->readArray(target, 0, 2), 0) << "readArray reports the end as 0";
}

TEST_F(DByteArrayInputStreamTest, ReadArrayTakesWhatIsLeft) {
    auto target = arrayOf(Bytes{9, 9, 9, 9});
    EXPECT_EQ(stream->readArray(target, 1, 2), 2);
    EXPECT_EQ(bytesOf(*target), (Bytes{9, 0x01, 0x80, 9}));
    // Only 0xFF is left, so a request for 4 gives 1 and target[1] to target[3] keep their earlier
    // values.
    EXPECT_EQ(stream->readArray(target, 0, 4), 1);
    EXPECT_EQ(bytesOf(*target), (Bytes{0xFF, 0x01, 0x80, 9}));
    EXPECT_EQ(stream->readArray(target, 0, 0), 0);
}

TEST_F(DByteArrayInputStreamTest, SkipResetAndClose) {
    EXPECT_EQ(stream->skip(2), 2);
    EXPECT_EQ(stream->read(), 0xFF);
    EXPECT_EQ(stream->skip(5), 0) << "nothing left to skip";
    stream->reset();
    EXPECT_EQ(stream->skip(-4), 0) << "a negative count skips nothing";
    EXPECT_EQ(stream->skip(INT64_MAX), 3);
    stream->reset();
    EXPECT_EQ(stream->read(), 0x01) << "reset goes back to the start";

    stream->close();
    EXPECT_EQ(stream->available(), 0);
    EXPECT_EQ(stream->read(), -1);
    auto target = arrayOf(Bytes(2));
    EXPECT_EQ(stream->readArray(target, 0, 2), 0);
}

TEST_F(DByteArrayInputStreamTest, ReadArrayRejectsRangesOutsideTheTarget) {
    struct Case {
        int32_t offset;
        int32_t length;
    };
    // The target has 4 bytes. {5, 0} is refused although it asks for nothing, because the offset
    // itself lies past the end. {1, INT32_MAX} would overflow a check that adds both in 32 bits.
    const std::vector<Case> cases = {
        {-1, 1}, {0, -1}, {0, 5}, {4, 1}, {5, 0}, {1, INT32_MAX}, {INT32_MAX, 1}, {INT32_MIN, 4},
    };
    auto target = arrayOf(Bytes(4));
    for (const Case& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + ", length " + std::to_string(c.length));
        EXPECT_EQ(thrownCode([&] { stream->readArray(target, c.offset, c.length); }),
                  Code::IndexOutOfBoundsException);
        EXPECT_EQ(stream->available(), 3) << "nothing consumed";
    }
    EXPECT_EQ(thrownCode([&] { stream->readArray(nullptr, 0, 0); }), Code::NullPointerException);
}

}  // namespace
