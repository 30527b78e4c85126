// The program itself, run headless as a person's session would be replayed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "support/TempDataFolder.h"

using testing::HasSubstr;

namespace {

class MundoroBinaryTest : public testing::Test {
protected:
    // Runs the program headless with the script and arguments; its exit status (0 is a
    // clean exit) and its stderr.
    int run(const std::string& script, const std::string& arguments, std::string* errors,
            const std::string& binary = MUNDORO_BINARY) {
        return runWith("MUNDORO_HEADLESS=1 MUNDORO_MESSAGE_SCRIPT='" + script + "'", arguments,
                       errors, binary);
    }

    // Runs the program with the environment (the words of env(1) before the command) and
    // the user's data folder of the test; a program still running after 15 s is ended
    // (status 124).
    int runWith(const std::string& environment, const std::string& arguments, std::string* errors,
                const std::string& binary = MUNDORO_BINARY) {
        std::string errorFile = data.path() + "/stderr.txt";
        std::string command = "timeout 15 env " + environment + " MUNDORO_DATA_DIR='" +
                              data.path() + "' '" + binary + "' " + arguments + " 2>'" + errorFile +
                              "'";
        int status = std::system(command.c_str());
        std::ifstream file(errorFile);
        std::stringstream text;
        text << file.rdbuf();
        *errors = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string writeScript(const std::string& text) {
        std::string path = data.path() + "/script.txt";
        std::ofstream(path) << text;
        return path;
    }

    testsupport::TempDataFolder data;
};

TEST_F(MundoroBinaryTest, RunsAScriptedSessionAndExitsCleanly) {
    std::string errors;
    EXPECT_EQ(run(MUNDORO_HOST_FIXTURES "/session.script", "", &errors), 0) << errors;
    EXPECT_THAT(errors, testing::Not(HasSubstr("MESSAGEBOX")));
    EXPECT_EQ(run(MUNDORO_HOST_FIXTURES "/session.script", "/nofullscreen /width:480 /height:640",
                  &errors),
              0)
        << errors;
}

TEST_F(MundoroBinaryTest, ASecondStartRaisesTheFirstAndQuitsAtOnceWithoutAWord) {
    std::unique_ptr<platform::InstanceLock> first;
    ASSERT_EQ(platform::InstanceLock::acquire(data.path() + "/mundoro.lock", &first),
              platform::InstanceLock::Result::acquired);
    std::unique_ptr<platform::InstanceChannel> firstChannel =
        platform::InstanceChannel::listen(data.path() + "/mundoro.sock");
    ASSERT_NE(firstChannel, nullptr);
    std::string script = writeScript("wait 20000\n");
    std::string errors;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(run(script, "", &errors), 0);
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, std::chrono::seconds(10)) << "it did not run the 20 s session";
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(firstChannel->pollRaise()) << "the first was asked to come to the front";
}

TEST_F(MundoroBinaryTest, WithoutItsArchiveTheProgramQuitsSilently) {
    // The program alone in a folder: no game.dat beside it.
    const std::filesystem::path alone = std::filesystem::path(data.path()) / "alone" / "mundoro";
    std::filesystem::create_directories(alone.parent_path());
    std::filesystem::copy_file(MUNDORO_BINARY, alone);
    std::string script = writeScript("wait 20000\n");
    std::string errors;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(run(script, "", &errors, alone.string()), 0) << errors;
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, std::chrono::seconds(10)) << "it ended at once, not with the session";
    EXPECT_THAT(errors, testing::Not(HasSubstr("MESSAGEBOX")));
}

TEST_F(MundoroBinaryTest, AnUnsupportedSizeShowsItsMessageThenQuits) {
    std::string script = writeScript("wait 20000\n");
    std::string errors;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(run(script, "/nofullscreen /width:300 /height:300", &errors), 0) << errors;
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, std::chrono::seconds(2)) << "the message stays up two seconds";
    EXPECT_LT(took, std::chrono::seconds(12)) << "then the program ends, before the session";
    EXPECT_THAT(errors, testing::Not(HasSubstr("MESSAGEBOX")));
}

// An X display number that no server on this machine has taken.
std::string freeDisplay() {
    for (int number = 150; number < 400; ++number) {
        std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) &&
            !std::filesystem::exists("/tmp/.X" + n + "-lock")) {
            return ":" + n;
        }
    }
    return std::string();
}

TEST_F(MundoroBinaryTest, ADisplayWithoutAServerEndsTheStartAtOnceWithALine) {
    std::string display = freeDisplay();
    ASSERT_FALSE(display.empty()) << "every display number is taken";
    std::string errors;
    auto started = std::chrono::steady_clock::now();
    runWith(
        "-u MUNDORO_HEADLESS -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "
        "DISPLAY=" +
            display,
        "", &errors);
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, std::chrono::seconds(2)) << "it ran on unseen";
    EXPECT_THAT(errors, HasSubstr("WINDOW: cannot show a window on DISPLAY=" + display));
    std::unique_ptr<platform::InstanceLock> lock;
    EXPECT_EQ(platform::InstanceLock::acquire(data.path() + "/mundoro.lock", &lock),
              platform::InstanceLock::Result::acquired)
        << "a later start would find the lock held";
}

TEST_F(MundoroBinaryTest, ABadScriptIsRefused) {
    std::string errors;
    EXPECT_NE(run(writeScript("WM_KEYDOWN 0x25\nWM_BOGUS 1 2\n"), "", &errors), 0);
    EXPECT_THAT(errors, HasSubstr("line 2: unknown message \"WM_BOGUS\""));
}

}  // namespace
