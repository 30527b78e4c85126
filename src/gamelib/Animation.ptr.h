/*
 * Lets headers hold an Animation handle without including the class itself.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class Animation;
using AnimationPtr = kvt::lang::DPtr<Animation>;
}  // namespace gamelib
