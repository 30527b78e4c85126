/*
 * Lets headers hold StringManagerPtr members without including the class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class StringManager;
using StringManagerPtr = kvt::lang::DPtr<StringManager>;
}  // namespace gamelib
