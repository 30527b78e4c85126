// Focus walks among the content children, focus on show and the key tick.

#include <vector>

#include "kvt/lang/DCast.h"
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

// The children of one layer, counted, so that an event handled during a walk can change
// the lists without pulling a widget away under it.
std::vector<GUIWidgetPtr> snapshot(const kvt::util::DVectorArrayPtr& children, int32_t layer) {
    std::vector<GUIWidgetPtr> out;
    if (children == nullptr) return out;
    DVectorPtr list = children->get(layer);
    out.reserve(static_cast<size_t>(list->size()));
    for (int32_t i = 0; i < list->size(); ++i) {
        if (auto* child = kvt::lang::objectCast<GUIWidget>(list->elementAt(i)))
            out.emplace_back(child);
    }
    return out;
}

bool hasFocusedChild(const kvt::util::DVector& list) {
    for (int32_t i = 0; i < list.size(); ++i) {
        auto* child = kvt::lang::objectCast<GUIWidget>(list.elementAt(i));
        if (child != nullptr && (child->flags & GUI_STATE_FOCUSED) != 0) return true;
    }
    return false;
}

// Bounds outside every tab index.
constexpr int64_t kBelowAll = int64_t{INT32_MIN} - 1;
constexpr int64_t kAboveAll = int64_t{INT32_MAX} + 1;

bool isCandidate(const GUIWidget& child) { return child.isFocusable() && child.tabIndex != -1; }

void focusChosen(const GUIWidgetPtr& chosen) {
    if (chosen != nullptr && chosen->layer == GUI_LAYER_CONTENT) {
        chosen->setFlag(GUI_STATE_FOCUSED, true);
    }
}

// lower: the lowest index above bound, else the highest index below it (the bound itself
// excluded). Only a strictly better index replaces the choice, so ties keep the earlier
// child; the walk stops once it has chosen index stopAt.
GUIWidgetPtr pickByIndex(const std::vector<GUIWidgetPtr>& list, bool lower, int64_t bound,
                         int64_t stopAt) {
    GUIWidgetPtr chosen;
    int64_t best = 0;
    for (const GUIWidgetPtr& child : list) {
        if (!isCandidate(*child)) continue;
        int64_t index = child->tabIndex;
        if (lower ? index <= bound : index >= bound) continue;
        if (chosen == nullptr || (lower ? index < best : index > best)) {
            chosen = child;
            best = index;
            if (index == stopAt) break;
        }
    }
    return chosen;
}

// The candidate next after (forward) or before the focused child by tab index; null when
// no child is focused or none lies that way.
GUIWidgetPtr adjacentByIndex(const GUIWidget& parent, bool forward) {
    if (parent.focusedChild == nullptr) return nullptr;
    int64_t t = parent.focusedChild->tabIndex;
    return pickByIndex(snapshot(parent.children, GUI_LAYER_CONTENT), forward, t,
                       forward ? t + 1 : t - 1);
}

}  // namespace

void GUIWidget::focusFirst() {
    if (focusPending) return;
    GUIWidgetPtr self(this);
    focusChosen(pickByIndex(snapshot(children, GUI_LAYER_CONTENT), true, kBelowAll, 0));
}

void GUIWidget::focusLast() {
    if (focusPending) return;
    GUIWidgetPtr self(this);
    focusChosen(pickByIndex(snapshot(children, GUI_LAYER_CONTENT), false, kAboveAll, kAboveAll));
}

void GUIWidget::focusNext() { focusStep(true); }

void GUIWidget::focusPrevious() { focusStep(false); }

void GUIWidget::focusStep(bool forward) {
    if (focusPending) return;
    GUIWidgetPtr self(this);
    GUIWidgetPtr chosen = adjacentByIndex(*this, forward);
    if (chosen != nullptr) {
        focusChosen(chosen);
    } else if (forward) {
        focusFirst();  // none focused, or past the last: wrap
    } else {
        focusLast();
    }
}

void GUIWidget::focusVertical() {
    if (focusPending) return;
    GUIWidgetPtr self(this);
    if (focusedChild == nullptr) {
        focusLast();
        return;
    }
    int32_t fy = focusedChild->getBounds().y;
    GUIWidgetPtr above;
    GUIWidgetPtr below;
    int32_t aboveY = 0;
    int32_t belowY = 0;
    for (const GUIWidgetPtr& child : snapshot(children, GUI_LAYER_CONTENT)) {
        if (!isCandidate(*child)) continue;
        int32_t y = child->getBounds().y;
        if (y < fy && (above == nullptr || y < aboveY)) {
            above = child;
            aboveY = y;
        } else if (y > fy && (below == nullptr || y > belowY)) {
            below = child;
            belowY = y;
        }
    }
    // From any row to the top row, from the top row to the bottom row.
    GUIWidgetPtr chosen = above != nullptr ? above : below;
    if (chosen == nullptr) {
        focusLast();
        return;
    }
    focusChosen(chosen);
}

bool GUIWidget::tickChildren() {
    if (children == nullptr) return false;
    GUIWidgetPtr self(this);
    bool handled = false;
    for (int32_t l = 0; l < GUI_LAYER_COUNT; ++l) {
        // Only a focused child's tick does anything: a layer without one, as most are, is
        // passed over without copying it.
        if (!hasFocusedChild(layerList(l))) continue;
        for (const GUIWidgetPtr& child : snapshot(children, l)) {
            if (child->tick()) handled = true;
        }
    }
    return handled;
}

bool GUIWidget::tick() {
    if ((flags & GUI_STATE_FOCUSED) == 0) return false;
    GUIWidgetPtr self(this);
    if (tickChildren()) return true;
    auto now = static_cast<int64_t>(kvt::lang::currentTimeMillis());
    // Strictly later: a key held exactly keyRepeatInterval waits one more frame.
    if (lastKeyTime >= now - keyRepeatInterval) return false;
    struct HeldKey {
        const bool& held;
        int32_t event;
    };
    const HeldKey keys[] = {
        {ScreenCanvas::keyUp, GUI_EVENT_UP},
        {ScreenCanvas::keyDown, GUI_EVENT_DOWN},
        {ScreenCanvas::keyLeft, GUI_EVENT_LEFT},
        {ScreenCanvas::keyRight, GUI_EVENT_RIGHT},
        {ScreenCanvas::keySoftLeft, GUI_EVENT_SOFT_LEFT},
        {ScreenCanvas::keySoftRight, GUI_EVENT_SOFT_RIGHT},
        {ScreenCanvas::keyFire, GUI_EVENT_FIRE},
    };
    bool handled = false;
    for (const HeldKey& key : keys) {
        if (!key.held) continue;
        if (handleEvent(key.event, false, nullptr, 0)) handled = true;
        lastKeyTime = now;
    }
    if (ScreenCanvas::anyKeyPressed) {
        int32_t code[1] = {ScreenCanvas::lastKeyCode};
        if (handleEvent(GUI_EVENT_CHAR, false, code, sizeof code)) handled = true;
        lastKeyTime = now;
    }
    return handled;
}

void GUIWidget::restoreFocusOnShow() {
    GUIWidgetPtr self(this);
    std::vector<GUIWidgetPtr> list = snapshot(children, GUI_LAYER_CONTENT);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!(*it)->hasFlags(GUI_STATE_FOCUSED)) continue;
        if (layer == GUI_LAYER_CONTENT) setFlag(GUI_STATE_FOCUSED, true);
        setFocusedChild(*it);
        break;
    }
    if (scrollXEnabled) scrollX = clampScrollX(scrollTargetX);
    if (scrollYEnabled) scrollY = clampScrollY(scrollTargetY);
    smoothScroll();
}

}  // namespace gamelib
