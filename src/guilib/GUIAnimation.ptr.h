/*
 * Gives headers a counted GUIAnimation pointer without the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GUIAnimation;
using GUIAnimationPtr = kvt::lang::DPtr<GUIAnimation>;
}  // namespace gamelib
