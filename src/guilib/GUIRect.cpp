/*
 * Rectangle arithmetic on 64-bit right and bottom edges, so far-off rectangles compare correctly.
 * The tests count edges as inside, while intersection needs a real overlap.
 */
#include "guilib/GUIRect.h"

#include <algorithm>

#include "kvt/lang/DString.h"
// after DString.h: the canvas header needs the whole string class
#include "gamelib/ScreenCanvas.h"

namespace gamelib {

GUIRect GUIRect::screen() {
    return GUIRect(0, 0, ScreenCanvas::screenWidth, ScreenCanvas::screenHeight);
}

GUIRect GUIRect::intersection(const GUIRect& r) const {
    int32_t left = std::max(x, r.x);
    int32_t top = std::max(y, r.y);
    int64_t w64 = std::min(right(), r.right()) - left;
    int64_t h64 = std::min(bottom(), r.bottom()) - top;
    // Spans 0 to 10 and 10 to 20 give a width of 0 and so an empty result, though intersects()
    // reports them as touching.
    if (w64 < 1 || h64 < 1) return GUIRect(left, top, 0, 0);
    return GUIRect(left, top, guiSaturate(w64), guiSaturate(h64));
}

GUIRect GUIRect::unionWith(const GUIRect& r) const {
    if (r.w < 1 || r.h < 1) return *this;
    int32_t left = std::min(x, r.x);
    int32_t top = std::min(y, r.y);
    return GUIRect(left, top, guiSaturate(std::max(right(), r.right()) - left),
                   guiSaturate(std::max(bottom(), r.bottom()) - top));
}

bool GUIRect::contains(const GUIPoint& p) const {
    // A rectangle at x 0 with width 10 therefore accepts x = 10 as well.
    return x <= p.x && p.x <= right() && y <= p.y && p.y <= bottom();
}

bool GUIRect::containsRect(const GUIRect& r) const {
    return r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom();
}

bool GUIRect::intersects(const GUIRect& r) const {
    return r.x <= right() && x <= r.right() && r.y <= bottom() && y <= r.bottom();
}

}  // namespace gamelib
