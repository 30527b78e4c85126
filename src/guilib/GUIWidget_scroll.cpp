// Scrolling of the content layer toward a target.

#include <algorithm>

#include "kvt/lang/DString.h"
// after DString.h: the canvas header needs the whole string class
#include "gamelib/ScreenCanvas.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIWidget.h"

namespace gamelib {

namespace {

// value limited to low .. low + extent - view, the lower limit applied last.
int32_t clampRange(int64_t value, int64_t low, int64_t extent, int64_t view) {
    return guiSaturate(std::max(std::min(value, low + extent - view), low));
}

// One smooth-scroll step of one axis; true when the position moved.
template <class Clamp>
bool stepAxis(int32_t& position, int32_t target, int32_t viewSize, Clamp clamp) {
    if (position == target) return false;
    int32_t before = position;
    int64_t t = clamp(target);
    int64_t d = t > position ? t - position : position - t;
    int64_t threeQuarters = (viewSize >> 2) + (viewSize >> 1);
    int64_t p = position;
    if (d < threeQuarters) {
        int64_t move = std::max<int64_t>(d >> 3, 1);
        p += target > position ? move : -move;
    } else {
        p = target;
    }
    position = clamp(guiSaturate(p));
    return position != before;
}

int32_t defaultStep(int32_t step, int32_t screenSize) { return step != 0 ? step : screenSize >> 3; }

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
    bool moved = false;
    if (scrollXEnabled) {
        moved |= stepAxis(scrollX, scrollTargetX, clientRect.w,
                          [this](int32_t v) { return clampScrollX(v); });
    }
    if (scrollYEnabled) {
        moved |= stepAxis(scrollY, scrollTargetY, clientRect.h,
                          [this](int32_t v) { return clampScrollY(v); });
    }
    if (!moved) {
        scrollTargetX = clampScrollX(scrollTargetX);
        scrollTargetY = clampScrollY(scrollTargetY);
        return;
    }
    handleEvent(GUI_EVENT_SCROLLED, false, nullptr, 0);
    if (GUIEngine* engine = GUIEngine::current()) engine->repaintNeeded = true;
}

void GUIWidget::setScrollTarget(int32_t x, int32_t y) {
    scrollTargetX = x;
    scrollTargetY = y;
}

void GUIWidget::scrollUp(int32_t step) {
    step = defaultStep(step, ScreenCanvas::screenHeight);
    int64_t target = scrollTargetY;
    if (scrollY < target) {
        // Steps back until the target is at or above the position.
        if (step > 0) target -= (target - scrollY + step - 1) / step * step;
    } else {
        target = int64_t{scrollY} - step;
    }
    scrollTargetY = clampScrollY(guiSaturate(target));
}

void GUIWidget::scrollDown(int32_t step) {
    step = defaultStep(step, ScreenCanvas::screenHeight);
    int64_t target = scrollTargetY;
    if (scrollY > target) {
        if (step > 0) target += (scrollY - target + step - 1) / step * step;
    } else {
        target = int64_t{scrollY} + step;
    }
    scrollTargetY = clampScrollY(guiSaturate(target));
}

void GUIWidget::scrollLeft(int32_t step) {
    step = defaultStep(step, ScreenCanvas::screenWidth);
    int64_t target =
        scrollX < scrollTargetX ? int64_t{scrollTargetX} - step : int64_t{scrollX} - step;
    scrollTargetX = clampScrollX(guiSaturate(target));
}

void GUIWidget::scrollRight(int32_t step) {
    step = defaultStep(step, ScreenCanvas::screenWidth);
    int64_t target =
        scrollX > scrollTargetX ? int64_t{scrollTargetX} + step : int64_t{scrollX} + step;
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
    GUIRect r = child->rectToParent(GUIRect(0, 0, child->bounds.w, child->bounds.h), true);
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
    int64_t x = int64_t{r.x} + (r.w >> 1) - (clientRect.w >> 1);
    int64_t y = int64_t{r.y} + (r.h >> 1) - (clientRect.h >> 1);
    GUIPoint target = toContentPoint(GUIPoint(guiSaturate(x), guiSaturate(y)), true);
    setScrollTarget(target.x, target.y);
}

}  // namespace gamelib
