/*
 * Checks which addresses are let through to the desktop's browser opener and what happens to them:
 * recorded, refused, started or failed. A small shell script plays the opener and writes its
 * arguments to a file, so a test can tell whether it ran and what it received. Mode, program and
 * recorded addresses are global to the process, so the fixture saves the first two, sets known
 * values and restores them. Tests that launch wait for the opener to end before they read its
 * file.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/Browser.h"

namespace {

namespace fs = std::filesystem;
using platform::BrowserMode;
using platform::BrowserOutcome;

// A stand-in opener in a folder of its own: a script that writes how many arguments it got
// and each of them to "args" in its folder.
class BrowserTest : public testing::Test {
protected:
    // The random number keeps test processes that run side by side out of each other's folder. The
    // default member initializers have already switched to record mode when this body runs.
    BrowserTest()
        : folder_(fs::temp_directory_path() /
                  ("browser_test_" + std::to_string(std::random_device{}()))) {
        fs::create_directories(folder_);
        std::ofstream script(opener());
        // The script writes the argument count, then one argument a line, to args.part and renames
        // it at the end. A reader of args therefore finds either no file or a complete one.
        script << "#!/bin/sh\n"
                  "out=\"$(dirname \"$0\")/args\"\n"
                  "printf '%s\\n' \"$#\" > \"$out.part\"\n"
                  "for argument in \"$@\"; do printf '%s\\n' \"$argument\" >> \"$out.part\"; done\n"
                  "mv \"$out.part\" \"$out\"\n";
        script.close();
        fs::permissions(opener(), fs::perms::owner_all);
        platform::clearRecordedBrowserUrls();
    }
    // The wait comes first: an opener still running would write into the folder while it is being
    // removed. The error code overload keeps a failed removal from throwing out of the destructor.
    ~BrowserTest() override {
        platform::waitForBrowserLaunches(5000);
        platform::setBrowserMode(replacedMode_);
        platform::setBrowserProgram(replacedProgram_);
        platform::clearRecordedBrowserUrls();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string opener() const { return (folder_ / "opener").string(); }
    std::string path(const char* name) const { return (folder_ / name).string(); }

    // What the opener wrote, line by line; nothing when it did not run.
    std::optional<std::vector<std::string>> openerArguments() const {
        // No args file means the script did not finish, which callers read as "nothing was
        // started" once they have waited for launches.
        std::ifstream in(folder_ / "args");
        if (!in) return std::nullopt;
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    void launchWithOpener() {
        platform::setBrowserMode(BrowserMode::launch);
        platform::setBrowserProgram(opener());
    }

    // Both setters return the value they replace, so these fields set up the test and remember
    // what the destructor must put back.
    BrowserMode replacedMode_ = platform::setBrowserMode(BrowserMode::record);
    std::string replacedProgram_ = platform::setBrowserProgram("xdg-open");

private:
    fs::path folder_;
};

TEST_F(BrowserTest, OnlyWebAddressesPass) {
    // Holds in any order of tests, because each fixture restores the program it found.
    EXPECT_EQ(replacedProgram_, "xdg-open") << "the desktop's opener by default";
    struct Case {
        std::string url;
        bool passes;
    };
    // The scheme is matched without regard to case and must stand at the very start, with
    // something after the slashes. A space inside passes; tab, newline and 0x7F do not.
    const std::vector<Case> cases = {
        {"http://example.com/", true},
        {"https://example.com/a?b=c", true},
        {"HTTPS://Example.com", true},
        {"http://a b", true},
        {"http://", false},
        {"https:/example.com", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com", false},
        {"javascript:alert(1)", false},
        {"-http://example.com", false},
        {" http://example.com", false},
        {"", false},
        {"http://a/\nb", false},
        {"http://a/\tb", false},
        {"http://a/\x7f", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(platform::isBrowserUrl(c.url), c.passes);
        EXPECT_EQ(platform::openInBrowser(c.url),
                  c.passes ? BrowserOutcome::recorded : BrowserOutcome::refused);
    }
    // Refused addresses leave no trace, and accepted ones are kept in order and unchanged,
    // capitals included.
    EXPECT_EQ(platform::recordedBrowserUrls(),
              (std::vector<std::string>{"http://example.com/", "https://example.com/a?b=c",
                                        "HTTPS://Example.com", "http://a b"}));
}

TEST_F(BrowserTest, TheOpenerGetsTheUrlAsItsOneArgumentAndNoShellReadsIt) {
    launchWithOpener();
    // Had a shell read this, the semicolon, the $( ) and the backquotes would each run a touch and
    // leave a file. The quotes, bar and star at the end would also be changed or break the
    // command.
    std::string url = "http://example.com/a;touch " + path("semicolon") + ";$(touch " +
                      path("substituted") + ")`touch " + path("backquoted") + "`&x='1\"|*";
    EXPECT_EQ(platform::openInBrowser(url), BrowserOutcome::started);
    ASSERT_EQ(platform::waitForBrowserLaunches(5000), 0) << "the opener ends by itself";

    std::optional<std::vector<std::string>> arguments = openerArguments();
    ASSERT_TRUE(arguments.has_value()) << "the opener ran";
    // The leading "1" is the script's argument count: the address arrived whole, not split at its
    // spaces.
    EXPECT_EQ(*arguments, (std::vector<std::string>{"1", url}));
    for (const char* name : {"semicolon", "substituted", "backquoted"}) {
        EXPECT_FALSE(fs::exists(path(name))) << name << ": a shell read the address";
    }
    EXPECT_TRUE(platform::recordedBrowserUrls().empty());
}

TEST_F(BrowserTest, ARefusedAddressStartsNothing) {
    launchWithOpener();
    EXPECT_EQ(platform::openInBrowser("file:///etc/passwd"), BrowserOutcome::refused);
    // Waiting before the look at the file matters: an opener started by mistake would otherwise
    // still have time to write it unseen.
    EXPECT_EQ(platform::waitForBrowserLaunches(1000), 0);
    EXPECT_FALSE(openerArguments().has_value());
}

TEST_F(BrowserTest, AMissingOpenerFails) {
    platform::setBrowserMode(BrowserMode::launch);
    platform::setBrowserProgram(path("no-such-opener"));
    EXPECT_EQ(platform::openInBrowser("http://example.com/"), BrowserOutcome::failed);
    EXPECT_EQ(platform::waitForBrowserLaunches(0), 0);
}

TEST_F(BrowserTest, HeadlessRecordsInsteadOfStarting) {
    platform::setBrowserMode(BrowserMode::automatic);
    platform::setBrowserProgram(opener());
    const char* old = getenv("MUNDORO_HEADLESS");
    // Copied into a string because the pointer from getenv may no longer be valid after setenv. An
    // unset variable is kept apart from an empty one, so that it is unset again afterwards.
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("MUNDORO_HEADLESS", "1", 1);
    BrowserOutcome outcome = platform::openInBrowser("https://example.com/");
    if (saved) {
        setenv("MUNDORO_HEADLESS", saved->c_str(), 1);
    } else {
        unsetenv("MUNDORO_HEADLESS");
    }
    EXPECT_EQ(outcome, BrowserOutcome::recorded);
    EXPECT_EQ(platform::recordedBrowserUrls(), std::vector<std::string>{"https://example.com/"});
    EXPECT_EQ(platform::waitForBrowserLaunches(1000), 0);
    EXPECT_FALSE(openerArguments().has_value());
}

}  // namespace
