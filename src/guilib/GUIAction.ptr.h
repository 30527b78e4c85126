/*
 * Lets headers hold counted pointers to GUIAction without its full definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GUIAction;
using GUIActionPtr = kvt::lang::DPtr<GUIAction>;
}  // namespace gamelib
