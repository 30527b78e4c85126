#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Log.h"

namespace platform {

namespace {

// How many queued events one call looks at before it gives up for this pass.
constexpr int kMaxEventsPerCall = 256;

struct KeyRange {
    SDL_Keycode first;
    SDL_Keycode last;
    uint32_t firstKey;
};

// Ranges of SDL codes that are consecutive, with the virtual key of the first.
constexpr KeyRange kKeyRanges[] = {
    {SDLK_a, SDLK_z, 0x41},     {SDLK_0, SDLK_9, 0x30},       {SDLK_KP_1, SDLK_KP_9, 0x31},
    {SDLK_F1, SDLK_F12, VK_F1}, {SDLK_F13, SDLK_F24, VK_F13},
};

struct KeyPair {
    SDL_Keycode sdl;
    uint32_t key;
};

constexpr KeyPair kKeyPairs[] = {
    {SDLK_KP_0, 0x30},          {SDLK_LEFT, VK_LEFT},       {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},     {SDLK_DOWN, VK_DOWN},       {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN}, {SDLK_ESCAPE, VK_ESCAPE},   {SDLK_BACKSPACE, VK_BACK},
    {SDLK_SPACE, VK_SPACE},     {SDLK_MINUS, VK_OEM_MINUS}, {SDLK_KP_MINUS, VK_SUBTRACT},
};

int scaleToFit(int32_t width, int32_t height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return 1;
    }
    return std::max(1, std::min(usable.w / width, usable.h / height));
}

// The desktop the window is meant for, as its variables name it ("DISPLAY=:0").
std::string desktopName() {
    std::string name;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (std::optional<std::string> value = environmentValue(variable)) {
            if (!name.empty()) name += " ";
            name += std::string(variable) + "=" + *value;
        }
    }
    return name.empty() ? std::string("no desktop") : name;
}

// Whether SDL's video driver shows a window a person sees. Without a desktop SDL may fall
// back on a driver that draws nowhere, and the game would run unseen.
bool driverShowsAWindow(const char* driver) {
    if (driver == nullptr) return false;
    // A driver the user names is taken at their word (SDL_VIDEODRIVER may list several).
    if (std::optional<std::string> asked = environmentValue("SDL_VIDEODRIVER")) {
        size_t start = 0;
        while (start <= asked->size()) {
            size_t end = asked->find(',', start);
            if (end == std::string::npos) end = asked->size();
            if (asked->compare(start, end - start, driver) == 0) return true;
            start = end + 1;
        }
        return false;
    }
    return std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0;
}

// Window events after which the window's picture must be drawn again.
bool losesPicture(uint8_t windowEvent) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            return true;
        default:
            return false;
    }
}

uint32_t clampTo(int32_t value, int32_t size) {
    return static_cast<uint32_t>(std::clamp(value, 0, size - 1));
}

}  // namespace

uint32_t sdlKeyToVirtualKey(int32_t keycode) {
    for (const KeyRange& range : kKeyRanges) {
        if (keycode >= range.first && keycode <= range.last) {
            return range.firstKey + static_cast<uint32_t>(keycode - range.first);
        }
    }
    for (const KeyPair& pair : kKeyPairs) {
        if (keycode == pair.sdl) return pair.key;
    }
    return 0;
}

bool showSdlMessageBox(const std::string& caption, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) ==
           0;
}

SdlWindow* SdlWindow::open(const WindowParams& params) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logLine("WINDOW", "cannot show a window on %s: %s", desktopName().c_str(), SDL_GetError());
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverShowsAWindow(driver)) {
        logLine("WINDOW",
                "cannot show a window on %s: SDL fell back on its \"%s\" video driver, which "
                "shows nothing",
                desktopName().c_str(), driver != nullptr ? driver : "");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(0) == 0) SDL_Quit();
        return nullptr;
    }
    int scale = scaleToFit(params.width, params.height);
    SDL_Window* window = SDL_CreateWindow(
        params.title != nullptr ? params.title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        params.width * scale, params.height * scale, SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        logLine("WINDOW", "cannot open a %dx%d window: %s", params.width * scale,
                params.height * scale, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return new SdlWindow(window, params.width, params.height);
}

SdlWindow::SdlWindow(SDL_Window* window, int32_t width, int32_t height)
    : window_(window), width_(width), height_(height) {}

SdlWindow::~SdlWindow() { SdlWindow::destroy(); }

void SdlWindow::destroy() {
    if (window_ == nullptr) return;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

void SdlWindow::show() {
    if (window_ == nullptr) return;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    queueEmpty_ = false;
}

void SdlWindow::raise() {
    if (window_ == nullptr) return;
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0) SDL_RestoreWindow(window_);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    queueEmpty_ = false;
}

bool SdlWindow::peekMessage(WindowMessage* message) {
    if (window_ == nullptr) return false;
    // Asking the window system costs system calls; the loop asks on every pass, so the
    // other passes of the period take what SDL has queued already. The coarse clock is read
    // for the gate because it costs a fraction of a precise reading.
    if (pumpGate_.mayPoll(coarseClockMillis())) {
        SDL_PumpEvents();
        queueEmpty_ = false;
    }
    // Taking from SDL's queue locks it; once it was found empty, only the next pump (or a
    // call of ours that makes SDL queue an event) can have filled it.
    if (queueEmpty_) return false;
    SDL_Event event;
    for (int i = 0; i < kMaxEventsPerCall; ++i) {
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) {
            queueEmpty_ = true;
            return false;
        }
        if (translate(event, message)) return true;
    }
    return false;
}

bool SdlWindow::waitMessage(WindowMessage* message, uint32_t timeoutMillis) {
    if (window_ == nullptr) return false;
    queueEmpty_ = false;  // the wait pumps the window system
    uint64_t deadline = SDL_GetTicks64() + timeoutMillis;
    SDL_Event event;
    for (int i = 0; i < kMaxEventsPerCall; ++i) {
        uint64_t now = SDL_GetTicks64();
        if (now >= deadline) return false;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(deadline - now)) != 1) return false;
        if (translate(event, message)) return true;
    }
    return false;
}

bool SdlWindow::translate(const SDL_Event& event, WindowMessage* message) {
    switch (event.type) {
        case SDL_QUIT:
            *message = WindowMessage{WM_CLOSE, 0, 0};
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !foreground_) {
                foreground_ = true;
                *message = WindowMessage{WM_ACTIVATE, WA_ACTIVE, 0};
                return true;
            }
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && foreground_) {
                foreground_ = false;
                *message = WindowMessage{WM_ACTIVATE, WA_INACTIVE, 0};
                return true;
            }
            if (losesPicture(event.window.event)) {
                *message = WindowMessage{WM_PAINT, 0, 0};
                return true;
            }
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            uint32_t key = sdlKeyToVirtualKey(event.key.keysym.sym);
            if (key == 0) return false;
            if (event.type == SDL_KEYDOWN) {
                uint32_t flags = kKeyRepeatCountOne | (event.key.repeat != 0 ? kKeyWasDown : 0);
                *message = WindowMessage{WM_KEYDOWN, key, flags};
            } else {
                *message =
                    WindowMessage{WM_KEYUP, key, kKeyRepeatCountOne | kKeyWasDown | kKeyReleasing};
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT) return false;
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            *message = WindowMessage{
                down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0,
                pointerLParam(clampTo(event.button.x, width_), clampTo(event.button.y, height_))};
            return true;
        }
        case SDL_MOUSEMOTION: {
            uint32_t buttons = (event.motion.state & SDL_BUTTON_LMASK) != 0 ? MK_LBUTTON : 0;
            *message = WindowMessage{
                WM_MOUSEMOVE, buttons,
                pointerLParam(clampTo(event.motion.x, width_), clampTo(event.motion.y, height_))};
            return true;
        }
        default:
            return false;
    }
}

}  // namespace platform
