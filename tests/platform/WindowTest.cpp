/*
 * Checks how the window back end is picked from environment variables, and what the headless one
 * does with message boxes and bad sizes. The choice is tested as a table, each row run in an
 * environment emptied first and restored afterwards, so the desktop running the tests has no
 * influence. The other tests capture stderr, where the headless back end reports.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace {

using platform::WindowBackend;

// Sets the variables that choose the back end for one test and puts them back after.
class BackendEnvironment {
public:
    // Copies each value before unsetting it, because the pointer from getenv may not survive a
    // change to the environment. An optional keeps a variable that was unset apart from one that
    // was set but empty, a difference the cases below rely on.
    BackendEnvironment() {
        for (const char* name : kNames) {
            const char* value = getenv(name);
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    ~BackendEnvironment() {
        // Entry i of saved_ belongs to kNames[i], as the constructor pushed one entry for every
        // name in that order.
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    // A null value means unset, so a table row can leave a variable out; an empty string sets it
    // to empty.
    void set(const char* name, const char* value) {
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

    static constexpr const char* kNames[] = {"MUNDORO_HEADLESS", "SDL_VIDEODRIVER", "DISPLAY",
                                             "WAYLAND_DISPLAY"};

private:
    std::vector<std::optional<std::string>> saved_;
};

TEST(WindowTest, TheBackEndIsChosenFromTheEnvironment) {
    struct Case {
        const char* headless;
        const char* videoDriver;
        const char* display;
        const char* wayland;
        WindowBackend backend;
        const char* why;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, ":0", nullptr, WindowBackend::sdl, "a desktop"},
        {nullptr, nullptr, nullptr, "wayland-0", WindowBackend::sdl, "a Wayland desktop"},
        {"1", nullptr, ":0", nullptr, WindowBackend::headless, "asked for"},
        {"0", nullptr, ":0", nullptr, WindowBackend::sdl, "0 does not ask"},
        {"", nullptr, ":0", nullptr, WindowBackend::sdl, "empty does not ask"},
        {nullptr, "dummy", ":0", nullptr, WindowBackend::headless, "SDL would show nothing"},
        {nullptr, "offscreen", ":0", nullptr, WindowBackend::headless, "nor offscreen"},
        {nullptr, "x11", ":0", nullptr, WindowBackend::sdl, "a driver that shows"},
        {nullptr, nullptr, nullptr, nullptr, WindowBackend::headless, "no desktop"},
        {nullptr, nullptr, "", "", WindowBackend::headless, "empty names are no desktop"},
    };
    // The guard lives for one round, so the process environment is back before the next row
    // starts. An explicit request or a driver that shows nothing wins over a display being named:
    // "dummy" with DISPLAY ":0" is still headless.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BackendEnvironment environment;
        environment.set("MUNDORO_HEADLESS", c.headless);
        environment.set("SDL_VIDEODRIVER", c.videoDriver);
        environment.set("DISPLAY", c.display);
        environment.set("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(platform::chooseWindowBackend(), c.backend);
    }
}

TEST(WindowTest, AHeadlessBoxGoesToStderr) {
    testing::internal::CaptureStderr();
    platform::showMessageBox(WindowBackend::headless, "Error!", "Run - unknown exception!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "MESSAGEBOX: [Error!] Run - unknown exception!\n");
}

TEST(WindowTest, ASizeOutOfRangeMakesNoWindow) {
    // One side varies while the other stays at a valid 320. The values are zero, a negative, and
    // one that is too large, so the biggest side accepted is below 4097.
    for (int32_t side : {0, -1, 4097}) {
        SCOPED_TRACE(side);
        // Capturing starts and ends within each round, since googletest allows one stderr capture
        // at a time.
        testing::internal::CaptureStderr();
        std::unique_ptr<platform::Window> window(platform::Window::create(
            platform::WindowParams{WindowBackend::headless, "t", side, 320, nullptr}));
        EXPECT_EQ(window, nullptr);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("WINDOW:"), std::string::npos);
    }
}

}  // namespace
