/*
 * Lets headers hold counted widget array pointers without the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GUIWidgetArray;
using GUIWidgetArrayPtr = kvt::lang::DPtr<GUIWidgetArray>;
}  // namespace gamelib
