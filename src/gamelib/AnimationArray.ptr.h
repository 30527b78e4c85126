/*
 * Lets headers hold an AnimationArray handle without including the class itself.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class AnimationArray;
using AnimationArrayPtr = kvt::lang::DPtr<AnimationArray>;
}  // namespace gamelib
