/*
 * Turns key, click and pointer actions into a snapped value and paints a bar and a knob at that
 * value. The constructor binds the actions to static callbacks, which find the slider through the
 * action's source and end in setValue, where a value is snapped, limited and announced. Input and
 * painting share getTrackRect, and barLength maps the value back to pixels from the same left end
 * that handlePointer measures from.
 */
#include "guilib/GUISlider.h"

#include <algorithm>

#include "guilib/GUIAnimation.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIWidgetAnimation.h"
#include "kvt/lcdui/DGraphics.h"

namespace gamelib {

using kvt::microedition::lcdui::DGraphicsPtr;

namespace {

// Gives null for a null action or a source of another class, and the callbacks then do nothing.
// The result is a bare pointer, so callers take their own hold on it.
GUISlider* sliderOf(const GUIActionPtr& action) {
    if (action == nullptr) return nullptr;
    GUIWidgetPtr source = action->getSource();
    return dynamic_cast<GUISlider*>(source.ptr());
}

// The slider's value moved by delta steps (saturated before snapping).
void stepBy(const GUIActionPtr& action, int32_t direction) {
    GUISlider* slider = sliderOf(action);
    if (slider == nullptr) return;
    // Keeps the slider alive while setValue sends its change event.
    GUIWidgetPtr hold(slider);
    slider->setValue(guiSaturate(int64_t{slider->value} + int64_t{direction} * slider->step));
}

}  // namespace

GUISlider::GUISlider(int32_t sliderId) : GUIWidget(sliderId) {
    pressWhileDragging = true;
    GUIWidgetPtr self(this);
    addAction(GUI_EVENT_LEFT, GUI_ACTION_NONE, 0, self, onKeyLeft);
    addAction(GUI_EVENT_RIGHT, GUI_ACTION_NONE, 0, self, onKeyRight);
    addAction(GUI_EVENT_CLICK, GUI_ACTION_NONE, 0, self, onPointer);
    addAction(GUI_EVENT_POINTER, GUI_ACTION_NONE, 0, self, onPointer);
}

GUISlider::~GUISlider() = default;

void GUISlider::setValue(int32_t v) {
    if (!hasFlags(GUI_STATE_ENABLED)) return;
    int64_t snapped = v;
    if (step > 0 && maxValue > minValue) {
        // Snapping counts from 0, not from minValue. With step 10, 25 leaves 5, which is not above
        // half, and gives 20, while 26 gives 30. Limiting comes last, so an end that is no
        // multiple can still be reached: step 40 and maximum 100 turn 110 into 120, then 100.
        int32_t r = v % step;
        if (r != 0) snapped = int64_t{v} - r + (r > (step >> 1) ? step : 0);
        snapped = std::max<int64_t>(std::min<int64_t>(snapped, maxValue), minValue);
    } else {
        // An empty range or no step: nothing to snap to but the start.
        snapped = minValue;
    }
    auto next = static_cast<int32_t>(snapped);
    // An unchanged result sends no event, so dragging within one step stays quiet.
    if (next == value) return;
    value = next;
    GUIWidgetPtr self(this);
    int32_t data[1] = {value};
    handleEvent(GUI_EVENT_VALUE_CHANGED, false, data, sizeof data);
}

void GUISlider::setMin(int32_t v) {
    if (v > maxValue) return;
    // The new bound is stored first because setValue limits against it: with step 10 and value 0,
    // a new minimum of 13 snaps to 10 and is then lifted to 13.
    minValue = v;
    if (value < v) setValue(v);
}

void GUISlider::setMax(int32_t v) {
    if (v < minValue) return;
    maxValue = v;
    if (v < value) setValue(v);
}

// byDefault comes back as given even with toScreen, so callers pass it in the coordinates they
// want: handlePointer the client rectangle, the painting methods their own box.
GUIRect GUISlider::getTrackRect(GUIRect byDefault, bool toScreen) {
    GUIAnimationPtr background = getSkin(GUI_PART_BACKGROUND);
    if (background == nullptr) return byDefault;
    GUIRect area = background->getFrameArea(0);
    if (area.w <= 0 || area.h <= 0) return byDefault;
    GUIRect r = fromContentRect(area, true);
    return toScreen ? rectToScreen(r) : r;
}

void GUISlider::handlePointer(const GUIAction& action) {
    int32_t x = 0;
    int32_t y = 0;
    if (!action.dataValue(0, x) || !action.dataValue(1, y)) return;
    GUIRect track = getTrackRect(clientRect, false);
    if (action.event == GUI_EVENT_POINTER) {
        if (!track.contains(GUIPoint(x, y))) return;
        if (track.w <= 0) {
            setValue(minValue);
            return;
        }
        // The track's left end means 0 (not minValue), as in the painting.
        int64_t range = int64_t{maxValue} - minValue;
        // On a track at 10 that is 200 wide, with a range of 100, x 60 gives 100 * 50 / 200 = 25,
        // which setValue then snaps.
        setValue(guiSaturate(range * (int64_t{x} - track.x) / track.w));
    } else if (action.event == GUI_EVENT_CLICK && hasFlags(GUI_STATE_FOCUSED)) {
        if (x < track.x) {
            setValue(guiSaturate(int64_t{value} - step));
        } else if (x > track.right()) {
            setValue(guiSaturate(int64_t{value} + step));
        }
    }
}

int32_t GUISlider::barLength(int32_t trackWidth) const {
    int64_t range = int64_t{maxValue} - minValue;
    if (range <= 0) return 0;
    // The inverse of handlePointer's mapping: value 25 of 0 to 100 on 200 pixels gives 50.
    return guiSaturate(int64_t{value} * trackWidth / range);
}

void GUISlider::paintBackground(const DGraphicsPtr& g, int32_t x, int32_t y, int32_t w, int32_t h) {
    GUIWidget::paintBackground(g, x, y, w, h);
    GUIAnimationPtr bar = getSkin(GUI_PART_SLIDER_BAR);
    if (bar == nullptr) return;
    GUIRect t = getTrackRect(GUIRect(x, y, w, h), true);
    int32_t b = barLength(t.w);
    // The bar is clipped to its length, and the earlier clip is put back so later painting is not
    // cut to it.
    GUIRect saved = GUIEngine::getClip(g);
    GUIEngine::clipRect(g, t.x, t.y, b, t.h);
    bar->paintTiled(g, t.x, t.y, b, t.h, false);
    GUIEngine::setClip(g, saved);
}

void GUISlider::paintBorder(const DGraphicsPtr& g, int32_t x, int32_t y, int32_t w, int32_t h) {
    GUIWidget::paintBorder(g, x, y, w, h);
    GUIAnimationPtr knob = getSkin(GUI_PART_SLIDER_KNOB);
    if (knob == nullptr) return;
    GUIRect t = getTrackRect(GUIRect(x, y, w, h), true);
    GUIPoint size = knob->getSize();
    // Centres the knob on the bar's end: track at 10, bar 50 long and knob 16 wide give 52.
    int64_t kx = int64_t{t.x} + barLength(t.w) - (size.x >> 1);
    int64_t ky = int64_t{t.y} + ((int64_t{t.h} - size.y) >> 1);
    knob->paint(g, guiSaturate(kx), guiSaturate(ky), false, 0, false);
}

void GUISlider::paintText(const DGraphicsPtr& g, int32_t x, int32_t y, int32_t w, int32_t h) {
    GUIWidget::paintText(g, x, y, w, h);
}

void GUISlider::onKeyLeft(GUIActionPtr action) { stepBy(action, -1); }

void GUISlider::onKeyRight(GUIActionPtr action) { stepBy(action, 1); }

void GUISlider::onPointer(GUIActionPtr action) {
    GUISlider* slider = sliderOf(action);
    if (slider == nullptr) return;
    if (action->event != GUI_EVENT_CLICK && action->event != GUI_EVENT_POINTER) return;
    GUIWidgetPtr hold(slider);
    slider->handlePointer(*action);
}

}  // namespace gamelib
