#pragma once
// The application's current displayable as the host's input reaches it: the canvas's key
// and pointer events and its show notification. Key codes are the canvas's (a virtual key,
// or one of the soft-key, select, pound and star codes the host substitutes); positions are
// canvas pixels. Called on the user-interface thread, from the window procedure and from
// resume.

#include <cstdint>

class HostCanvas {
public:
    virtual ~HostCanvas() = default;

    virtual void keyPressed(int32_t keyCode) = 0;
    virtual void keyRepeated(int32_t keyCode) = 0;
    virtual void keyReleased(int32_t keyCode) = 0;
    virtual void pointerPressed(int32_t x, int32_t y) = 0;
    virtual void pointerReleased(int32_t x, int32_t y) = 0;
    virtual void pointerDragged(int32_t x, int32_t y) = 0;
    // The window is active again: the canvas restarts its frame timing.
    virtual void showNotify() = 0;
};
