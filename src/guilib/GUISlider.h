#pragma once
// A value slider: value between minValue and maxValue in steps of step. The left and right
// keys move it a step (repeating while held, as every key of a focused widget does); a
// press on the track sets the value under the pointer (also while dragging across it); a
// tap left or right of the track moves a focused slider a step. Keys and the pointer act
// through queued actions, so the value changes when the game processes its actions. Each
// change is announced once by GUI_EVENT_VALUE_CHANGED with the new value.
//
// The track is frame area 0 of the background skin, or the client rectangle without one;
// the bar skin (GUI_PART_SLIDER_BAR) fills the track up to the value, the knob skin
// (GUI_PART_SLIDER_KNOB) sits at its end. A slider whose range or step is empty, or whose
// track has no width, keeps its value at minValue and its knob at the track's start.
//
// User-interface thread only.

#include <cstdint>

#include "guilib/GUISlider.ptr.h"
#include "guilib/GUIWidget.h"

namespace gamelib {

class GUISlider : public GUIWidget {
public:
    // 0 .. 100 in steps of 1 at 0, taking presses while dragged.
    explicit GUISlider(int32_t id);
    ~GUISlider() override;

    // Only while enabled: v snapped to the step (half a step rounds down), limited to
    // minValue .. maxValue; a change sends GUI_EVENT_VALUE_CHANGED {value}.
    void setValue(int32_t v);
    // Ignored above maxValue; else the minimum, raising the value to it when below.
    void setMin(int32_t v);
    // Ignored below minValue; else the maximum, lowering the value to it when above.
    void setMax(int32_t v);
    int32_t getValue() const { return value; }
    int32_t getMin() const { return minValue; }
    int32_t getMax() const { return maxValue; }

    // Frame area 0 of the background skin (when it has a size) in widget coordinates, or
    // on the screen when toScreen; otherwise byDefault unchanged.
    GUIRect getTrackRect(GUIRect byDefault, bool toScreen);
    // A pointer or click action fired by this slider; the data is (x, y) relative to it.
    void handlePointer(const GUIAction& action);

    // The widget's background, then the bar over the track up to the value.
    void paintBackground(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y,
                         int32_t w, int32_t h) override;
    // The widget's border, then the knob at the value.
    void paintBorder(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y,
                     int32_t w, int32_t h) override;
    void paintText(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y, int32_t w,
                   int32_t h) override;

    // Action callbacks; the action's source is the slider.
    static void onKeyLeft(GUIActionPtr action);
    static void onKeyRight(GUIActionPtr action);
    static void onPointer(GUIActionPtr action);

    int32_t minValue = 0;
    int32_t maxValue = 100;
    int32_t value = 0;
    int32_t step = 1;

private:
    // The bar's length for the value over a track of width trackWidth; 0 for an empty range.
    int32_t barLength(int32_t trackWidth) const;
};

}  // namespace gamelib
