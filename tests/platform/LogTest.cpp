/*
 * Pins the exact text logLine writes to stderr: tag, colon, space, formatted message and newline.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"

namespace {

TEST(LogTest, OneTaggedLineOnStderr) {
    testing::internal::CaptureStderr();
    platform::logLine("IMAGE", "[%s] is %d bytes", "a.png", 12);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "IMAGE: [a.png] is 12 bytes\n");
}

TEST(LogTest, ALongMessageIsCutNotOverrun) {
    const std::string longText(2000, 'x');
    testing::internal::CaptureStderr();
    platform::logLine("FONT", "%s", longText.c_str());
    // Of 2000 characters 511 remain; the tag and newline come on top of that.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "FONT: " + std::string(511, 'x') + "\n");
}

}  // namespace
