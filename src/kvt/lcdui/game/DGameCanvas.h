#pragma once
// The canvas that the application draws into itself, at any time, through graphics over
// its back buffer, and then shows with flushGraphics. User-interface thread only.

#include "kvt/lcdui/DCanvas.h"
#include "kvt/lcdui/DGraphics.ptr.h"
#include "kvt/lcdui/game/DGameCanvas.ptr.h"

namespace kvt::microedition::lcdui::game {

class DGameCanvas : public DCanvas {
public:
    DGameCanvas() = default;
    ~DGameCanvas() override;

    // A new context over the back buffer, clip = all of it; every call makes a new one. It
    // keeps the canvas alive.
    DGraphicsPtr getGraphics();
    // Shows the back buffer (DDisplay::flush) while the canvas is shown; nothing otherwise.
    void flushGraphics();
};

}  // namespace kvt::microedition::lcdui::game
