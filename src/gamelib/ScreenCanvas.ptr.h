/*
 * Lets headers name and hold canvas pointers through a forward declaration alone.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class ScreenCanvas;
using ScreenCanvasPtr = kvt::lang::DPtr<ScreenCanvas>;
}  // namespace gamelib
