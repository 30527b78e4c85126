/*
 * Lets headers hold SoundManagerPtr members without including the class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class SoundManager;
using SoundManagerPtr = kvt::lang::DPtr<SoundManager>;
}  // namespace gamelib
