#include "platform/Browser.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Window.h"

extern char** environ;

namespace platform {

namespace {

// Openers that have not been collected yet. A desktop's opener hands the URL on and ends
// within moments, so more than this many at once means something is stuck: further
// requests fail rather than pile up processes.
constexpr size_t kMaxPendingLaunches = 16;

BrowserMode mode = BrowserMode::automatic;
std::string program = "xdg-open";
std::vector<std::string> record;
std::vector<pid_t> pending;

bool startsWithScheme(const std::string& url, const char* scheme) {
    size_t length = std::strlen(scheme);
    if (url.size() <= length) return false;
    for (size_t i = 0; i < length; ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) return false;
    }
    return true;
}

bool recording() {
    switch (mode) {
        case BrowserMode::record:
            return true;
        case BrowserMode::launch:
            return false;
        case BrowserMode::automatic:
            break;
    }
    return chooseWindowBackend() == WindowBackend::headless;
}

// Drops the openers that have ended from the pending list.
void collectFinished() {
    auto ended = [](pid_t pid) {
        int status = 0;
        pid_t got = waitpid(pid, &status, WNOHANG);
        // A child that is gone for another reason (ECHILD) is not waited for again.
        return got == pid || (got < 0 && errno != EINTR);
    };
    pending.erase(std::remove_if(pending.begin(), pending.end(), ended), pending.end());
}

BrowserOutcome launch(const std::string& url) {
    collectFinished();
    if (pending.size() >= kMaxPendingLaunches) {
        logLine("BROWSER", "%zu openers still running; not starting another", pending.size());
        return BrowserOutcome::failed;
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return BrowserOutcome::failed;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return BrowserOutcome::failed;
    }
    // The opener reads nothing from us, and starts with no signal blocked or ignored,
    // whatever this process set up for its own threads.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string name = program;
    std::string argument = url;
    char* argv[] = {name.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, name.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        logLine("BROWSER", "[%s] cannot be started: %s", name.c_str(), std::strerror(error));
        return BrowserOutcome::failed;
    }
    pending.push_back(pid);
    return BrowserOutcome::started;
}

}  // namespace

bool isBrowserUrl(const std::string& url) {
    if (!startsWithScheme(url, "http://") && !startsWithScheme(url, "https://")) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

BrowserOutcome openInBrowser(const std::string& url) {
    if (!isBrowserUrl(url)) return BrowserOutcome::refused;
    if (recording()) {
        record.push_back(url);
        return BrowserOutcome::recorded;
    }
    return launch(url);
}

BrowserMode setBrowserMode(BrowserMode newMode) {
    BrowserMode old = mode;
    mode = newMode;
    return old;
}

std::string setBrowserProgram(const std::string& newProgram) {
    std::string old = program;
    program = newProgram;
    return old;
}

std::vector<std::string> recordedBrowserUrls() { return record; }

void clearRecordedBrowserUrls() { record.clear(); }

int32_t waitForBrowserLaunches(uint32_t timeoutMillis) {
    uint64_t deadline = monotonicMillis() + timeoutMillis;
    collectFinished();
    while (!pending.empty() && monotonicMillis() < deadline) {
        timespec pause{0, 2 * 1000 * 1000};
        nanosleep(&pause, nullptr);
        collectFinished();
    }
    return static_cast<int32_t>(pending.size());
}

}  // namespace platform
