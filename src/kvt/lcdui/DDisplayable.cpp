/*
 * Supplies the displayable's destructor and a size-change handler that ignores its arguments.
 */
#include "kvt/lcdui/DDisplayable.h"

namespace kvt::microedition::lcdui {

DDisplayable::~DDisplayable() = default;

void DDisplayable::sizeChanged(int32_t newWidth, int32_t newHeight) {
    (void)newWidth;
    (void)newHeight;
}

}  // namespace kvt::microedition::lcdui
