/*
 * Checks the three things done with the command line: joining the program's arguments into one
 * UTF-16 line, saving that line up to a fixed length, and reading a window size from its options.
 * Options are parsed from the line passed in, not from the saved copy, so the cut does not affect
 * them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "kvt/lang/DString.h"

namespace {

struct SizeCase {
    const char16_t* line;
    int32_t width;
    int32_t height;
    const char* why;
};

TEST(CommandLineTest, DisplaySizeByTheOptions) {
    // A size counts only as a pair: a bad or absent width or height gives the full fallback of
    // 240x320, never a mix such as 320x320. The fallback is the pair of numbers passed to the call
    // below, so the rows expecting 240, 320 are the refused ones.
    const std::vector<SizeCase> cases = {
        {u"/nofullscreen /width:320 /height:240", 320, 240, "a colon and a number"},
        {u"/width:320 /height:240", 240, 320, "without /nofullscreen the screen's size"},
        {u"/height:640 /nofullscreen /width:480", 480, 640, "options in any order"},
        {u"/nofullscreen   /width=480  /height=640", 480, 640,
         "any separator unit, runs of blanks"},
        {u"/nofullscreen /width:0 /height:240", 240, 320, "a width below 1"},
        {u"/nofullscreen /width:320 /height:-1", 240, 320, "a negative height"},
        {u"/nofullscreen /width:320", 240, 320, "no height"},
        {u"/nofullscreen /width:480 /height:640 /width", 480, 640,
         "a bare trailing /width has no number and changes nothing"},
        {u"/nofullscreen /width:480 /height:640 /height", 480, 640, "the same for /height"},
        {u"/nofullscreen /width: /height:640", 240, 320,
         "a separator with nothing after it is no number either"},
        {u"/nofullscreen /width:480 /height:640 /width:320", 320, 640, "a later option wins"},
        {u"/nofullscreen /width480 /height:640", 80, 640,
         "the number starts one unit after the name"},
        {u"/nofullscreen /width:12abc /height:34", 12, 34, "digits up to the first other unit"},
        {u"/nofullscreen /width:99999999999 /height:640", 2147483647, 640,
         "a huge number is clamped, not wrapped"},
        {u"/nofullscreenplease /width:320 /height:240", 320, 240, "the name's first 13 units"},
        {u"", 240, 320, "no tokens"},
        {u"   ", 240, 320, "blanks only"},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.why);
        DisplaySize size = displaySizeFromCommandLine(c.line, 240, 320);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

TEST(CommandLineTest, ALongLineIsCutOnlyForTheProperty) {
    // The options start at unit 1115, after 14 units of "/nofullscreen " and 1100 of filler, well
    // past the cut at 1023. The filler is an unknown token and is skipped.
    std::u16string line =
        u"/nofullscreen " + std::u16string(1100, u'x') + u" /width:320 /height:240";
    saveCommandLine(line);
    EXPECT_EQ(savedCommandLine(), line.substr(0, kSavedCommandLineUnits))
        << "the saved line keeps the first 1023 units";
    DisplaySize size = displaySizeFromCommandLine(line, 240, 320);
    EXPECT_EQ(size.width, 320) << "the options past unit 1023 are still read";
    EXPECT_EQ(size.height, 240);

    // A second save replaces the first completely; nothing of the longer line may remain behind
    // the 13 units of the new one.
    saveCommandLine(u"/nofullscreen");
    EXPECT_EQ(savedCommandLine(), u"/nofullscreen") << "a short line is kept whole";
}

TEST(CommandLineTest, ArgumentsAreJoinedByOneBlank) {
    // The last argument is UTF-8: its two bytes c3 a9 have to become the single unit U+00E9, so
    // the bytes can't be widened one by one.
    const char* argv[] = {"mundoro", "/nofullscreen", "/width:480", "caf\xc3\xa9"};
    EXPECT_EQ(joinArguments(4, argv), u"/nofullscreen /width:480 caf\u00e9");
    EXPECT_EQ(joinArguments(1, argv), u"") << "the program's name is not part of the line";
}

}  // namespace
