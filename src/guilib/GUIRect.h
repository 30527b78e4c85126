#pragma once
// A plain rectangle: x, y its top-left corner, w, h its size, all int32. Sums are formed
// in 64 bits and saturated (guiSaturate).

#include <cstdint>

#include "guilib/GUIPoint.h"

namespace gamelib {

struct GUIRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;

    constexpr GUIRect() = default;
    constexpr GUIRect(int32_t rx, int32_t ry, int32_t rw, int32_t rh)
        : x(rx), y(ry), w(rw), h(rh) {}

    bool equals(const GUIRect& other) const {
        return x == other.x && y == other.y && w == other.w && h == other.h;
    }
    bool operator==(const GUIRect& other) const = default;

    // (0, 0, ScreenCanvas::screenWidth, ScreenCanvas::screenHeight).
    static GUIRect screen();

    // The overlap; w = h = 0 (at the overlap's corner) when either side comes out below 1.
    GUIRect intersection(const GUIRect& r) const;
    // The bounding box of this and r; r is ignored when its w or h is below 1, this
    // rectangle always takes part (so an empty one at the origin pulls the box there).
    GUIRect unionWith(const GUIRect& r) const;
    // x <= p.x <= x + w and y <= p.y <= y + h: the edges included.
    bool contains(const GUIPoint& p) const;
    // r lies wholly inside (edges included).
    bool containsRect(const GUIRect& r) const;
    // The two overlap or touch.
    bool intersects(const GUIRect& r) const;

    GUIPoint position() const { return GUIPoint(x, y); }
    GUIPoint size() const { return GUIPoint(w, h); }
    int64_t right() const { return int64_t{x} + w; }
    int64_t bottom() const { return int64_t{y} + h; }
};

}  // namespace gamelib
