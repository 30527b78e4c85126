/*
 * Lets headers hold a CustomControls handle without including the class itself.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class CustomControls;
using CustomControlsPtr = kvt::lang::DPtr<CustomControls>;
}  // namespace gamelib
