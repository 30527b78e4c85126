// Event routing and hit-testing.

#include "kvt/lang/DCast.h"
#include "kvt/lang/DString.h"
// after DString.h: the canvas header needs the whole string class
#include "gamelib/ScreenCanvas.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIWidget.h"
#include "kvt/util/DVector.h"
#include "kvt/util/DVectorArray.h"

namespace gamelib {

using kvt::util::DVectorPtr;

namespace {

// Soft keys, fire and the arrows reach focused widgets only.
bool isKeyEvent(int32_t event) {
    // Both ranges include their ends, so an event code added between them becomes a key event too.
    return (event >= GUI_EVENT_SOFT_LEFT && event <= GUI_EVENT_SOFT_RIGHT) ||
           (event >= GUI_EVENT_UP && event <= GUI_EVENT_RIGHT);
}

}  // namespace

bool GUIWidget::handleEvent(int32_t event, bool broadcast, const void* data, int32_t length) {
    // Held for the whole call, since an action may drop the last other reference to this widget.
    GUIWidgetPtr self(this);
    if (event == GUI_EVENT_SHOW) {
        computeContentBounds();
        // Chosen before validateSize, which takes the size from the background skin.
        resolveSkins(false);
        validateSize();
        restoreFocusOnShow();
    } else if (event == GUI_EVENT_RESIZED) {
        computeContentBounds();
    } else if (event == GUI_EVENT_HIDE) {
        // A popped screen keeps its visible flag but is drawn no more.
        finishPendingChanges();
    }
    // Returns before the broadcast as well, so an unfocused widget also keeps key events from its
    // children.
    if (isKeyEvent(event) && (flags & GUI_STATE_FOCUSED) == 0) return false;
    bool handled = false;
    if (GUIActionPtr action = getAction(event)) {
        action->fire(self, event, data, length);
        handled = true;
    }
    if (broadcast && children != nullptr) {
        for (int32_t l = 0; l < GUI_LAYER_COUNT; ++l) {
            DVectorPtr list = children->get(l);
            // The list is walked live and its size read again each round, so a child appended by a
            // handler gets the event too.
            for (int32_t i = 0; i < list->size(); ++i) {
                GUIWidgetPtr child(kvt::lang::objectCast<GUIWidget>(list->elementAt(i)));
                // A handled event does not stop the walk; the later children still receive it.
                if (child != nullptr && child->handleEvent(event, true, data, length)) {
                    handled = true;
                }
            }
        }
    }
    // Computed again because the children may have changed size while handling their own show
    // event.
    if (event == GUI_EVENT_SHOW) computeContentBounds();
    return handled;
}

void GUIWidget::hitTest(GUIRect area) {
    // Either flag is enough, so a widget still waiting to appear or disappear can be hit.
    if (((flags | requestedFlags) & GUI_STATE_VISIBLE) == 0) return;
    GUIEngine* engine = GUIEngine::current();
    if (engine == nullptr) return;
    // ignorePress blocks only the press; a starting drag still picks this widget.
    bool picking =
        (!ignorePress && engine->pointerPressed) || engine->dragState == GUI_DRAG_STARTED;
    if (picking && area.contains(GUIPoint(ScreenCanvas::pointerX, ScreenCanvas::pointerY))) {
        engine->setPointerTarget(GUIWidgetPtr(this));
    }
}

}  // namespace gamelib
