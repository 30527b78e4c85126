// Scrolling of the content layer: the range, smooth steps toward the target, the scroll
// commands and bringing a child into view.

#include <algorithm>

#include "kvt/lang/DString.h"
// after DString.h: the canvas header needs the whole string class
#include "gamelib/ScreenCanvas.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIWidget.h"

namespace gamelib {

namespace {

// lo .. hi with the lower limit applied last: a content smaller than the view pins the
// position to the content's start.
int32_t clampRange(int64_t v, int64_t start, int64_t length, int64_t view) {
    int64_t hi = start + length - view;
    return guiSaturate(std::max(std::min(v, hi), start));
}

// A scroll step as the commands take it: 0 means an eighth of the screen side; never
// below 1, so a loop that steps toward an edge always ends.
int32_t stepOf(int32_t step, int32_t screenSide) {
    if (step == 0) step = screenSide >> 3;
    return std::max(step, 1);
}

// One smooth-scroll step of one axis toward target; view is the client size on that axis.
int32_t stepToward(int32_t position, int32_t target, int32_t clampedTarget, int32_t view) {
    int64_t d = clampedTarget - int64_t{position};
    if (d < 0) d = -d;
    if (d < int64_t{view >> 2} + (view >> 1)) {
        int64_t move = std::max<int64_t>(d >> 3, 1);
        return guiSaturate(target > position ? int64_t{position} + move : int64_t{position} - move);
    }
    return target;
}

// How many whole steps take from up to at least to (to > from).
int64_t stepsToReach(int64_t from, int64_t to, int64_t step) {
    return (to - from + step - 1) / step;
}

}  // namespace

int32_t GUIWidget::clampScrollX(int32_t x) {
    GUIRect content = getContentBounds();
    return clampRange(x, content.x, content.w, clientRect.w);
}

int32_t GUIWidget::clampScrollY(int32_t y) {
    GUIRect content = getContentBounds();
    return clampRange(y, content.y, content.h, clientRect.h);
}

void GUIWidget::smoothScroll() {
    // One look at the content serves every clamp of the step: nothing in between changes it,
    // and an empty content is measured again at every look.
    const GUIRect content = getContentBounds();
    auto clampX = [&](int64_t x) { return clampRange(x, content.x, content.w, clientRect.w); };
    auto clampY = [&](int64_t y) { return clampRange(y, content.y, content.h, clientRect.h); };
    int32_t oldX = scrollX;
    int32_t oldY = scrollY;
    int32_t clampedX = clampX(scrollTargetX);
    int32_t clampedY = clampY(scrollTargetY);
    if (scrollXEnabled && scrollX != scrollTargetX) {
        scrollX = clampX(stepToward(scrollX, scrollTargetX, clampedX, clientRect.w));
    }
    if (scrollYEnabled && scrollY != scrollTargetY) {
        scrollY = clampY(stepToward(scrollY, scrollTargetY, clampedY, clientRect.h));
    }
    if (scrollX == oldX && scrollY == oldY) {
        scrollTargetX = clampedX;
        scrollTargetY = clampedY;
        return;
    }
    // Held only where an event may run code that drops the widget: every frame walks here.
    GUIWidgetPtr self(this);
    handleEvent(GUI_EVENT_SCROLLED, false, nullptr, 0);
    if (GUIEngine* engine = GUIEngine::current()) engine->repaintNeeded = true;
}

void GUIWidget::setScrollTarget(int32_t x, int32_t y) {
    scrollTargetX = x;
    scrollTargetY = y;
}

void GUIWidget::scrollUp(int32_t step) {
    int64_t s = stepOf(step, ScreenCanvas::screenHeight);
    int64_t target = scrollTargetY;
    if (scrollY < target) {
        target -= stepsToReach(scrollY, target, s) * s;
    } else {
        target = int64_t{scrollY} - s;
    }
    scrollTargetY = clampScrollY(guiSaturate(target));
}

void GUIWidget::scrollDown(int32_t step) {
    int64_t s = stepOf(step, ScreenCanvas::screenHeight);
    int64_t target = scrollTargetY;
    if (target < scrollY) {
        target += stepsToReach(target, scrollY, s) * s;
    } else {
        target = int64_t{scrollY} + s;
    }
    scrollTargetY = clampScrollY(guiSaturate(target));
}

void GUIWidget::scrollLeft(int32_t step) {
    int64_t s = stepOf(step, ScreenCanvas::screenWidth);
    int64_t target = scrollX < scrollTargetX ? scrollTargetX - s : scrollX - s;
    scrollTargetX = clampScrollX(guiSaturate(target));
}

void GUIWidget::scrollRight(int32_t step) {
    int64_t s = stepOf(step, ScreenCanvas::screenWidth);
    int64_t target = scrollX > scrollTargetX ? scrollTargetX + s : scrollX + s;
    scrollTargetX = clampScrollX(guiSaturate(target));
}

void GUIWidget::scrollBy(int32_t dx, int32_t dy) {
    scrollTargetX = clampScrollX(guiSaturate(int64_t{scrollTargetX} + dx));
    scrollTargetY = clampScrollY(guiSaturate(int64_t{scrollTargetY} + dy));
}

void GUIWidget::scrollToTop() { scrollTargetY = getContentBounds().y; }

void GUIWidget::scrollToBottom() {
    GUIRect content = getContentBounds();
    scrollTargetY = guiSaturate(int64_t{content.y} + content.h - clientRect.h);
}

void GUIWidget::scrollToLeftEdge() { scrollTargetX = getContentBounds().x; }

void GUIWidget::scrollToRightEdge() {
    GUIRect content = getContentBounds();
    scrollTargetX = guiSaturate(int64_t{content.x} + content.w - clientRect.w);
}

void GUIWidget::scrollIntoView(GUIWidgetPtr child) {
    if (child == nullptr || child->getParentRaw() != this) return;
    GUIWidgetPtr self(this);
    GUIRect size = child->getBounds();
    GUIRect r = child->rectToParent(GUIRect(0, 0, size.w, size.h), true);
    GUIRect view = clientRect;
    if (marginLeft != 0 || marginTop != 0) {
        view.x = guiSaturate(int64_t{view.x} + marginLeft);
        view.y = guiSaturate(int64_t{view.y} + marginTop);
        view.w = guiSaturate(int64_t{view.w} - marginLeft);
        view.h = guiSaturate(int64_t{view.h} - marginTop);
    }
    if (marginRight != 0 || marginBottom != 0) {
        view.w = guiSaturate(int64_t{view.w} - marginRight);
        view.h = guiSaturate(int64_t{view.h} - marginBottom);
    }
    if (view.containsRect(r)) return;
    // The child's centre to the centre of the view; smooth scrolling clamps the target.
    int64_t x = int64_t{r.x} + (r.w >> 1) - (clientRect.w >> 1);
    int64_t y = int64_t{r.y} + (r.h >> 1) - (clientRect.h >> 1);
    GUIPoint target = toContentPoint(GUIPoint(guiSaturate(x), guiSaturate(y)), true);
    setScrollTarget(target.x, target.y);
}

}  // namespace gamelib
