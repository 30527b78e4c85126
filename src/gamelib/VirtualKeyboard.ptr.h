/*
 * Lets headers hold VirtualKeyboardPtr members without including the class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class VirtualKeyboard;
using VirtualKeyboardPtr = kvt::lang::DPtr<VirtualKeyboard>;
}  // namespace gamelib
