#pragma once
// One skin entry: a drawable and the state it suits. stateMask selects the state flags
// the entry cares about and stateValue says what it wants them to be; bit 31 of stateMask
// (GUI_SKIN_TRANSITION) marks a transition entry, played while a change is pending.

#include <cstdint>

#include "guilib/GUIAnimation.h"
#include "guilib/GUIWidgetAnimation.ptr.h"
#include "kvt/lang/DObject.h"

namespace gamelib {

constexpr int32_t GUI_SKIN_TRANSITION = INT32_MIN;  // 0x80000000

// Skin parts.
constexpr int32_t GUI_PART_TOP_LEFT = 0;
constexpr int32_t GUI_PART_TOP_RIGHT = 1;
constexpr int32_t GUI_PART_BOTTOM_LEFT = 2;
constexpr int32_t GUI_PART_BOTTOM_RIGHT = 3;
constexpr int32_t GUI_PART_TOP = 4;
constexpr int32_t GUI_PART_BOTTOM = 5;
constexpr int32_t GUI_PART_LEFT = 6;
constexpr int32_t GUI_PART_RIGHT = 7;
// Background of the client area; its frame area 0 is the text area (and a slider's track).
constexpr int32_t GUI_PART_BACKGROUND = 8;
// Tiled over the whole widget behind everything.
constexpr int32_t GUI_PART_FILL = 9;
constexpr int32_t GUI_PART_SLIDER_BAR = 256;
constexpr int32_t GUI_PART_SLIDER_KNOB = 257;

class GUIWidgetAnimation : public kvt::lang::DObject {
public:
    GUIWidgetAnimation(int32_t value, int32_t mask, GUIAnimationPtr anim)
        : stateValue(value), stateMask(mask), animation(anim) {}

    bool isTransition() const { return (stateMask & GUI_SKIN_TRANSITION) != 0; }

    int32_t stateValue;
    int32_t stateMask;
    GUIAnimationPtr animation;
};

}  // namespace gamelib
