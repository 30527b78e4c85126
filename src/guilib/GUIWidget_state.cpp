// State flags: requests, transitions that hold a request back, and their application.

#include "guilib/GUIAnimation.h"
#include "guilib/GUIWidget.h"
#include "kvt/lang/DCast.h"
#include "kvt/util/DEnumeration.h"
#include "kvt/util/DHashtable.h"
#include "kvt/util/DVector.h"
#include "kvt/util/DVectorArray.h"

namespace gamelib {

namespace {

// Every pending change below w applied at once, deepest last.
void finishPendingBelow(GUIWidget& w) {
    if (w.children == nullptr) return;
    for (int32_t l = 0; l < GUI_LAYER_COUNT; ++l) {
        kvt::util::DVectorPtr list = w.children->get(l);
        // The size is read on each round because applying a child's state runs handlers that may
        // change the list.
        for (int32_t i = 0; i < list->size(); ++i) {
            GUIWidgetPtr child(kvt::lang::objectCast<GUIWidget>(list->elementAt(i)));
            if (child == nullptr) continue;
            // The child's own change comes before those below it, and its descendants are visited
            // even if it has none itself.
            if (child->isChangePending()) child->applyState();
            finishPendingBelow(*child);
        }
    }
}

}  // namespace

// The paint pass never reaches a widget that is, or lies under, one visible neither in
// flags nor in requestedFlags, nor one under a widget that is handling its hide event;
// nothing would play its transitions to their end.
bool GUIWidget::isHidden() const {
    for (const GUIWidget* w = this; w != nullptr; w = w->parent_) {
        // Either flag word is enough to count as visible, so a widget on its way in or out can
        // still play its transition.
        if (w->hiding_ || ((w->flags | w->requestedFlags) & GUI_STATE_VISIBLE) == 0) return true;
    }
    return false;
}

// Applies this widget's change and then those of its whole subtree. Meanwhile hiding_ makes
// isHidden true for all of them, which sends setFlag down its immediate path.
void GUIWidget::finishPendingChanges() {
    // Declared before the guard below so that it is destroyed after it: the guard's destructor
    // still writes to this widget.
    GUIWidgetPtr self(this);
    // Changes requested while these are applied (a focus moving, an activation clearing)
    // are applied at once too.
    struct Hiding {
        GUIWidget& w;
        // The earlier value is put back rather than false, so a nested call on the same widget
        // does not end the outer call's mark.
        bool before;
        explicit Hiding(GUIWidget& widget) : w(widget), before(widget.hiding_) { w.hiding_ = true; }
        ~Hiding() { w.hiding_ = before; }
        Hiding(const Hiding&) = delete;
        Hiding& operator=(const Hiding&) = delete;
    } hiding(*this);
    if (isChangePending()) applyState();
    finishPendingBelow(*this);
}

// Uses the applied flags: a widget whose showing is still pending cannot take the focus yet.
bool GUIWidget::isFocusable() const {
    return (flags & GUI_STATE_VISIBLE) != 0 &&
           ((flags & GUI_STATE_ENABLED) != 0 || focusableWhenDisabled);
}

// Records the request, then applies it at once unless a transition matches. In that case flags
// keeps its old value until checkTransitions finds the animations finished.
void GUIWidget::setFlag(int32_t mask, bool on) {
    // Compared with requestedFlags, not flags, so repeating a pending request does not disturb its
    // transition, while withdrawing one passes through.
    if (on ? (requestedFlags & mask) == mask : (requestedFlags & mask) == 0) return;
    GUIWidgetPtr self(this);
    if ((mask & GUI_STATE_FOCUSED) != 0 && on) {
        // Refused before anything is changed: the sibling keeps its focus and no request is
        // recorded.
        if (!isFocusable()) return;
        GUIWidgetPtr parent = getParent();
        if (parent != nullptr && parent->focusedChild != nullptr &&
            parent->focusedChild.ptr() != this) {
            GUIWidgetPtr sibling = parent->focusedChild;
            if (sibling->layer == GUI_LAYER_CONTENT) sibling->setFlag(GUI_STATE_FOCUSED, false);
            parent->setFocusedChild(nullptr);
            // Has to follow setFocusedChild, which resets the mark. It then stands until the new
            // focus is applied and stored.
            parent->focusPending = true;
            // Scrolling starts with the request and does not wait for the transition.
            parent->scrollIntoView(self);
        }
    }
    // Must be stored before resolveSkins(true), which works out the target state and the changing
    // bits from it.
    requestedFlags = on ? (requestedFlags | mask) : (requestedFlags & ~mask);
    // Bits that no entry looks at have no transition to play (the moved flag is cleared so
    // on every widget after a layout).
    int32_t transitions = 0;
    if ((static_cast<uint32_t>(requestedFlags ^ flags) & skinStateBits) != 0) {
        transitions = resolveSkins(true);
    } else if (transitionSkins != nullptr) {
        // Drops skins chosen for an earlier request, for instance one that has just been
        // withdrawn.
        transitionSkins->clear();
    }
    if (transitions == 0 || isHidden()) applyState();
}

// Skips the focus rules and the search for transitions. All of requestedFlags is applied, so other
// changes still pending take effect along with this one.
void GUIWidget::setFlagNow(int32_t mask, bool on) {
    requestedFlags = on ? (requestedFlags | mask) : (requestedFlags & ~mask);
    applyState();
}

// Takes over the requested flags, picks the steady skins, and then sends one event for each
// changed bit, lowest first. Focus, activation and hiding are followed up after the events.
void GUIWidget::applyState() {
    GUIWidgetPtr self(this);
    if (transitionSkins != nullptr) {
        kvt::util::DEnumerationPtr all = transitionSkins->elements();
        while (all->hasMoreElements()) {
            if (auto* animation = kvt::lang::objectCast<GUIAnimation>(all->nextElement())) {
                // Rewound for the next use; an animation left finished would let checkTransitions
                // apply the next change without playing it.
                animation->setFrame(0);
                animation->setFinished(false);
            }
        }
    }
    previousFlags = flags;
    flags = requestedFlags;
    // Local copies, because handlers may call setFlag and change both fields while the loop below
    // still compares bits.
    uint32_t before = static_cast<uint32_t>(previousFlags);
    uint32_t after = static_cast<uint32_t>(flags);
    if (skinsFollow(before ^ after)) resolveSkins(false);
    for (int32_t bit = 0; bit < 32; ++bit) {
        uint32_t m = uint32_t{1} << bit;
        if (((before ^ after) & m) == 0) continue;
        // The bit number is added to the base code, so setting bit 3 sends GUI_EVENT_FLAG_SET + 3.
        int32_t event = (after & m) != 0 ? GUI_EVENT_FLAG_SET + bit : GUI_EVENT_FLAG_CLEARED + bit;
        handleEvent(event, false, nullptr, 0);
    }
    uint32_t focused = static_cast<uint32_t>(GUI_STATE_FOCUSED);
    GUIWidgetPtr parent = getParent();
    // A widget that gains focus takes it from its sibling and passes the request to a
    // content-layer parent, so focus climbs toward the root.
    if ((after & focused) != 0 && (before & focused) == 0 && parent != nullptr) {
        GUIWidgetPtr previous = parent->focusedChild;
        if (previous != nullptr && previous.ptr() != this && previous->layer == GUI_LAYER_CONTENT) {
            previous->setFlag(GUI_STATE_FOCUSED, false);
        }
        if ((parent->flags & GUI_STATE_FOCUSED) == 0 && parent->layer == GUI_LAYER_CONTENT) {
            parent->setFlag(GUI_STATE_FOCUSED, true);
        }
        // Comes last, since the sibling losing its focus may have reset the parent's entry to
        // null.
        parent->setFocusedChild(self);
    }
    // The entry is cleared only if it still names this widget; by now a sibling may have taken it.
    if ((after & focused) == 0 && (before & focused) != 0 && parent != nullptr &&
        parent->focusedChild.ptr() == this) {
        parent->setFocusedChild(nullptr);
    }
    uint32_t activated = static_cast<uint32_t>(GUI_STATE_ACTIVATED);
    // Activation is a pulse: once its events are sent, the flag is requested off again, which may
    // play a transition of its own.
    if ((after & activated) != 0 && (before & activated) == 0) {
        setFlag(GUI_STATE_ACTIVATED, false);
    }
    uint32_t visible = static_cast<uint32_t>(GUI_STATE_VISIBLE);
    if ((before & visible) != 0 && (after & visible) == 0) finishPendingBelow(*this);
}

// All pending flags switch together, so a single unfinished animation holds every one back. With
// no transition table the change is applied right away.
void GUIWidget::checkTransitions() {
    if (!isChangePending()) return;
    if (transitionSkins != nullptr) {
        kvt::util::DEnumerationPtr all = transitionSkins->elements();
        while (all->hasMoreElements()) {
            auto* animation = kvt::lang::objectCast<GUIAnimation>(all->nextElement());
            if (animation != nullptr && !animation->isFinished()) return;
        }
    }
    applyState();
}

// Requests for widgets of the other layers are ignored.
void GUIWidget::setFocus(bool on) {
    if (layer == GUI_LAYER_CONTENT) setFlag(GUI_STATE_FOCUSED, on);
}

// Records the choice and scrolls to it but touches no flags; those are up to the callers. Null
// clears the entry, and scrollIntoView then does nothing.
void GUIWidget::setFocusedChild(GUIWidgetPtr child) {
    focusedChild = child;
    focusPending = false;
    scrollIntoView(child);
}

}  // namespace gamelib
