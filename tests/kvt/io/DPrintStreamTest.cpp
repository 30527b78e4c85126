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

TEST(DPrintStreamTest, WithoutAStreamDiscardsEverything) {
    auto stream = dnew<DPrintStream>(nullptr);
    stream->write(1);
    stream->writeArray(arrayOf(Bytes{1}), 0, 1);
    stream->writeAll(arrayOf(Bytes{1}));
    stream->flush();
    stream->close();
    stream->finalize();
    SUCCEED() << "no call reached a null stream";
}

}  // namespace
