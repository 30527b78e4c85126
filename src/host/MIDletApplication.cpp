/*
 * Forwards the host's calls to one MIDlet and one display, both held here by reference.
 * createMIDlet must come before the calls that forward to the MIDlet, since they use midlet_
 * without a null test; hasMIDlet tells whether it is there. Input takes another path:
 * currentCanvas points slots_ at the display's current canvas and hands slots_ out as the
 * HostCanvas.
 */
#include "host/MIDletApplication.h"

#include <utility>

#include "gamelib/GameLib.h"
#include "kvt/lcdui/DCanvas.h"
#include "kvt/lcdui/DDisplay.h"
#include "kvt/midlet/DMIDlet.h"

using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DCanvas;
using kvt::microedition::lcdui::DDisplay;
using kvt::microedition::midlet::DMIDlet;

void MIDletApplication::createMIDlet() { midlet_ = gamelib::createMIDlet(); }

DStringPtr MIDletApplication::getAppProperty(DStringPtr key) {
    return midlet_->getAppProperty(std::move(key));
}

void MIDletApplication::startApp() { midlet_->startApp(); }

void MIDletApplication::pauseApp() { midlet_->pauseApp(); }

void MIDletApplication::destroyApp(bool unconditional) { midlet_->destroyApp(unconditional); }

void MIDletApplication::tick() { midlet_->tick(); }

void MIDletApplication::onTimer() { midlet_->onTimer(); }

bool MIDletApplication::isRunning() { return midlet_->running != 0; }

void MIDletApplication::createDisplay(platform::FrogDisplay* screen) {
    display_ = kvt::lang::dnew<DDisplay>(screen);
}

// Gives null without a display, and also when the current displayable is null or no canvas. The
// same slots_ object is returned each time, so a pointer kept from an earlier call follows the
// newest canvas, or has none after a null result; ask again before each use.
HostCanvas* MIDletApplication::currentCanvas() {
    if (display_.isNull()) return nullptr;
    slots_.canvas = dynamic_cast<DCanvas*>(display_->getCurrent().ptr());
    return slots_.canvas != nullptr ? &slots_ : nullptr;
}

// Clears only the static reference; midlet_ still holds the MIDlet until releaseMIDlet.
void MIDletApplication::releaseMIDletInstance() { DMIDlet::instance = nullptr; }

void MIDletApplication::releaseMIDlet() { midlet_ = nullptr; }

void MIDletApplication::releaseDisplay() {
    // The slot does not own its canvas, so it is cleared before the display that holds the canvas
    // is let go.
    slots_.canvas = nullptr;
    display_ = nullptr;
}

void MIDletApplication::CanvasSlots::keyPressed(int32_t keyCode) { canvas->keyPressed(keyCode); }

void MIDletApplication::CanvasSlots::keyRepeated(int32_t keyCode) { canvas->keyRepeated(keyCode); }

void MIDletApplication::CanvasSlots::keyReleased(int32_t keyCode) { canvas->keyReleased(keyCode); }

void MIDletApplication::CanvasSlots::pointerPressed(int32_t x, int32_t y) {
    canvas->pointerPressed(x, y);
}

void MIDletApplication::CanvasSlots::pointerReleased(int32_t x, int32_t y) {
    canvas->pointerReleased(x, y);
}

void MIDletApplication::CanvasSlots::pointerDragged(int32_t x, int32_t y) {
    canvas->pointerDragged(x, y);
}

void MIDletApplication::CanvasSlots::showNotify() { canvas->showNotify(); }
