/*
 * Gives out drawing contexts over the canvas's back buffer, and passes a flush to the display only
 * while the canvas is shown.
 */
#include "kvt/lcdui/game/DGameCanvas.h"

#include "kvt/lcdui/DDisplay.h"
#include "kvt/lcdui/DGraphics.h"

namespace kvt::microedition::lcdui::game {

DGameCanvas::~DGameCanvas() = default;

DGraphicsPtr DGameCanvas::getGraphics() {
    return kvt::lang::dnew<DGraphics>(getBackBuffer(), kvt::lang::DObjectPtr(this));
}

void DGameCanvas::flushGraphics() {
    if (isShown()) DDisplay::flush();
}

}  // namespace kvt::microedition::lcdui::game
