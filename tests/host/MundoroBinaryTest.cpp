// The program itself, run headless as a person's session would be replayed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "host/ExitStatus.h"
#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "support/TempDataFolder.h"

using testing::HasSubstr;
using testing::Not;

namespace {

// Starts the built program as a separate process through the shell and judges it by exit status,
// stderr and elapsed time. The temporary data folder holds the scripts, the captured stderr, the
// lock and the socket, so a run does not touch the user's own data.
class MundoroBinaryTest : public testing::Test {
protected:
    // Runs the program headless with the script and arguments; its exit status (0 is a
    // clean exit) and its stderr.
    int run(const std::string& script, const std::string& arguments, std::string* errors,
            const std::string& binary = MUNDORO_BINARY) {
        // The single quotes keep a path with spaces together as one word for the shell.
        return runWith("MUNDORO_HEADLESS=1 MUNDORO_MESSAGE_SCRIPT='" + script + "'", arguments,
                       errors, binary);
    }

    // Runs the program with the environment (the words of env(1) before the command) and
    // the user's data folder of the test; a program still running after 15 s is ended
    // (status 124).
    int runWith(const std::string& environment, const std::string& arguments, std::string* errors,
                const std::string& binary = MUNDORO_BINARY) {
        // Each run overwrites this file, so the text returned belongs to the latest run alone.
        std::string errorFile = data.path() + "/stderr.txt";
        // The environment stands directly after env because it may begin with options such as "-u
        // DISPLAY", which env accepts only before the assignments. The arguments are left unquoted
        // so that the shell splits them into separate words.
        std::string command = "timeout 15 env " + environment + " MUNDORO_DATA_DIR='" +
                              data.path() + "' '" + binary + "' " + arguments + " 2>'" + errorFile +
                              "'";
        int status = std::system(command.c_str());
        std::ifstream file(errorFile);
        std::stringstream text;
        text << file.rdbuf();
        *errors = text.str();
        // std::system returns a wait status, not an exit code, so it has to be unpacked. A run
        // stopped by timeout arrives here as 124, and -1 means that the shell itself did not exit
        // normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // program starts. A second call with the same name replaces the earlier script.
    std::string writeScript(const std::string& text, const std::string& name = "script.txt") {
        std::string path = data.path() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    testsupport::TempDataFolder data;
};

// The same session is replayed at the default size and at 480x640. A message box would show up on
// stderr, so its absence is checked besides the status.
TEST_F(MundoroBinaryTest, RunsAScriptedSessionAndExitsCleanly) {
    std::string errors;
    EXPECT_EQ(run(MUNDORO_HOST_FIXTURES "/session.script", "", &errors), 0) << errors;
    EXPECT_THAT(errors, Not(HasSubstr("MESSAGEBOX")));
    EXPECT_EQ(run(MUNDORO_HOST_FIXTURES "/session.script", "/nofullscreen /width:480 /height:640",
                  &errors),
              0)
        << errors;
}

// The test itself plays the first instance: it holds the lock and listens on the socket in the
// data folder that the program is given.
TEST_F(MundoroBinaryTest, ASecondStartRaisesTheFirstAndQuitsAtOnceWithoutAWord) {
    std::unique_ptr<platform::InstanceLock> first;
    ASSERT_EQ(platform::InstanceLock::acquire(data.path() + "/mundoro.lock", &first),
              platform::InstanceLock::Result::acquired);
    std::unique_ptr<platform::InstanceChannel> firstChannel =
        platform::InstanceChannel::listen(data.path() + "/mundoro.sock");
    ASSERT_NE(firstChannel, nullptr);
    // The session would last 20 s, longer than the 15 s limit of runWith. A program that wrongly
    // ran it would therefore fail both on the status, 124 instead of 0, and on the time.
    std::string script = writeScript("wait 20000\n");
    std::string errors;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(run(script, "", &errors), 0);
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, std::chrono::seconds(10)) << "it did not run the 20 s session";
    EXPECT_EQ(errors, "");
    // The request is polled only after the program has exited, so it must outlast the process that
    // sent it.
    EXPECT_TRUE(firstChannel->pollRaise()) << "the first was asked to come to the front";
}

// An X display number that no server on this machine has taken.
std::string freeDisplay() {
    // A number counts as free only if neither its socket nor its lock file exists, since either
    // one can be there without the other. The search covers 150 to 399 and gives an empty string
    // if all are taken.
    for (int number = 150; number < 400; ++number) {
        std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) &&
            !std::filesystem::exists("/tmp/.X" + n + "-lock")) {
            return ":" + n;
        }
    }
    return std::string();
}

// Each way to fail at the start must give its own status and message, within a time limit, and
// must release the instance lock.
TEST_F(MundoroBinaryTest, AFailedStartEndsSoonWithItsExitStatusAndLeavesNoLock) {
    const std::string display = freeDisplay();
    ASSERT_FALSE(display.empty()) << "every display number is taken";
    // This script is script.txt and the faulty one in the table is bad.txt. Both are written
    // before the first case runs, so with one shared name the later text would replace the
    // earlier.
    const std::string headless =
        "MUNDORO_HEADLESS=1 MUNDORO_MESSAGE_SCRIPT='" + writeScript("wait 20000\n") + "'";
    std::ifstream realArchive(std::filesystem::path(MUNDORO_BINARY).parent_path() / "game.dat",
                              std::ios::binary);
    // A missing file gives an empty string here, which the size check below reports before any
    // case is built from it.
    const std::string archive(std::istreambuf_iterator<char>(realArchive), {});
    ASSERT_GT(archive.size(), 1000u) << "no game.dat beside the program";

    // The archive field has three states: no value runs the program where it was built, an empty
    // string runs a copy with no game.dat beside it, and any other text becomes the game.dat
    // beside that copy.
    struct Case {
        const char* why;
        std::optional<std::string> archive;  // the program runs alone beside it; none: as built
        std::string environment;
        std::string arguments;
        int status;
        std::chrono::seconds atLeast;  // the start shows something for so long first
        std::chrono::seconds atMost;
        const char* line;  // a line on stderr; null: none asked for
    };
    // The upper limits lie below both the 20 s script and the 15 s timeout, so a program that went
    // on into its session cannot pass. The two display cases remove the other variables that could
    // choose a video driver, which leaves one display to try, and that attempt must fail within
    // two seconds.
    const Case cases[] = {
        {"no game.dat beside it", std::string(), headless, "", kExitStartFailed,
         std::chrono::seconds(0), std::chrono::seconds(10),
         "game.dat cannot be opened (No such file or directory)"},
        {"a game.dat cut short", archive.substr(0, archive.size() / 2), headless, "",
         kExitStartFailed, std::chrono::seconds(0), std::chrono::seconds(10),
         "game.dat is incomplete or damaged (the file ends after"},
        {"a game.dat that is no archive", std::string(4096, 'x'), headless, "", kExitStartFailed,
         std::chrono::seconds(0), std::chrono::seconds(10),
         "game.dat is not a 7z archive (no 7z signature)"},
        {"a screen size the data lacks: its message stays up two seconds", std::nullopt, headless,
         "/nofullscreen /width:300 /height:300", kExitStartFailed, std::chrono::seconds(2),
         std::chrono::seconds(12), nullptr},
        {"a bad message script", std::nullopt,
         "MUNDORO_HEADLESS=1 MUNDORO_MESSAGE_SCRIPT='" +
             writeScript("WM_KEYDOWN 0x25\nWM_BOGUS 1 2\n", "bad.txt") + "'",
         "", kExitStartFailed, std::chrono::seconds(0), std::chrono::seconds(10),
         "line 2: unknown message \"WM_BOGUS\""},
        {"a screen too large for any window", std::nullopt, headless,
         "/nofullscreen /width:5000 /height:5000", kExitNoWindow, std::chrono::seconds(0),
         std::chrono::seconds(10), "WINDOW: screen size 5000x5000 out of range"},
        {"a display where no server runs", std::nullopt,
         "-u MUNDORO_HEADLESS -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "
         "DISPLAY=" +
             display,
         "", kExitNoWindow, std::chrono::seconds(0), std::chrono::seconds(2),
         "WINDOW: cannot show a window on DISPLAY="},
        {"a Wayland display that is not there", std::nullopt,
         "-u MUNDORO_HEADLESS -u SDL_VIDEODRIVER -u DISPLAY SDL_AUDIODRIVER=dummy "
         "WAYLAND_DISPLAY=mundoro-no-such-display",
         "", kExitNoWindow, std::chrono::seconds(0), std::chrono::seconds(2),
         "WINDOW: cannot show a window on WAYLAND_DISPLAY=mundoro-no-such-display"},
    };
    // The index gives each copied program its own folder, alone0 to alone2. copy_file fails if its
    // target already exists, so the copies cannot share one.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.why);
        std::string binary = MUNDORO_BINARY;
        if (c.archive) {
            // The program in a folder of its own, beside that game.dat or none.
            std::filesystem::path folder =
                std::filesystem::path(data.path()) / ("alone" + std::to_string(i));
            std::filesystem::create_directories(folder);
            binary = (folder / "mundoro").string();
            std::filesystem::copy_file(MUNDORO_BINARY, binary);
            // An empty text creates no file at all, so the program meets a missing game.dat and
            // not one of zero length.
            if (!c.archive->empty()) {
                std::ofstream(folder / "game.dat", std::ios::binary) << *c.archive;
            }
        }
        std::string errors;
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(runWith(c.environment, c.arguments, &errors, binary), c.status) << errors;
        auto took = std::chrono::steady_clock::now() - started;
        // The lower limit matters for the unsupported screen size: ending before two seconds would
        // mean that its message was not left up.
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, c.atMost) << "it ran on";
        EXPECT_THAT(errors, Not(HasSubstr("MESSAGEBOX")));
        if (c.line != nullptr) {
            EXPECT_THAT(errors, HasSubstr(c.line));
        }
        // Taken by the test after the program has ended, and given back at the end of the round.
        // If it were held longer, the next case would find another instance running and quit with
        // the wrong status.
        std::unique_ptr<platform::InstanceLock> lock;
        EXPECT_EQ(platform::InstanceLock::acquire(data.path() + "/mundoro.lock", &lock),
                  platform::InstanceLock::Result::acquired)
            << "a later start would find the lock held";
    }
}

}  // namespace
