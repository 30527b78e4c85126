// The built-in action types, carried out by GUIEngine::processAction.

#include <algorithm>

#include "gamelib/SoundManager.h"
#include "guilib/GUIAction.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIWidget.h"
#include "kvt/lang/DString.h"
#include "kvt/midlet/DMIDlet.h"
#include "kvt/util/DVector.h"

namespace gamelib {

using kvt::microedition::midlet::DMIDlet;

namespace {

// The widgets of a scroll-bar action: content = the source (the scrolled widget), thumb =
// the target, track = the thumb's parent. Null members when missing.
struct ScrollBarParts {
    GUIWidgetPtr content;
    GUIWidgetPtr thumb;
    GUIWidgetPtr track;

    explicit ScrollBarParts(const GUIAction& a)
        : content(a.getSource()), thumb(a.getTargetWidget()) {
        // Without a thumb the track stays null, so complete() fails and the range methods, which
        // dereference all three unchecked, must not be called.
        if (thumb != nullptr) track = thumb->getParent();
    }
    bool complete() const { return content != nullptr && thumb != nullptr && track != nullptr; }
    // How far the content scrolls: content height - its client height.
    int64_t scrollRange() const {
        // Zero or negative when the content fits its view, so a caller that divides by this must
        // check the sign first. A content height of 500 and a client height of 200 give 300.
        return int64_t{content->getContentBounds().h} - content->getClientRect().h;
    }
    // How far the thumb moves: track client height - thumb height.
    int64_t thumbRange() const { return int64_t{track->getClientRect().h} - thumb->getBounds().h; }
    void moveThumb(int64_t y) const { thumb->setPosition(thumb->getBounds().x, guiSaturate(y)); }
};

}  // namespace

// Delivers an event on behalf of an action. While the receiver handles it, sendDepth is one more
// than the action's own depth, and the previous value returns on both ways out, so nested sends
// unwind correctly. An action already at kMaxSendDepth sends nothing, which bounds chains of
// actions that trigger each other.
void GUIEngine::sendFromAction(GUIAction& a, GUIWidgetPtr receiver, int32_t event, bool broadcast,
                               const void* data, int32_t length) {
    if (a.sendDepth_ >= kMaxSendDepth) return;
    int32_t outer = sendDepth;
    sendDepth = a.sendDepth_ + 1;
    try {
        receiver->handleEvent(event, broadcast, data, length);
    } catch (...) {
        sendDepth = outer;
        throw;
    }
    sendDepth = outer;
}

// A param of 0 forwards the action's own event; any other value names the event to send.
void GUIEngine::sendEventAction(GUIAction& a, GUIWidgetPtr receiver, bool broadcast) {
    int32_t event = a.param != 0 ? a.param : a.event;
    // The data was laid out for the original event, so it travels only when the event stays the
    // same. A different event gets null and length 0.
    if (event == a.event) {
        sendFromAction(a, receiver, event, broadcast, a.getData(), a.getDataLength());
    } else {
        sendFromAction(a, receiver, event, broadcast, nullptr, 0);
    }
}

// Places the thumb in proportion to the content's scroll position; dragThumb does the reverse.
void GUIEngine::syncThumb(GUIAction& a) {
    ScrollBarParts parts(a);
    if (!parts.complete()) return;
    int64_t divisor = parts.scrollRange();
    // Content no taller than its view: nothing to scroll, the thumb stays at the top.
    if (divisor <= 0) {
        parts.moveThumb(0);
        return;
    }
    // Multiplying before dividing keeps the fraction: scrollY 150, thumb range 80 and scroll range
    // 300 give 150 * 80 / 300 = 40, while 150 / 300 would already be 0.
    parts.moveThumb(int64_t{parts.content->scrollY} * parts.thumbRange() / divisor);
}

// Pages the content towards the side of the thumb that was hit. Click and pointer events carry x
// and y as their two values, so index 1 is y; other events are ignored.
void GUIEngine::pageAtPointer(GUIAction& a) {
    if (a.event != GUI_EVENT_CLICK && a.event != GUI_EVENT_POINTER) return;
    GUIWidgetPtr content = a.getSource();
    int32_t y = 0;
    if (content == nullptr || !a.dataValue(1, y)) return;
    GUIWidgetPtr thumb = a.getTargetWidget();
    if (thumb == nullptr) {
        // With no thumb given, the content's own halves decide: for a height of 101 the limit is
        // 50, so y = 49 pages up and y = 50 pages down.
        bool upper = y < (content->getBounds().h >> 1);
        sendFromAction(a, content, upper ? GUI_EVENT_PAGE_UP : GUI_EVENT_PAGE_DOWN, false, nullptr,
                       0);
        return;
    }
    if (thumb->getParent() == nullptr) return;
    // These bounds are relative to the thumb's parent. For a thumb at y 20 with height 30, y up to
    // 20 pages up, y from 50 pages down, and 21 to 49 lies on the thumb and does nothing.
    GUIRect t = thumb->getBounds();
    if (y <= t.y) {
        sendFromAction(a, content, GUI_EVENT_PAGE_UP, false, nullptr, 0);
    } else if (y >= t.bottom()) {
        sendFromAction(a, content, GUI_EVENT_PAGE_DOWN, false, nullptr, 0);
    }
}

// Turns a drag of the thumb into a scroll position. The drag event's values are the reference x
// and y, then the current x and y, hence the indices 2 and 3.
void GUIEngine::dragThumb(GUIAction& a) {
    if (a.event != GUI_EVENT_DRAG) return;
    ScrollBarParts parts(a);
    int32_t x = 0;
    int32_t y = 0;
    if (!parts.complete() || !a.dataValue(2, x) || !a.dataValue(3, y)) return;
    int64_t range = parts.thumbRange();
    // A thumb as tall as its track has nowhere to go and scrolls nothing.
    if (range <= 0) {
        parts.moveThumb(0);
        return;
    }
    GUIPoint onTrack = parts.thumb->pointToParent(GUIPoint(x, y), false);
    // Half the thumb's height is taken off so that the thumb centres under the pointer. Pointer 60
    // on the track, thumb height 20 and range 80 give t = 50; with a scroll range of 300, s = 300
    // * 50 / 80 = 187.
    int64_t t =
        std::clamp<int64_t>(int64_t{onTrack.y} - (parts.thumb->getBounds().h >> 1), 0, range);
    int64_t s = parts.scrollRange() * t / range;
    // A negative s means the content is shorter than its view; neither the content nor the thumb
    // is moved then.
    if (s < 0) return;
    GUIWidget& content = *parts.content;
    content.scrollY = guiSaturate(s);
    // The scroll target is set to the position just stored, so the two agree after the drag.
    content.setScrollTarget(content.scrollX, content.scrollY);
    // Uses t itself instead of working back from s, which would lose a pixel to rounding: 187 * 80
    // / 300 is 49, not 50.
    parts.moveThumb(t);
}

namespace {

// The root of w's tree: its screen when it is in one. Bounded by the depth of any real tree.
GUIWidgetPtr rootOf(GUIWidgetPtr w) {
    for (int32_t depth = 0; depth < 64; ++depth) {
        GUIWidgetPtr parent = w->getParent();
        if (parent == nullptr) break;
        w = parent;
    }
    return w;
}

}  // namespace

// A null source counts as on the stack, so an action without one is not held back. A widget whose
// root has left the stack fails the test.
bool GUIEngine::sourceOnStack(const GUIWidgetPtr& source) const {
    return source == nullptr || screens->indexOf(rootOf(source)) >= 0;
}

// Carries out the built-in effect of one action, then its execute(). A null action is ignored, and
// most cases quietly skip their effect when the widget they need is missing.
void GUIEngine::processAction(GUIActionPtr action) {
    if (action == nullptr) return;
    // Holds a reference to the engine, because the handlers and screen changes below may drop the
    // last one held elsewhere.
    GUIEnginePtr self(this);
    GUIAction& a = *action;
    GUIWidgetPtr source = a.getSource();
    int32_t value = 0;
    switch (a.type) {
        case GUI_ACTION_SEND_EVENT:
            if (source != nullptr) sendEventAction(a, source, false);
            break;
        case GUI_ACTION_SEND_EVENT_TO_SCREEN:
            // A soft key tapped in the pass in which fire closed its screen must not press
            // the screen beneath.
            if (!sourceOnStack(source)) break;
            // Sent as a broadcast to the whole top screen, unlike GUI_ACTION_SEND_EVENT, which
            // addresses the source alone.
            if (GUIWidgetPtr top = getTopScreen()) sendEventAction(a, top, true);
            break;
        case GUI_ACTION_PUSH_SCREEN:
            pushScreen(a.getTargetWidget());
            break;
        case GUI_ACTION_POP_SCREEN:
            // Two keys that both close a screen can queue two pops in one pass: the second,
            // from a screen that has left the stack, must not close the screen beneath.
            if (sourceOnStack(source)) popScreen();
            break;
        case GUI_ACTION_ADD_TO_SCREEN: {
            GUIWidgetPtr top = getTopScreen();
            GUIWidgetPtr target = a.getTargetWidget();
            if (top != nullptr && target != nullptr) {
                // The widget joins the screen before it gets GUI_EVENT_SHOW, so its handlers
                // already find it in the tree. It stays added even when the send depth limit drops
                // the event.
                top->addChild(target);
                sendFromAction(a, target, GUI_EVENT_SHOW, true, nullptr, 0);
            }
            break;
        }
        case GUI_ACTION_CLOSE:
            closeWidget(a.getTargetWidget());
            break;
        case GUI_ACTION_FOCUS_ID: {
            // An empty stack is a NullPointerException.
            GUIWidgetPtr found = getTopScreen()->findById(a.param, true);
            if (found != nullptr) found->setFocus(true);
            break;
        }
        case GUI_ACTION_FOCUS_NEXT:
            if (source != nullptr) source->focusNext();
            break;
        case GUI_ACTION_FOCUS_PREVIOUS:
            if (source != nullptr) source->focusPrevious();
            break;
        case GUI_ACTION_FOCUS_VERTICAL:
            if (source != nullptr) source->focusVertical();
            break;
        case GUI_ACTION_SET_FLAGS:
            if (source != nullptr) source->setFlag(a.param, true);
            break;
        case GUI_ACTION_CLEAR_FLAGS:
            if (source != nullptr) source->setFlag(a.param, false);
            break;
        case GUI_ACTION_SCROLL_UP:
            if (source != nullptr) source->scrollUp(a.param);
            break;
        case GUI_ACTION_SCROLL_DOWN:
            if (source != nullptr) source->scrollDown(a.param);
            break;
        case GUI_ACTION_SCROLL_LEFT:
            if (source != nullptr) source->scrollLeft(a.param);
            break;
        case GUI_ACTION_SCROLL_RIGHT:
            if (source != nullptr) source->scrollRight(a.param);
            break;
        case GUI_ACTION_SCROLL_TOP:
            if (source != nullptr) source->scrollToTop();
            break;
        case GUI_ACTION_SCROLL_BOTTOM:
            if (source != nullptr) source->scrollToBottom();
            break;
        case GUI_ACTION_SCROLL_LEFTMOST:
            if (source != nullptr) source->scrollToLeftEdge();
            break;
        case GUI_ACTION_SCROLL_RIGHTMOST:
            if (source != nullptr) source->scrollToRightEdge();
            break;
        case GUI_ACTION_SYNC_THUMB:
            syncThumb(a);
            break;
        case GUI_ACTION_PAGE_AT_POINTER:
            pageAtPointer(a);
            break;
        case GUI_ACTION_DRAG_THUMB:
            dragThumb(a);
            break;
        case GUI_ACTION_SET_SFX_VOLUME:
            // Only a value-changed event is taken to carry a volume at index 0; without that value
            // the volume stays as it was.
            if (a.event == GUI_EVENT_VALUE_CHANGED && soundManager != nullptr &&
                a.dataValue(0, value)) {
                soundManager->setSfxVolume(value);
            }
            break;
        case GUI_ACTION_SET_MUSIC_VOLUME:
            if (a.event == GUI_EVENT_VALUE_CHANGED && soundManager != nullptr &&
                a.dataValue(0, value)) {
                soundManager->setMusicVolume(value);
            }
            break;
        case GUI_ACTION_SEND_CHAR:
            if (source != nullptr) {
                // The array lives on this stack frame, so the pointer is valid only until
                // sendFromAction returns.
                int32_t data[1] = {a.param};
                sendFromAction(a, source, GUI_EVENT_CHAR, false, data, sizeof data);
            }
            break;
        case GUI_ACTION_OPEN_URL: {
            // The cast gives null for a target that is not a string, and the action then opens
            // nothing.
            kvt::lang::DStringPtr url(dynamic_cast<kvt::lang::DString*>(a.getTarget().ptr()));
            if (url != nullptr && DMIDlet::instance != nullptr) {
                DMIDlet::instance->platformRequest(url);
            }
            break;
        }
        case GUI_ACTION_EXIT:
            // The screens go first, while the application has not yet been reported as destroyed.
            popAllScreens();
            if (DMIDlet::instance != nullptr) DMIDlet::instance->notifyDestroyed();
            break;
        case GUI_ACTION_DRAG_SCROLL: {
            int32_t refX = 0, refY = 0, x = 0, y = 0;
            if (a.event == GUI_EVENT_DRAG && source != nullptr && a.dataValue(0, refX) &&
                a.dataValue(1, refY) && a.dataValue(2, x) && a.dataValue(3, y)) {
                // Scrolls by twice the pointer's movement, against its direction: from y 100 to y
                // 90 the content scrolls by 20. Differences are doubled in 64 bits and then
                // saturated.
                source->scrollBy(guiSaturate(2 * (int64_t{refX} - x)),
                                 guiSaturate(2 * (int64_t{refY} - y)));
            }
            break;
        }
        default:
            break;
    }
    // Reached by every type, unknown ones included, and also when the built-in effect was skipped;
    // an exception above bypasses it.
    a.execute();
}

}  // namespace gamelib
