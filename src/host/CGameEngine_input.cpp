// The engine's input: device keys translated into the canvas's key codes, pointer positions
// halved when every canvas pixel is shown doubled.

#include "host/CGameEngine.h"
#include "kvt/lang/DMath.h"

using kvt::lang::halfDown;

namespace {

constexpr uint32_t kAppKey1 = 0xC1;
constexpr uint32_t kAppKey2 = 0xC2;
constexpr uint32_t kAppKey3 = 0xC3;
constexpr uint32_t kAppKey4 = 0xC4;

}  // namespace

// Works in two stages: a kovs100 device first has some keys dropped or renamed, then the table for
// the device kind turns the result into a canvas code.
std::optional<int32_t> CGameEngine::translateKey(uint32_t virtualKey, bool smartphone,
                                                 bool kovs100) {
    using namespace platform;
    uint32_t key = virtualKey;
    if (kovs100) {
        // This device's two application keys stand for the soft keys.
        if (key == VK_LWIN || key == VK_RWIN) return std::nullopt;
        // The renamed key goes on through the tables below. 0xC2 becomes VK_F1 and so
        // KEY_SOFT_LEFT (10000) here, while without kovs100 a device that is no smartphone turns
        // it into KEY_STAR (10004).
        if (key == kAppKey2)
            key = VK_F1;
        else if (key == kAppKey3)
            key = VK_F2;
    }
    if (!smartphone) {
        // The range test includes both ends, F13 and F24.
        if ((key >= VK_F13 && key <= VK_F24) || key == VK_LWIN) return std::nullopt;
        switch (key) {
            case kAppKey1:
            case VK_F1:
                return KEY_SOFT_LEFT;
            case VK_F2:
            case VK_ESCAPE:
            case kAppKey4:
                return KEY_SOFT_RIGHT;
            case VK_RETURN:
                return KEY_SELECT;
            case kAppKey3:
                return KEY_POUND;
            case kAppKey2:
                return KEY_STAR;
            default:
                break;
        }
    } else {
        // The application keys have no case in this table, so they pass through unchanged unless
        // the kovs100 stage renamed them.
        switch (key) {
            case VK_F3:
            case VK_F4:
                return std::nullopt;
            case VK_F1:
                return KEY_SOFT_LEFT;
            case VK_F2:
            case VK_ESCAPE:
                return KEY_SOFT_RIGHT;
            case VK_RETURN:
                return KEY_SELECT;
            case VK_F9:
                return KEY_POUND;
            case VK_F8:
                return KEY_STAR;
            default:
                break;
        }
    }
    // Keys without a case keep their virtual-key code. Those codes lie below 256 and the
    // substitutes start at 10000, so the two cannot be confused.
    return static_cast<int32_t>(key);
}

// The canvas is looked up afresh for each event, so input follows a change of displayable at once.
// A dropped key yields no code and the canvas is not called.
void CGameEngine::keyPressed(uint32_t virtualKey) {
    HostCanvas* canvas = currentCanvas();
    if (canvas == nullptr) return;
    if (std::optional<int32_t> code = translateKey(virtualKey, smartphone, kovs100)) {
        canvas->keyPressed(*code);
    }
}

void CGameEngine::keyRepeated(uint32_t virtualKey) {
    HostCanvas* canvas = currentCanvas();
    if (canvas == nullptr) return;
    if (std::optional<int32_t> code = translateKey(virtualKey, smartphone, kovs100)) {
        canvas->keyRepeated(*code);
    }
}

// Uses the same translation as keyPressed, so a release carries the code its press had.
void CGameEngine::keyReleased(uint32_t virtualKey) {
    HostCanvas* canvas = currentCanvas();
    if (canvas == nullptr) return;
    if (std::optional<int32_t> code = translateKey(virtualKey, smartphone, kovs100)) {
        canvas->keyReleased(*code);
    }
}

void CGameEngine::pointerPressed(int32_t x, int32_t y) {
    HostCanvas* canvas = currentCanvas();
    if (canvas == nullptr) return;
    // Canvas coordinates are half the screen's when doubled: a press at (200, 120) reaches the
    // canvas as (100, 60).
    if (doubledPixels) {
        x = halfDown(x);
        y = halfDown(y);
    }
    canvas->pointerPressed(x, y);
}

void CGameEngine::pointerReleased(int32_t x, int32_t y) {
    HostCanvas* canvas = currentCanvas();
    if (canvas == nullptr) return;
    if (doubledPixels) {
        x = halfDown(x);
        y = halfDown(y);
    }
    canvas->pointerReleased(x, y);
}

void CGameEngine::pointerDragged(int32_t x, int32_t y) {
    HostCanvas* canvas = currentCanvas();
    if (canvas == nullptr) return;
    // Drags are halved exactly as presses and releases are; otherwise the pointer would jump on
    // the canvas between them.
    if (doubledPixels) {
        x = halfDown(x);
        y = halfDown(y);
    }
    canvas->pointerDragged(x, y);
}
