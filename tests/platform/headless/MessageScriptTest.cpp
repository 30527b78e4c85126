/*
 * Checks the text form of message scripts, in which a line is a message with up to two numbers or
 * a wait in milliseconds. Parsing turns text into a list of steps or fails with an error naming
 * the line, and loading does the same from a file and puts the path in front. A refused text must
 * leave the target script unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/headless/MessageScript.h"

namespace {

using platform::MessageScript;

TEST(MessageScriptTest, ReadsMessagesAndWaits) {
    MessageScript script;
    std::string error;
    ASSERT_TRUE(
        MessageScript::parse("# a session\n"
                             "WM_KEYDOWN 0x25 0x40000001\n"
                             "\n"
                             "  WM_LBUTTONDOWN\t1 6488369   # (305, 99)\r\n"
                             "wait 500\n"
                             "0x0010\n"
                             "WM_ACTIVATE 0",
                             &script, &error))
        << error;
    const std::vector<MessageScript::Step>& steps = script.steps();
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].message.id, platform::WM_KEYDOWN);
    EXPECT_EQ(steps[0].message.wParam, 0x25u);
    EXPECT_EQ(steps[0].message.lParam, 0x40000001u);
    EXPECT_EQ(steps[1].message.id, platform::WM_LBUTTONDOWN);
    // The y coordinate sits in the upper 16 bits: 99 * 65536 + 305 = 6488369.
    EXPECT_EQ(steps[1].message.lParam, platform::pointerLParam(305, 99)) << "decimal numbers";
    EXPECT_TRUE(steps[2].isWait);
    EXPECT_EQ(steps[2].waitMillis, 500u);
    EXPECT_EQ(steps[3].message.id, platform::WM_CLOSE) << "a message by its number";
    EXPECT_EQ(steps[3].message.wParam, 0u) << "wParam and lParam default to 0";
    EXPECT_EQ(steps[4].message.id, platform::WM_ACTIVATE) << "the last line needs no newline";
}

TEST(MessageScriptTest, RefusesBadLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"WM_CLOSE\nWM_BOGUS", "line 2: unknown message \"WM_BOGUS\""},
        {"WM_KEYDOWN 0x1G", "line 1: wParam and lParam must be 32-bit numbers"},
        {"WM_KEYDOWN 1 0x100000000", "line 1: wParam and lParam must be 32-bit numbers"},
        {"WM_KEYDOWN 1 4294967296", "line 1: wParam and lParam must be 32-bit numbers"},
        {"WM_KEYDOWN -1", "line 1: wParam and lParam must be 32-bit numbers"},
        {"WM_KEYDOWN 1 2 3", "line 1: wParam and lParam must be 32-bit numbers"},
        {"WM_KEYDOWN 1 2 3 4", "line 1: too many words"},
        {"\n\nwait", "line 3: wait takes one number of milliseconds"},
        {"wait soon", "line 1: wait takes one number of milliseconds"},
        {"0x", "line 1: unknown message \"0x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MessageScript script;
        // One step put in beforehand makes both an added and a lost step visible in the size check
        // below.
        script.add(platform::WM_NULL);
        std::string error;
        EXPECT_FALSE(MessageScript::parse(c.text, &script, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(script.steps().size(), 1u) << "a refused text leaves the script as it was";
    }
}

TEST(MessageScriptTest, LoadsAFileAndNamesItInErrors) {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("message_script_test_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::string good = (folder / "good.txt").string();
    std::string bad = (folder / "bad.txt").string();
    std::string big = (folder / "big.txt").string();
    std::ofstream(good) << "WM_CLOSE\n";
    std::ofstream(bad) << "WM_KEYDOWN 0x25\nnonsense\n";
    // The file is one byte over the limit and consists of a single comment, which would parse
    // without error, so only its size can be the reason for refusal. The unnamed streams close at
    // the end of their statements, before anything is loaded.
    std::ofstream(big) << std::string(MessageScript::kMaxFileBytes + 1, '#');

    MessageScript script;
    std::string error;
    EXPECT_TRUE(MessageScript::load(good, &script, &error)) << error;
    EXPECT_EQ(script.steps().size(), 1u);
    EXPECT_FALSE(MessageScript::load(bad, &script, &error));
    // The first line of the file is valid, so the error must name the second.
    EXPECT_EQ(error, bad + ": line 2: unknown message \"nonsense\"");
    EXPECT_FALSE(MessageScript::load(big, &script, &error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    EXPECT_FALSE(MessageScript::load((folder / "missing.txt").string(), &script, &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    // All checks above are EXPECT, which lets a failed one carry on to this clean-up.
    std::filesystem::remove_all(folder);
}

}  // namespace
