/*
 * Moves points by the offset of an anchor within a box; adding and subtracting share one helper,
 * so they stay exact opposites unless a sum saturates.
 */
#include "guilib/GUIPoint.h"

#include "guilib/GUIAlign.h"

namespace gamelib {

namespace {

// The offset of the anchor's point in a box of that size.
GUIPoint anchorOffset(const GUIPoint& size, int32_t flags) {
    // Starts at zero, so flags matching no case leave that axis unmoved.
    GUIPoint offset;
    switch (flags & GUI_ALIGN_HORIZONTAL_MASK) {
        case GUI_ALIGN_RIGHT:
            offset.x = size.x;
            break;
        case GUI_ALIGN_HCENTER:
            // The shift rounds down: a width of 101 gives 50.
            offset.x = size.x >> 1;
            break;
        default:
            break;
    }
    switch (flags & GUI_ALIGN_VERTICAL_MASK) {
        case GUI_ALIGN_BOTTOM:
            offset.y = size.y;
            break;
        case GUI_ALIGN_VCENTER:
            offset.y = size.y >> 1;
            break;
        default:
            break;
    }
    return offset;
}

}  // namespace

GUIPoint GUIPoint::addAnchorOffset(const GUIPoint& size, int32_t flags) const {
    GUIPoint offset = anchorOffset(size, flags);
    return GUIPoint(guiSaturate(int64_t{x} + offset.x), guiSaturate(int64_t{y} + offset.y));
}

// Centring a 100 by 40 box on a 320 by 200 parent: adding the parent's centre to (0, 0) gives
// (160, 100), and subtracting the box's gives (110, 80).
GUIPoint GUIPoint::subtractAnchorOffset(const GUIPoint& size, int32_t flags) const {
    GUIPoint offset = anchorOffset(size, flags);
    return GUIPoint(guiSaturate(int64_t{x} - offset.x), guiSaturate(int64_t{y} - offset.y));
}

}  // namespace gamelib
