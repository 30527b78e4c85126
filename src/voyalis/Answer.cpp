#include "voyalis/Answer.h"

namespace voyalis {

int32_t segmentSize = 0;

void Answer::setPosition(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
}

int32_t Answer::getGridIndex(bool zoomed) const {
    const int32_t g = segmentSize;
    // Below 3 units a cell would be 0 units wide and the divisions undefined.
    if (g < 3) return 0;
    // In 64 bits and wrapped back, so that far-off points cannot overflow.
    if (!zoomed) return static_cast<int32_t>(int64_t{y_ / g} * 3 + x_ / g + 1);
    const int32_t c = g / 3;
    return static_cast<int32_t>(int64_t{(y_ % g) / c} * 3 + (x_ % g) / c + 1);
}

}  // namespace voyalis
