/*
 * Checks how the base input stream builds its bulk reads from the smaller ones: readBuffer loops
 * over single reads, and readAll hands over to readArray. FakeInput serves a fixed list of bytes
 * and counts the calls, so the tests see the path taken as well as the result.
 */
#include <gtest/gtest.h>

#include "kvt/io/DInputStream.h"
#include "support/StreamFakes.h"

namespace {

using kvt::lang::dnew;
using streamtest::Bytes;
using streamtest::FakeInput;
using streamtest::thrownCode;
namespace Code = kvt::lang::ExceptionCode;

TEST(DInputStreamTest, ReadBufferTakesBytesOneReadAtATime) {
    struct Case {
        const char* name;
        Bytes source;
        int32_t length;
        int32_t expected;
        Bytes stored;
        int readCalls;
    };
    // The count of reads shows where the loop stops. With 2 bytes there and 5 wanted, two reads
    // deliver and a third meets the end; with 2 wanted, no read follows the second. An empty
    // source gives -1, but a length of 0 gives 0 without a read.
    const std::vector<Case> cases = {
        {"fewer wanted than there are", {0x01, 0x02, 0x03}, 2, 2, {0x01, 0x02}, 2},
        {"more wanted than there are", {0x01, 0xFF}, 5, 2, {0x01, 0xFF}, 3},
        {"nothing there", {}, 3, -1, {}, 1},
        {"nothing wanted", {0x01}, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto input = dnew<FakeInput>(c.source, 0);
        int8_t buffer[8] = {};
        EXPECT_EQ(input->readBuffer(buffer, c.length), c.expected);
        Bytes stored(buffer, buffer + c.stored.size());
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(input->readCalls, c.readCalls) << "reads made";
    }
}

TEST(DInputStreamTest, ReadBufferRejectsNullAndNegativeLength) {
    auto input = dnew<FakeInput>(Bytes{0x01}, 0);
    int8_t buffer[1];
    EXPECT_EQ(thrownCode([&] { input->readBuffer(nullptr, 1); }), Code::NullPointerException);
    EXPECT_EQ(thrownCode([&] { input->readBuffer(buffer, -1); }), Code::IndexOutOfBoundsException);
    EXPECT_EQ(input->readCalls, 0) << "nothing read for a rejected call";
}

TEST(DInputStreamTest, ReadAllIsReadArrayOverTheWholeArray) {
    auto input = dnew<FakeInput>(Bytes{0x0A, 0x0B, 0x0C, 0x0D}, 0);
    // Three zero bytes make room for three of the four in the source.
    auto array = streamtest::arrayOf(Bytes(3));
    EXPECT_EQ(input->readAll(array), 3);
    EXPECT_EQ(streamtest::bytesOf(*array), (Bytes{0x0A, 0x0B, 0x0C}));
    EXPECT_EQ(input->readArrayCalls, 1);
}

}  // namespace
