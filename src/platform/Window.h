#pragma once
// The program's one window and its events, as the handheld's window system presents them:
// input arrives as plain message records {id, wParam, lParam} with the handheld's message
// numbers and virtual-key codes, which the host's window procedure handles.
//
// Two back ends, chosen at run time (chooseWindowBackend):
// - sdl: a desktop window through SDL2, sized to the largest whole multiple of the device
//   screen that fits the desktop; the SDL display (FrogSdlDisplay) draws in it.
// - headless: no window at all. Messages come from a MessageScript
//   (headless/MessageScript.h); message boxes go to stderr.
//
// What the back ends make of the desktop's events:
// - keys: WM_KEYDOWN / WM_KEYUP with a virtual key in wParam (letters 0x41-0x5A, digits
//   and keypad digits 0x30-0x39, arrows 0x25-0x28, Return 0x0D, Escape 0x1B, Backspace
//   0x08, Space 0x20, F1-F24 0x70-0x87, the minus key 0xBD and keypad minus 0x6D; other
//   keys make no message). lParam: repeat count 1, bit 30 set when the key was already
//   down (auto-repeat, and on every key-up), bit 31 set on a key-up.
// - the left mouse button is the pen: WM_LBUTTONDOWN, WM_LBUTTONUP, and WM_MOUSEMOVE with
//   MK_LBUTTON in wParam while it is held (0 otherwise); lParam holds x in its low 16 bits
//   and y in its high 16 bits, in back-buffer pixels, inside the back buffer.
// - focus: WM_ACTIVATE with WA_ACTIVE or WA_INACTIVE in wParam, only when it changes. The
//   window starts active.
// - the request to quit (the close button): WM_CLOSE. No back end ever makes WM_QUIT.
// - the window's picture lost (shown, uncovered, resized, restored): WM_PAINT, so that the
//   screen shows its last frame again (the display shows only frames that changed).
//
// User-interface thread only. The caller owns a window: destroy, then delete.

#include <cstdint>
#include <string>

namespace platform {

// Message numbers.
inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_CREATE = 0x0001;
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_SETTINGCHANGE = 0x001A;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_COMMAND = 0x0111;
inline constexpr uint32_t WM_TIMER = 0x0113;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;

// wParam of WM_ACTIVATE (low word), of the mouse messages and of WM_COMMAND.
inline constexpr uint32_t WA_INACTIVE = 0;
inline constexpr uint32_t WA_ACTIVE = 1;
inline constexpr uint32_t WA_CLICKACTIVE = 2;
inline constexpr uint32_t MK_LBUTTON = 0x0001;
inline constexpr uint32_t IDOK = 1;

// lParam bits of the key messages.
inline constexpr uint32_t kKeyRepeatCountOne = 0x00000001;
inline constexpr uint32_t kKeyWasDown = 0x40000000;    // bit 30
inline constexpr uint32_t kKeyReleasing = 0x80000000;  // bit 31

// Virtual keys.
inline constexpr uint32_t VK_BACK = 0x08;
inline constexpr uint32_t VK_RETURN = 0x0D;
inline constexpr uint32_t VK_ESCAPE = 0x1B;
inline constexpr uint32_t VK_SPACE = 0x20;
inline constexpr uint32_t VK_LEFT = 0x25;
inline constexpr uint32_t VK_UP = 0x26;
inline constexpr uint32_t VK_RIGHT = 0x27;
inline constexpr uint32_t VK_DOWN = 0x28;
inline constexpr uint32_t VK_LWIN = 0x5B;
inline constexpr uint32_t VK_RWIN = 0x5C;
inline constexpr uint32_t VK_SUBTRACT = 0x6D;
inline constexpr uint32_t VK_F1 = 0x70;
inline constexpr uint32_t VK_F2 = 0x71;
inline constexpr uint32_t VK_F3 = 0x72;
inline constexpr uint32_t VK_F4 = 0x73;
inline constexpr uint32_t VK_F8 = 0x77;
inline constexpr uint32_t VK_F9 = 0x78;
inline constexpr uint32_t VK_F13 = 0x7C;
inline constexpr uint32_t VK_F24 = 0x87;
inline constexpr uint32_t VK_OEM_MINUS = 0xBD;

struct WindowMessage {
    uint32_t id = WM_NULL;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
};

// lParam of a pointer message at (x, y).
constexpr uint32_t pointerLParam(uint32_t x, uint32_t y) { return (x & 0xFFFFu) | (y << 16); }

enum class WindowBackend { sdl, headless };

// Headless when MUNDORO_HEADLESS is set to anything but "0", when SDL_VIDEODRIVER is
// "dummy" or "offscreen" (SDL would show nothing), or when neither DISPLAY nor
// WAYLAND_DISPLAY is set (there is no desktop); sdl otherwise. Read afresh on every call.
WindowBackend chooseWindowBackend();

// Shows a message box with an error icon and an OK button, owned by no window, and waits
// until it is closed. Headless, or when SDL cannot show it, the box is one line on stderr:
// "MESSAGEBOX: [caption] text". Text in UTF-8.
void showMessageBox(WindowBackend backend, const std::string& caption, const std::string& text);

class MessageScript;

struct WindowParams {
    WindowBackend backend = WindowBackend::headless;
    const char* title = "Mundoro";
    // The back buffer's size in pixels (the device screen), 1..4096 each.
    int32_t width = 240;
    int32_t height = 320;
    // Headless: the messages to deliver (not owned; it must outlive the window). Null is an
    // empty script.
    MessageScript* script = nullptr;
};

class Window {
public:
    // A new window, or null (with one "WINDOW:" line on stderr) when it cannot be made.
    static Window* create(const WindowParams& params);

    virtual ~Window() = default;

    // Takes the next message without waiting; false when there is none.
    virtual bool peekMessage(WindowMessage* message) = 0;
    // Waits at most timeoutMillis for the next message; false when none came.
    virtual bool waitMessage(WindowMessage* message, uint32_t timeoutMillis) = 0;
    // Makes the window visible (it is made visible already; this raises it).
    virtual void show() = 0;
    // Brings the window to the front and asks for the focus, restoring it first when it is
    // minimised: what a second start of the program asks of the first.
    virtual void raise() = 0;
    // False from a WM_ACTIVATE with WA_INACTIVE that the window handed out until the next
    // one that makes it active; true at first.
    virtual bool isForeground() const = 0;
    // What the display draws in: an SDL_Window* for the sdl back end, null headless.
    virtual void* nativeHandle() = 0;
    // Closes the window; later calls give no messages. Repeating it is harmless.
    virtual void destroy() = 0;
};

}  // namespace platform
