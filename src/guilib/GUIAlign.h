#pragma once
// The GUI's alignment flags and their one conversion to and from the drawing context's
// anchors (DGraphics::LEFT ... BOTTOM). Bits 0-1 are horizontal, bits 2-3 vertical.

#include <cstdint>

namespace gamelib {

constexpr int32_t GUI_ALIGN_LEFT = 0;
constexpr int32_t GUI_ALIGN_RIGHT = 1;
constexpr int32_t GUI_ALIGN_HCENTER = 2;
// Text only: lines spread to the full width.
constexpr int32_t GUI_ALIGN_JUSTIFY = 3;
constexpr int32_t GUI_ALIGN_TOP = 0;
constexpr int32_t GUI_ALIGN_BOTTOM = 4;
constexpr int32_t GUI_ALIGN_VCENTER = 8;

constexpr int32_t GUI_ALIGN_HORIZONTAL_MASK = 3;
constexpr int32_t GUI_ALIGN_VERTICAL_MASK = 12;

struct GUIAlign {
    // The drawing anchor of the point that the flags name: always one horizontal
    // (LEFT, RIGHT, HCENTER) and one vertical (TOP, BOTTOM, VCENTER) bit. As in the layout,
    // the horizontal value 3 (JUSTIFY) names the left edge and the vertical value 12 the top.
    static int32_t toAnchor(int32_t align);
    // The flags of an anchor; 0 (top-left) stands for TOP | LEFT, BASELINE counts as TOP.
    static int32_t fromAnchor(int32_t anchor);
};

}  // namespace gamelib
