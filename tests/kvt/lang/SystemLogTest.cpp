/*
 * Captures standard error to check that a log line is the tag, a colon and a space, the message
 * and a newline, with the message written literally.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kvt/lang/SystemLog.h"

namespace {

TEST(SystemLogTest, TheMessageGoesToTheProgramsLogAsGiven) {
    const std::string text = "atlas.dat: no such entry% %s";
    testing::internal::CaptureStderr();
    kvt::lang::logLine("ATLAS", text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ATLAS: atlas.dat: no such entry% %s\n")
        << "the message is text, never a format";
}

TEST(SystemLogTest, AViewWithoutTerminatorIsWrittenToItsLengthOnly) {
    const std::string backing = "font.datTRAILING";
    testing::internal::CaptureStderr();
    // The view covers "font.dat", 8 characters; reading on to the terminator would print TRAILING
    // as well.
    kvt::lang::logLine("FONT", std::string_view(backing).substr(0, 8));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "FONT: font.dat\n");
}

}  // namespace
