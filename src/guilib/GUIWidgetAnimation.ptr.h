/*
 * Lets headers hold counted skin entry pointers without the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GUIWidgetAnimation;
using GUIWidgetAnimationPtr = kvt::lang::DPtr<GUIWidgetAnimation>;
}  // namespace gamelib
