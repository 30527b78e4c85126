/*
 * Lets the player header name its table type without the full array.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::media {
class DPlayerArray;
using DPlayerArrayPtr = kvt::lang::DPtr<DPlayerArray>;
}  // namespace kvt::microedition::media
