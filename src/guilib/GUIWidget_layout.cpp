// Geometry: bounds, the client rectangle, auto-size, content bounds, coordinate
// conversion and the update pass.

#include <algorithm>

#include "kvt/lang/DCast.h"
#include "kvt/lang/DString.h"
// after DString.h: the canvas header needs the whole string class
#include "gamelib/ScreenCanvas.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIText.h"
#include "guilib/GUIWidget.h"
#include "guilib/GUIWidgetAnimation.h"
#include "kvt/util/DVector.h"
#include "kvt/util/DVectorArray.h"

namespace gamelib {

using kvt::util::DVectorPtr;

// Auto-size is settled first, so this getter can change the bounds and send the resized event.
// Code that reads the bounds field directly gets the last settled size instead.
GUIRect GUIWidget::getBounds() {
    validateSize();
    return bounds;
}

// The client rectangle keeps its distance from the right and bottom edges. With bounds 100 wide
// and a client at x 10, width 80, the right inset is 10; a new width of 150 gives a client width
// of 150 - 10 - 10 = 130. A pure move takes the same path and sends the resized event too.
void GUIWidget::setBounds(int32_t x, int32_t y, int32_t w, int32_t h) {
    GUIRect wanted(x, y, w, h);
    if (bounds == wanted) return;
    if (x != bounds.x || y != bounds.y) setFlag(GUI_STATE_MOVED, true);
    // The insets have to be taken before bounds is overwritten; 64-bit arithmetic keeps the
    // differences from overflowing.
    int64_t rightInset = int64_t{bounds.w} - clientRect.w - clientRect.x;
    int64_t bottomInset = int64_t{bounds.h} - clientRect.h - clientRect.y;
    bounds = wanted;
    // A handler sees the new bounds but still the old client rectangle. The client position is
    // read after the event, so a position set by the handler is kept.
    handleEvent(GUI_EVENT_RESIZED, false, nullptr, 0);
    setClientRect(clientRect.x, clientRect.y, guiSaturate(int64_t{w} - clientRect.x - rightInset),
                  guiSaturate(int64_t{h} - clientRect.y - bottomInset), false);
}

void GUIWidget::setPosition(int32_t x, int32_t y) { setBounds(x, y, bounds.w, bounds.h); }

void GUIWidget::setSize(int32_t w, int32_t h) { setBounds(bounds.x, bounds.y, w, h); }

void GUIWidget::setFullScreen() {
    setBounds(0, 0, ScreenCanvas::screenWidth, ScreenCanvas::screenHeight);
}

// Without resizeBounds the bounds stand and the client size is cut to fit: bounds 100 wide, x 10
// and w 95 give a width of 90. With it the bounds follow at unchanged right and bottom insets: an
// inset of 10, x 10 and w 200 give bounds 220 wide.
void GUIWidget::setClientRect(int32_t x, int32_t y, int32_t w, int32_t h, bool resizeBounds) {
    if (!resizeBounds) {
        clientRect = GUIRect(x, y, w, h);
        if (int64_t{bounds.w} <= int64_t{x} + w) clientRect.w = guiSaturate(int64_t{bounds.w} - x);
        if (int64_t{bounds.h} <= int64_t{y} + h) clientRect.h = guiSaturate(int64_t{bounds.h} - y);
        return;
    }
    int64_t rightInset = int64_t{bounds.w} - clientRect.w - clientRect.x;
    int64_t bottomInset = int64_t{bounds.h} - clientRect.h - clientRect.y;
    clientRect = GUIRect(x, y, w, h);
    GUIRect resized(bounds.x, bounds.y, guiSaturate(int64_t{x} + w + rightInset),
                    guiSaturate(int64_t{y} + h + bottomInset));
    // The client rectangle may have changed even here, but no event is sent for that alone.
    if (resized == bounds) return;
    bounds = resized;
    handleEvent(GUI_EVENT_RESIZED, false, nullptr, 0);
}

// The client area takes the size of the background in use, and the bounds grow or shrink around
// it. While a change is pending that is the transition background, so the size can differ until
// the change is applied.
void GUIWidget::validateSize() {
    if (!autoSize) return;
    GUIAnimationPtr background = getSkin(GUI_PART_BACKGROUND);
    if (background == nullptr) return;
    GUIPoint size = background->getMaxSize();
    // The comparison also ends recursion: setClientRect stores the new size before its event, so a
    // handler that calls getBounds finds nothing left to do.
    if (size.x != clientRect.w || size.y != clientRect.h) {
        setClientRect(clientRect.x, clientRect.y, size.x, size.y, true);
    }
}

// A box with a width or height below 1 counts as not measured yet, so an empty content is measured
// on each call while any other result is reused.
GUIRect GUIWidget::getContentBounds() {
    if (contentBounds.w < 1 || contentBounds.h < 1) computeContentBounds();
    return contentBounds;
}

// The box is the union of the visible content children, taken without the scroll position so that
// scrolling does not shift the range it is clamped to.
void GUIWidget::computeContentBounds() {
    GUIRect box;
    const kvt::util::DVector& list = layerList(GUI_LAYER_CONTENT);
    for (int32_t i = list.size() - 1; i >= 0; --i) {
        auto* child = kvt::lang::objectCast<GUIWidget>(list.elementAt(i));
        if (child == nullptr || (child->flags & GUI_STATE_VISIBLE) == 0) continue;
        // getBounds comes before rectToParent because it may resize an auto-size child, and
        // rectToParent reads the child's bounds as they stand.
        GUIRect size = child->getBounds();
        box = box.unionWith(child->rectToParent(GUIRect(0, 0, size.w, size.h), false));
    }
    // Text raises the height alone, measured at the client width; it never widens the box.
    if (text != nullptr) box.h = std::max(box.h, text->getHeight(clientRect.w));
    // The margins push the box outward: 0, 0, 100, 50 with margins of 5 all round becomes -5, -5,
    // 110, 60.
    box.x = guiSaturate(int64_t{box.x} - marginLeft);
    box.y = guiSaturate(int64_t{box.y} - marginTop);
    box.w = guiSaturate(int64_t{box.w} + marginLeft + marginRight);
    box.h = guiSaturate(int64_t{box.h} + marginTop + marginBottom);
    contentBounds = box;
}

// With the client at x 10 and scrollX 30, a widget x of 50 becomes content x 50 - 10 + 30 = 70.
// fromContentPoint turns 70 back into 50, as long as neither result is saturated.
GUIPoint GUIWidget::toContentPoint(GUIPoint p, bool scrolled) const {
    int64_t x = int64_t{p.x} - clientRect.x + (scrolled ? scrollX : 0);
    int64_t y = int64_t{p.y} - clientRect.y + (scrolled ? scrollY : 0);
    return GUIPoint(guiSaturate(x), guiSaturate(y));
}

GUIPoint GUIWidget::fromContentPoint(GUIPoint p, bool scrolled) const {
    int64_t x = int64_t{p.x} + clientRect.x - (scrolled ? scrollX : 0);
    int64_t y = int64_t{p.y} + clientRect.y - (scrolled ? scrollY : 0);
    return GUIPoint(guiSaturate(x), guiSaturate(y));
}

GUIRect GUIWidget::fromContentRect(GUIRect r, bool scrolled) const {
    GUIPoint p = fromContentPoint(r.position(), scrolled);
    return GUIRect(p.x, p.y, r.w, r.h);
}

// The area that parentAnchor refers to: the screen for a root, the parent's client area for a
// content child, the parent's whole bounds for the other layers.
GUIPoint GUIWidget::parentAreaSize() {
    if (parent_ == nullptr) return GUIPoint(ScreenCanvas::screenWidth, ScreenCanvas::screenHeight);
    if (layer == GUI_LAYER_CONTENT) return parent_->clientRect.size();
    return parent_->getBounds().size();
}

// bounds.x and bounds.y are an offset between two anchor points, so the parent's anchor is added
// and the widget's own is taken off. The client origin and scroll position come last and apply to
// content children alone; decorations and overlays stay put when the parent scrolls.
GUIPoint GUIWidget::pointToParent(GUIPoint p, bool scrolled) {
    GUIPoint area = parentAreaSize();
    GUIPoint q(guiSaturate(int64_t{p.x} + bounds.x), guiSaturate(int64_t{p.y} + bounds.y));
    q = q.addAnchorOffset(area, parentAnchor).subtractAnchorOffset(bounds.size(), anchor);
    if (layer == GUI_LAYER_CONTENT && parent_ != nullptr) {
        q = parent_->fromContentPoint(q, scrolled);
    }
    return q;
}

GUIRect GUIWidget::rectToParent(GUIRect r, bool scrolled) {
    GUIPoint p = pointToParent(r.position(), scrolled);
    return GUIRect(p.x, p.y, r.w, r.h);
}

// Each step turns the point into the next parent's coordinates, scrolling included; the root's
// step anchors it to the screen. The counted pointer holds each widget during its step, since
// asking for a parent's size may send an event.
GUIPoint GUIWidget::pointToScreen(GUIPoint p) {
    GUIWidgetPtr w(this);
    while (w != nullptr) {
        p = w->pointToParent(p, true);
        w = w->getParent();
    }
    return p;
}

GUIRect GUIWidget::rectToScreen(GUIRect r) {
    GUIPoint p = pointToScreen(r.position());
    return GUIRect(p.x, p.y, r.w, r.h);
}

// Empty here. update calls it before scrolling and before the children's pass, so child positions
// set at this point count in the same pass.
void GUIWidget::layout() {}

// origin is the parent's rectangle on the screen and clip the part of the screen left to this
// widget. The rectangles are computed before layout and smoothScroll run, while the children read
// the scroll position afterwards and so follow this pass's step.
void GUIWidget::update(GUIRect clip, GUIRect origin) {
    GUIRect r = rectToParent(GUIRect(0, 0, bounds.w, bounds.h), true);
    // The whole widget and its client area on the screen.
    GUIRect self(guiSaturate(int64_t{origin.x} + r.x), guiSaturate(int64_t{origin.y} + r.y), r.w,
                 r.h);
    GUIRect client(guiSaturate(int64_t{self.x} + clientRect.x),
                   guiSaturate(int64_t{self.y} + clientRect.y), clientRect.w, clientRect.h);
    GUIRect visible = clip.intersection(client);
    // A content widget can be hit only where its client area shows through the clip; the other
    // layers are tested with their whole, unclipped rectangle.
    hitTest(layer == GUI_LAYER_CONTENT ? visible : self);
    layout();
    smoothScroll();
    // Every layer's children are placed from this widget's corner: their rectToParent
    // already holds the client origin and the scroll position, as rectToScreen does.
    updateChildren(GUI_LAYER_CONTENT, visible, self);
    // Decorations and overlays get the incoming clip, not the client area, because they may lie
    // outside it.
    updateChildren(GUI_LAYER_DECORATION, clip, self);
    updateChildren(GUI_LAYER_OVERLAY, clip, self);
    // Cleared last, so the moved flag stays requested throughout the children's pass.
    setFlag(GUI_STATE_MOVED, false);
}

// Goes from the last child to the first, the reverse of the paint order, so the child drawn on top
// is updated and hit-tested first.
void GUIWidget::updateChildren(int32_t l, GUIRect clip, GUIRect origin) {
    if (((flags | requestedFlags) & GUI_STATE_VISIBLE) == 0) return;
    const kvt::util::DVector& list = layerList(l);
    for (int32_t i = list.size() - 1; i >= 0; --i) {
        // A child's update may run code that removes siblings, so the index is checked against the
        // current size again.
        if (i >= list.size()) continue;
        GUIWidgetPtr child(kvt::lang::objectCast<GUIWidget>(list.elementAt(i)));
        if (child != nullptr) child->update(clip, origin);
    }
}

}  // namespace gamelib
