/*
 * Allocates a character's mask as one zeroed block, after raising negative sides to 0 so that the
 * size product cannot wrap to a huge value.
 */
#include "kvt/lcdui/DCharMask.h"

#include <algorithm>

namespace kvt::microedition::lcdui {

DCharMask::DCharMask(int32_t character, int32_t width, int32_t height)
    : character_(character), width_(std::max(width, 0)), height_(std::max(height, 0)) {
    // make_unique value-initialises: every byte starts as 0.
    bytes_ =
        std::make_unique<uint8_t[]>(static_cast<size_t>(width_) * static_cast<size_t>(height_));
}

DCharMask::~DCharMask() = default;

}  // namespace kvt::microedition::lcdui
