// Keyboard focus among siblings and the key tick.

#include "kvt/lang/DString.h"
// after DString.h: the canvas header needs the whole string class
#include "gamelib/ScreenCanvas.h"
#include "guilib/GUIWidget.h"
#include "kvt/lang/CurrentTime.h"
#include "kvt/util/DVector.h"
#include "kvt/util/DVectorArray.h"

namespace gamelib {

using kvt::util::DVectorPtr;

namespace {

// The focus walks look at the content children that can take focus and have a tab index,
// in list order; visit returns false to stop early.
template <class Visit>
void forEachCandidate(GUIWidget& parent, Visit visit) {
    DVectorPtr list = parent.getChildren(GUI_LAYER_CONTENT);
    for (int32_t i = 0; i < list->size(); ++i) {
        GUIWidgetPtr child(dynamic_cast<GUIWidget*>(list->elementAt(i)));
        if (child == nullptr || !child->isFocusable() || child->tabIndex == -1) continue;
        if (!visit(child)) return;
    }
}

void focusOn(const GUIWidgetPtr& chosen) {
    if (chosen != nullptr && chosen->layer == GUI_LAYER_CONTENT) {
        chosen->setFlag(GUI_STATE_FOCUSED, true);
    }
}

}  // namespace

void GUIWidget::focusFirst() {
    if (focusPending) return;
    GUIWidgetPtr best;
    forEachCandidate(*this, [&](const GUIWidgetPtr& c) {
        if (best == nullptr || c->tabIndex < best->tabIndex) best = c;
        return best->tabIndex != 0;
    });
    focusOn(best);
}

void GUIWidget::focusLast() {
    if (focusPending) return;
    GUIWidgetPtr best;
    forEachCandidate(*this, [&](const GUIWidgetPtr& c) {
        if (best == nullptr || c->tabIndex > best->tabIndex) best = c;
        return true;
    });
    focusOn(best);
}

void GUIWidget::focusNext() {
    if (focusPending) return;
    if (focusedChild == nullptr) {
        focusFirst();
        return;
    }
    int32_t t = focusedChild->tabIndex;
    GUIWidgetPtr best;
    forEachCandidate(*this, [&](const GUIWidgetPtr& c) {
        if (c->tabIndex > t && (best == nullptr || c->tabIndex < best->tabIndex)) best = c;
        return best == nullptr || int64_t{best->tabIndex} != int64_t{t} + 1;
    });
    if (best == nullptr) {
        focusFirst();
    } else {
        focusOn(best);
    }
}

void GUIWidget::focusPrevious() {
    if (focusPending) return;
    if (focusedChild == nullptr) {
        focusLast();
        return;
    }
    int32_t t = focusedChild->tabIndex;
    GUIWidgetPtr best;
    forEachCandidate(*this, [&](const GUIWidgetPtr& c) {
        if (c->tabIndex < t && (best == nullptr || c->tabIndex > best->tabIndex)) best = c;
        return best == nullptr || int64_t{best->tabIndex} != int64_t{t} - 1;
    });
    if (best == nullptr) {
        focusLast();
    } else {
        focusOn(best);
    }
}

void GUIWidget::focusVertical() {
    if (focusPending) return;
    if (focusedChild == nullptr) {
        focusLast();
        return;
    }
    int32_t fy = focusedChild->getBounds().y;
    GUIWidgetPtr above;
    GUIWidgetPtr below;
    forEachCandidate(*this, [&](const GUIWidgetPtr& c) {
        int32_t y = c->getBounds().y;
        if (y < fy && (above == nullptr || y < above->bounds.y)) above = c;
        if (y > fy && (below == nullptr || y > below->bounds.y)) below = c;
        return true;
    });
    GUIWidgetPtr chosen = above != nullptr ? above : below;
    if (chosen == nullptr) {
        focusLast();
    } else {
        focusOn(chosen);
    }
}

bool GUIWidget::tickChildren() {
    bool handled = false;
    for (int32_t l = 0; l < GUI_LAYER_COUNT; ++l) {
        DVectorPtr list = children->get(l);
        for (int32_t i = 0; i < list->size(); ++i) {
            GUIWidgetPtr child(dynamic_cast<GUIWidget*>(list->elementAt(i)));
            if (child != nullptr && child->tick()) handled = true;
        }
    }
    return handled;
}

bool GUIWidget::tick() {
    if ((flags & GUI_STATE_FOCUSED) == 0) return false;
    GUIWidgetPtr self(this);
    if (tickChildren()) return true;
    auto now = static_cast<int64_t>(kvt::lang::currentTimeMillis());
    if (lastKeyTime + keyRepeatInterval >= now) return false;
    bool handled = false;
    auto send = [&](bool held, int32_t event) {
        if (!held) return;
        if (handleEvent(event, false, nullptr, 0)) handled = true;
        lastKeyTime = now;
    };
    send(ScreenCanvas::keyUp, GUI_EVENT_UP);
    send(ScreenCanvas::keyDown, GUI_EVENT_DOWN);
    send(ScreenCanvas::keyLeft, GUI_EVENT_LEFT);
    send(ScreenCanvas::keyRight, GUI_EVENT_RIGHT);
    send(ScreenCanvas::keySoftLeft, GUI_EVENT_SOFT_LEFT);
    send(ScreenCanvas::keySoftRight, GUI_EVENT_SOFT_RIGHT);
    send(ScreenCanvas::keyFire, GUI_EVENT_FIRE);
    if (ScreenCanvas::anyKeyPressed) {
        int32_t data[1] = {ScreenCanvas::lastKeyCode};
        if (handleEvent(GUI_EVENT_CHAR, false, data, sizeof data)) handled = true;
        lastKeyTime = now;
    }
    return handled;
}

void GUIWidget::restoreFocusOnShow() {
    DVectorPtr list = children->get(GUI_LAYER_CONTENT);
    for (int32_t i = list->size() - 1; i >= 0; --i) {
        GUIWidgetPtr child(dynamic_cast<GUIWidget*>(list->elementAt(i)));
        if (child == nullptr || (child->flags & GUI_STATE_FOCUSED) == 0) continue;
        if (layer == GUI_LAYER_CONTENT) setFlag(GUI_STATE_FOCUSED, true);
        setFocusedChild(child);
        break;
    }
    if (scrollXEnabled) scrollX = clampScrollX(scrollTargetX);
    if (scrollYEnabled) scrollY = clampScrollY(scrollTargetY);
    smoothScroll();
}

}  // namespace gamelib
