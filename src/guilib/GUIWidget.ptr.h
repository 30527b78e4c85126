/*
 * Lets headers hold counted widget pointers without including the whole class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GUIWidget;
using GUIWidgetPtr = kvt::lang::DPtr<GUIWidget>;
}  // namespace gamelib
