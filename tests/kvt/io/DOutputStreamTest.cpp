/*
 * Checks that writeAll passes the whole array on in a single writeArray call and does not fall
 * back to writing byte by byte.
 */
#include <gtest/gtest.h>

#include "kvt/io/DOutputStream.h"
#include "support/StreamFakes.h"

namespace {

using streamtest::Bytes;

TEST(DOutputStreamTest, WriteAllIsOneWriteArrayOfTheWholeArray) {
    auto output = kvt::lang::dnew<streamtest::RecordingOutput>();
    output->writeAll(streamtest::arrayOf(Bytes{0x01, 0x80, 0xFF}));
    EXPECT_EQ(output->bytes, (Bytes{0x01, 0x80, 0xFF}));
    EXPECT_EQ(output->writeArrayCalls, 1);
    EXPECT_EQ(output->writeCalls, 0);
}

}  // namespace
