#pragma once
// A copy of the last frame a display showed, so that a display can tell whether the next
// one differs (a screen that stands still is shown once, not at every step) and show the
// last one again when the window system lost the picture. User-interface thread only.

#include <cstdint>
#include <vector>

#include "platform/FrogSurface.h"

namespace platform {

class ShownFrame {
public:
    // Takes frame as the one now shown; true when it differs from the one taken before,
    // or is the first, or has another size. A frame that holds no pixels is taken as an
    // empty one.
    bool take(const FrogSurface& frame);

    // Forgets the frame: the next take counts as changed.
    void clear();

    bool empty() const { return pixels_.empty(); }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // Row by row, width x height RGB565 values; empty before the first take.
    const std::vector<uint16_t>& pixels() const { return pixels_; }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint16_t> pixels_;
};

}  // namespace platform
