// The real program, headless, playing a level by message script and killed with SIGKILL at
// random moments: after every kill each store is whole and valid (or absent), and the next
// start shows no start-up error. MUNDORO_KILLS sets the number of kills, MUNDORO_SOAK_SEED
// the seed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "kvt/lang/EngineHost.h"
#include "support/TempDataFolder.h"
#include "voyalis/SavedRecordCheck.h"

namespace voyalis::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultKills = 2;
#else
constexpr int kDefaultKills = 4;
#endif
// A start takes up to seven seconds to its first screen; the session below ends after about
// 33, its level's end (and save) from about 24 s on.
constexpr int kSessionMillis = 33000;
constexpr int kLevelEndFrom = 22000;
constexpr int kLevelEndTo = 30000;
// A run that outlives its session by this much is stuck.
constexpr int kRunLimitMillis = kSessionMillis + 20000;

// A positive number below limit from the environment, else fallback.
int envNumber(const char* name, int fallback, long limit) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    return (end != nullptr && *end == '\0' && value > 0 && value < limit) ? static_cast<int>(value)
                                                                          : fallback;
}

// Through the first screens (language, sound question, menu, mode, level map, level
// intro) with Return, then seven answers of the middle segment and cell: the level ends
// and its end writes the saved game and the progress.
std::string sessionScript() {
    std::ostringstream s;
    auto press = [&s](int key, int waitMillis) {
        s << "WM_KEYDOWN " << key << " 1\nWM_KEYUP " << key << " 0xC0000001\nwait " << waitMillis
          << "\n";
    };
    s << "wait 7000\n";
    for (int i = 0; i < 6; ++i) press(0x0D, 700);
    for (int q = 0; q < 7; ++q) {
        press('5', 500);
        press('5', 1800);
    }
    s << "wait 3000\n";
    return s.str();
}

// The program's own answer for its name, which names its stores in the registry.
class ProgramName : public kvt::lang::EngineHost {
public:
    kvt::lang::DStringPtr getAppProperty(kvt::lang::DStringPtr key) override {
        return key->equalsLiteral(u"app.name") ? kvt::lang::DStringPtr(u"Mundoro") : nullptr;
    }
    void requestTick() override {}
    bool isEventBasedLoop() override { return false; }
    std::u16string commandLine() override { return {}; }
};

class GameKillTest : public testing::Test {
protected:
    ~GameKillTest() override { kvt::lang::EngineHost::install(replaced_); }

    // Starts the program on the script; its process id.
    pid_t launch(const std::string& script, const std::string& errorFile) {
        pid_t child = fork();
        if (child == 0) {
            int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) dup2(fd, 2);
            int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 1);
            setenv("MUNDORO_HEADLESS", "1", 1);
            setenv("MUNDORO_MESSAGE_SCRIPT", script.c_str(), 1);
            execl(MUNDORO_BINARY, MUNDORO_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        return child;
    }

    // Waits at most millis for the child; its status, or -1 when it is still running.
    static int waitFor(pid_t child, int millis) {
        for (int waited = 0; waited <= millis; waited += 10) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    static std::string readFile(const std::string& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    testsupport::TempDataFolder data;
    ProgramName name_;
    kvt::lang::EngineHost* replaced_ = kvt::lang::EngineHost::install(&name_);
};

TEST_F(GameKillTest, EveryStoreIsWholeAfterAKillAtAnyMoment) {
    const int kills = envNumber("MUNDORO_KILLS", kDefaultKills, 100000);
    // Any seed random play takes, so that one SEED= reruns both.
    const unsigned seed = static_cast<unsigned>(
        envNumber("MUNDORO_SOAK_SEED", static_cast<int>(std::random_device{}() & 0x7FFFFFFF),
                  std::numeric_limits<int>::max()));
    std::cout << "kill test seed " << seed << " (MUNDORO_SOAK_SEED), " << kills << " kills\n";
    std::mt19937 random(seed);
    const std::string script = data.path() + "/session.script";
    std::ofstream(script) << sessionScript();
    const std::string errors = data.path() + "/stderr.txt";

    int killed = 0;
    int startsAfterAKill = 0;
    SavedRecordCheck records;
    for (int round = 0; round < kills; ++round) {
        // Every other kill falls around the level's end, where the saves are.
        const int moment =
            round % 2 == 0 ? std::uniform_int_distribution<int>(500, kSessionMillis)(random)
                           : std::uniform_int_distribution<int>(kLevelEndFrom, kLevelEndTo)(random);
        SCOPED_TRACE(testing::Message()
                     << "seed " << seed << ", kill " << round + 1 << " after " << moment << " ms");
        const pid_t child = launch(script, errors);
        ASSERT_GT(child, 0);
        int status = waitFor(child, moment);
        if (status == -1) {
            kill(child, SIGKILL);
            status = waitFor(child, 5000);
            ASSERT_NE(status, -1) << "the program outlived SIGKILL";
            ++killed;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "a session that ended by itself ends cleanly";
        }
        if (round > 0) ++startsAfterAKill;
        const std::string text = readFile(errors);
        EXPECT_EQ(text.find("MESSAGEBOX"), std::string::npos)
            << "a start after a kill shows no error:\n"
            << text;
        const std::string fault = records.fault();
        ASSERT_EQ(fault, "") << "a store left damaged by the kill";
    }

    // A last start after the kills runs its session through and ends cleanly.
    const pid_t child = launch(script, errors);
    ASSERT_GT(child, 0);
    const int status = waitFor(child, kRunLimitMillis);
    if (status == -1) kill(child, SIGKILL), waitFor(child, 5000);
    ASSERT_NE(status, -1) << "the last session ended within its time";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFile(errors).find("MESSAGEBOX"), std::string::npos) << readFile(errors);
    EXPECT_EQ(records.fault(), "");
    ++startsAfterAKill;
    std::cout << "kill test: " << killed << " kills, " << startsAfterAKill
              << " starts after a kill, " << records.recordsFound
              << " stored records found whole\n";
}

}  // namespace
}  // namespace voyalis::test
