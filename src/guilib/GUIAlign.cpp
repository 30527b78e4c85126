/*
 * Translates alignment flags to drawing anchors and back, one axis at a time. A value that names
 * no edge falls to left or top, so both directions have a result for any input. The round trip
 * loses JUSTIFY: 3 becomes LEFT | TOP and comes back as 0.
 */
#include "guilib/GUIAlign.h"

#include "kvt/lcdui/DGraphics.h"

namespace gamelib {

using kvt::microedition::lcdui::DGraphics;

// Example: 9 splits into 1 (RIGHT) and 8 (VCENTER) and gives DGraphics::RIGHT |
// DGraphics::VCENTER.
int32_t GUIAlign::toAnchor(int32_t align) {
    int32_t anchor = 0;
    switch (align & GUI_ALIGN_HORIZONTAL_MASK) {
        case GUI_ALIGN_RIGHT:
            anchor = DGraphics::RIGHT;
            break;
        case GUI_ALIGN_HCENTER:
            anchor = DGraphics::HCENTER;
            break;
        default:
            anchor = DGraphics::LEFT;
            break;
    }
    switch (align & GUI_ALIGN_VERTICAL_MASK) {
        case GUI_ALIGN_BOTTOM:
            return anchor | DGraphics::BOTTOM;
        case GUI_ALIGN_VCENTER:
            return anchor | DGraphics::VCENTER;
        default:
            return anchor | DGraphics::TOP;
    }
}

int32_t GUIAlign::fromAnchor(int32_t anchor) {
    int32_t align = GUI_ALIGN_LEFT;
    // RIGHT wins over HCENTER when an anchor has both bits, as BOTTOM wins over VCENTER below.
    if (anchor & DGraphics::RIGHT) {
        align = GUI_ALIGN_RIGHT;
    } else if (anchor & DGraphics::HCENTER) {
        align = GUI_ALIGN_HCENTER;
    }
    if (anchor & DGraphics::BOTTOM) return align | GUI_ALIGN_BOTTOM;
    if (anchor & DGraphics::VCENTER) return align | GUI_ALIGN_VCENTER;
    return align | GUI_ALIGN_TOP;
}

}  // namespace gamelib
