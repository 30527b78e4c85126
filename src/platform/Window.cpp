/*
 * Picks a window back end from the environment, creates the window for a given back end, and shows
 * message boxes through SDL or on stderr. The choice is passed in by the caller, so creating a
 * window or showing a box does not make it again.
 */
#include "platform/Window.h"

#include <cstdio>
#include <optional>

#include "platform/Environment.h"
#include "platform/FrogSurface.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/sdl/SdlWindow.h"

namespace platform {

WindowBackend chooseWindowBackend() {
    std::optional<std::string> headless = environmentValue("MUNDORO_HEADLESS");
    // A value of "0" does not force a desktop window; the tests below still apply.
    if (headless && *headless != "0") return WindowBackend::headless;
    std::optional<std::string> driver = environmentValue("SDL_VIDEODRIVER");
    if (driver && (*driver == "dummy" || *driver == "offscreen")) return WindowBackend::headless;
    if (!environmentValue("DISPLAY") && !environmentValue("WAYLAND_DISPLAY")) {
        return WindowBackend::headless;
    }
    return WindowBackend::sdl;
}

void showMessageBox(WindowBackend backend, const std::string& caption, const std::string& text) {
    if (backend == WindowBackend::sdl && showSdlMessageBox(caption, text)) return;
    std::fprintf(stderr, "MESSAGEBOX: [%s] %s\n", caption.c_str(), text.c_str());
}

Window* Window::create(const WindowParams& params) {
    // Checked ahead of the switch, so the limits hold for both back ends.
    if (params.width < 1 || params.height < 1 || params.width > kFrogMaxSurfaceSide ||
        params.height > kFrogMaxSurfaceSide) {
        logLine("WINDOW", "screen size %dx%d out of range", params.width, params.height);
        return nullptr;
    }
    switch (params.backend) {
        case WindowBackend::headless:
            return new HeadlessWindow(params.script);
        case WindowBackend::sdl:
            return SdlWindow::open(params);
    }
    // Reached only by a value outside the enumeration, since each case returns.
    logLine("WINDOW", "unknown back end");
    return nullptr;
}

}  // namespace platform
