// The frame update: pointer edges, the drag states, the widget pass, the key tick and the
// pointer events to the press and drag targets.

#include <cstdlib>

#include "kvt/lang/DString.h"
// after DString.h: the canvas header needs the whole string class
#include "gamelib/ScreenCanvas.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIWidget.h"

namespace gamelib {

namespace {

// The pointer relative to the widget's top-left corner on the screen.
struct Relative {
    int32_t x;
    int32_t y;
};

Relative relativeTo(const GUIRect& onScreen, int32_t x, int32_t y) {
    return {guiSaturate(int64_t{x} - onScreen.x), guiSaturate(int64_t{y} - onScreen.y)};
}

GUIRect screenRectOf(GUIWidget& w) { return w.rectToScreen(GUIRect(0, 0, w.bounds.w, w.bounds.h)); }

}  // namespace

// Claims the pointer for a widget. It has an effect only in the frame of the press or of the
// drag's start, and the last call in that frame wins.
void GUIEngine::setPointerTarget(GUIWidgetPtr w) {
    if (pointerPressed) pressTarget = w;
    if (dragState == GUI_DRAG_STARTED) dragTarget = w;
}

// Runs one frame for the top screen. The order matters: press edges and drag state are settled
// before the widget pass, so setPointerTarget sees them; events go out after it, to the targets
// then in force; the state for the next frame is stored last.
void GUIEngine::update() {
    GUIEnginePtr self(this);
    GUIWidgetPtr top = getTopScreen();
    if (top == nullptr) return;
    bool down = ScreenCanvas::pointerDown;
    bool dragging = ScreenCanvas::pointerDragging;
    pointerPressed = !pointerWasDown && down;
    pointerReleased = pointerWasDown && !down;

    if (dragState == GUI_DRAG_IDLE && dragging) {
        dragRefX = ScreenCanvas::pointerPressX;
        dragRefY = ScreenCanvas::pointerPressY;
        dragState = GUI_DRAG_PRESSED;
    }
    // Not an else branch: one frame can pass from idle through pressed to started when the pointer
    // is already far enough from its press point. With a threshold of 8, a move of 9 on either
    // axis is enough.
    if (dragState == GUI_DRAG_PRESSED) {
        if (dragging) {
            int64_t dx = std::llabs(int64_t{dragRefX} - ScreenCanvas::pointerX);
            int64_t dy = std::llabs(int64_t{dragRefY} - ScreenCanvas::pointerY);
            if (dx >= dragThreshold || dy >= dragThreshold) dragState = GUI_DRAG_STARTED;
        } else {
            dragState = GUI_DRAG_IDLE;
        }
    } else if (dragState == GUI_DRAG_DRAGGING && !dragging) {
        // The ended state lasts for the rest of this frame, so the drag target gets one last drag
        // event and loses its flags before the state turns idle.
        dragState = GUI_DRAG_ENDED;
    }

    GUIRect whole = GUIRect::screen();
    top->update(whole, whole);

    if (dragState == GUI_DRAG_STARTED && dragTarget != nullptr && !dragTarget->draggable) {
        // The drag is dropped; it can start again on a later frame.
        dragState = GUI_DRAG_IDLE;
        dragTarget = nullptr;
    }

    top->tick();
    // Cleared only after the tick, so widgets can still read it there.
    ScreenCanvas::anyKeyPressed = false;

    sendPointerEvents();

    pointerWasDown = ScreenCanvas::pointerDown;
    if (dragState == GUI_DRAG_STARTED || dragState == GUI_DRAG_DRAGGING) {
        dragState = GUI_DRAG_DRAGGING;
        // The reference follows the pointer, so each later drag event spans the movement since the
        // previous frame; the first spans the distance from the press point.
        dragRefX = ScreenCanvas::pointerX;
        dragRefY = ScreenCanvas::pointerY;
    } else if (dragState == GUI_DRAG_ENDED) {
        dragState = GUI_DRAG_IDLE;
    }
}

// A drag with a target takes the events for itself. Without a drag target they keep going to the
// press target, which can then still be clicked on release.
void GUIEngine::sendPointerEvents() {
    int32_t px = ScreenCanvas::pointerX;
    int32_t py = ScreenCanvas::pointerY;
    bool dragPhase = dragState == GUI_DRAG_STARTED || dragState == GUI_DRAG_DRAGGING ||
                     dragState == GUI_DRAG_ENDED;
    if (dragPhase && dragTarget != nullptr) {
        // The local pointer keeps the widget alive even if a handler changes dragTarget.
        GUIWidgetPtr drag = dragTarget;
        if (dragState == GUI_DRAG_STARTED) {
            if (GUIWidgetPtr press = pressTarget) {
                // Once the drag starts, the press target is forgotten, so releasing the pointer
                // sends it no click.
                pressTarget = nullptr;
                if (!(press == drag && drag->pressWhileDragging)) {
                    press->setFlag(GUI_STATE_PRESSED, false);
                }
            }
            if (drag->pressWhileDragging) drag->setFlag(GUI_STATE_PRESSED, true);
            drag->setFlag(GUI_STATE_DRAGGED, true);
        }
        GUIRect onScreen = screenRectOf(*drag);
        Relative at = relativeTo(onScreen, px, py);
        if (drag->pressWhileDragging) {
            int32_t data[2] = {at.x, at.y};
            drag->handleEvent(GUI_EVENT_POINTER, false, data, sizeof data);
        }
        // Uses the rectangle measured before the pointer event, so both points share one origin
        // even if that handler moved the widget.
        Relative ref = relativeTo(onScreen, dragRefX, dragRefY);
        int32_t data[4] = {ref.x, ref.y, at.x, at.y};
        drag->handleEvent(GUI_EVENT_DRAG, false, data, sizeof data);
        if (dragState == GUI_DRAG_ENDED) {
            if (drag->pressWhileDragging) drag->setFlag(GUI_STATE_PRESSED, false);
            drag->setFlag(GUI_STATE_DRAGGED, false);
            // Cleared only if it is still this widget, since a handler may have set another
            // target.
            if (dragTarget == drag) dragTarget = nullptr;
        }
        return;
    }
    GUIWidgetPtr press = pressTarget;
    if (press == nullptr) return;
    if (pointerPressed) press->setFlag(GUI_STATE_PRESSED, true);
    Relative at = relativeTo(screenRectOf(*press), px, py);
    int32_t data[2] = {at.x, at.y};
    press->handleEvent(GUI_EVENT_POINTER, false, data, sizeof data);
    if (pointerReleased) {
        // On release the click follows the pointer event, while the widget still has its pressed
        // flag.
        press->handleEvent(GUI_EVENT_CLICK, false, data, sizeof data);
        press->setFlag(GUI_STATE_PRESSED, false);
        if (pressTarget == press) pressTarget = nullptr;
    }
}

}  // namespace gamelib
