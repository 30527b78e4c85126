#include <gtest/gtest.h>

#include "kvt/io/DPrintStream.h"
#include "support/StreamFakes.h"

namespace {

using kvt::io::DPrintStream;
using kvt::lang::dnew;
using streamtest::arrayOf;
using streamtest::Bytes;
using streamtest::RecordingOutput;

TEST(DPrintStreamTest, ForwardsEverythingToItsStream) {
    auto recorder = dnew<RecordingOutput>();
    auto stream = dnew<DPrintStream>(recorder);
    stream->write(0x141);
    stream->writeArray(arrayOf(Bytes{1, 2, 3}), 2, 1);
    stream->writeAll(arrayOf(Bytes{4, 5}));
    stream->flush();
    stream->close();
    EXPECT_EQ(recorder->bytes, (Bytes{0x41, 3, 4, 5}));
    EXPECT_EQ(recorder->flushCalls, 1);
    EXPECT_EQ(recorder->closeCalls, 1);
}

TEST(DPrintStreamTest, FinalizeClosesItsStream) {
    auto recorder = dnew<RecordingOutput>();
    auto stream = dnew<DPrintStream>(recorder);
    stream->finalize();
    EXPECT_EQ(recorder->closeCalls, 1);
}

// The host's standard streams may have nowhere to go: every call is then a quiet no-op,
// never a NullPointerException, also with a range that a real stream would refuse.
TEST(DPrintStreamTest, WithoutAStreamEveryCallIsAQuietNoOp) {
    auto stream = dnew<DPrintStream>(nullptr);
    EXPECT_NO_THROW(stream->write(1));
    EXPECT_NO_THROW(stream->writeArray(arrayOf(Bytes{1}), 0, 1));
    EXPECT_NO_THROW(stream->writeArray(arrayOf(Bytes{1}), 5, 9)) << "nothing checks the range";
    EXPECT_NO_THROW(stream->writeArray(nullptr, 0, 1));
    EXPECT_NO_THROW(stream->writeAll(arrayOf(Bytes{1})));
    EXPECT_NO_THROW(stream->flush());
    EXPECT_NO_THROW(stream->close());
    EXPECT_NO_THROW(stream->finalize());
}

}  // namespace
