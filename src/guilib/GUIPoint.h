#pragma once
// A plain point of two int32 coordinates, also used as a size (x is the width, y the
// height). Sums are formed in 64 bits and saturated to int32, so far-off widget geometry
// never overflows.

#include <cstdint>

namespace gamelib {

// v cut to the int32 range.
constexpr int32_t guiSaturate(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}

struct GUIPoint {
    int32_t x = 0;
    int32_t y = 0;

    constexpr GUIPoint() = default;
    constexpr GUIPoint(int32_t px, int32_t py) : x(px), y(py) {}

    bool equals(const GUIPoint& other) const { return x == other.x && y == other.y; }
    bool operator==(const GUIPoint& other) const = default;

    // The point moved to the anchor's point of a box of that size (flags: GUI_ALIGN_*):
    // + w for RIGHT, + w / 2 for HCENTER; + h for BOTTOM, + h / 2 for VCENTER.
    GUIPoint addAnchorOffset(const GUIPoint& size, int32_t flags) const;
    // The same offsets taken away.
    GUIPoint subtractAnchorOffset(const GUIPoint& size, int32_t flags) const;
};

}  // namespace gamelib
