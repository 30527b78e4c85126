#pragma once
// The window on a desktop through SDL2: one window, sized to the largest whole multiple of
// the back buffer that fits the desktop's usable area, centred, not resizable. SDL's events
// become window messages as platform/Window.h lists them; events it does not list (other
// keys, other buttons, the wheel, text input) make none.
//
// Pointer positions: the display (FrogSdlDisplay) gives the window's renderer the back
// buffer as its logical size, and SDL then reports mouse positions in back-buffer pixels;
// this window only keeps them inside the back buffer (a click on the black margin lands on
// the nearest edge). What it does not do: full screen, resizing, touch or pen devices other
// than the mouse SDL makes of them.

#include <cstdint>

#include "platform/PollGate.h"
#include "platform/Window.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

// The virtual key for an SDL key code (SDL_Keycode), 0 for a key that makes no message.
uint32_t sdlKeyToVirtualKey(int32_t keycode);

// SDL's own message box; false when SDL cannot show it.
bool showSdlMessageBox(const std::string& caption, const std::string& text);

class SdlWindow final : public Window {
public:
    // Null (with one "WINDOW:" line naming the desktop) when SDL's video or the window
    // cannot be had, or when SDL's video driver would show nothing: only x11 and wayland
    // are taken, or whatever SDL_VIDEODRIVER names when it is set.
    static SdlWindow* open(const WindowParams& params);

    ~SdlWindow() override;

    // The window system is pumped at most once every kPumpPeriodMillis: the game takes
    // its input at fixed steps of 42 ms, so a pump a little more often than a step hands each
    // step what came before it, and each pump costs several system calls and a wake-up of
    // the window system (at 20 ms the pumps took about a seventh of the CPU on a menu).
    static constexpr uint64_t kPumpPeriodMillis = 40;

    // Pumps the window system at most once every kPumpPeriodMillis (of the coarse clock);
    // other calls answer from the events SDL has queued already, and once they found its
    // queue empty they leave it alone until the next pump, show or raise.
    bool peekMessage(WindowMessage* message) override;
    bool waitMessage(WindowMessage* message, uint32_t timeoutMillis) override;
    void show() override;
    void raise() override;
    bool isForeground() const override { return foreground_; }
    // The SDL_Window*; null after destroy.
    void* nativeHandle() override { return window_; }
    // Closes the window and gives up this window's hold on SDL's video.
    void destroy() override;

    // One SDL event as a message; false for an event that makes none. Focus events change
    // isForeground.
    bool translate(const SDL_Event& event, WindowMessage* message);

private:
    SdlWindow(SDL_Window* window, int32_t width, int32_t height);

    SDL_Window* window_;
    int32_t width_;
    int32_t height_;
    bool foreground_ = true;
    PollGate pumpGate_{kPumpPeriodMillis};
    // SDL's queue was found empty after the last pump.
    bool queueEmpty_ = false;
};

}  // namespace platform
