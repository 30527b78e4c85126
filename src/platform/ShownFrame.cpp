/*
 * Compares each new frame with a gapless stored copy row by row and overwrites from the first
 * differing row down, so one pass both detects and stores a change.
 */
#include "platform/ShownFrame.h"

#include <cstddef>
#include <cstring>

namespace platform {

bool ShownFrame::take(const FrogSurface& frame) {
    const int32_t width = frame.getWidth();
    const int32_t height = frame.getHeight();
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint16_t);
    // A frame without pixels leaves pixels_ empty, so taking another such frame reports a change
    // again.
    bool changed = pixels_.empty() || width != width_ || height != height_;
    if (changed) {
        width_ = width;
        height_ = height;
        pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    }
    // Rows before the first difference are the same already and need no copy.
    for (int32_t y = 0; y < height; ++y) {
        uint16_t* into = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (!changed && std::memcmp(into, frame.row(y), rowBytes) == 0) continue;
        // Later rows are now copied uncompared: with row 100 the first to differ, rows 0 to 99
        // stay untouched.
        changed = true;
        std::memcpy(into, frame.row(y), rowBytes);
    }
    return changed;
}

void ShownFrame::clear() {
    width_ = 0;
    height_ = 0;
    // Emptiness alone makes the next take report a change.
    pixels_.clear();
}

}  // namespace platform
