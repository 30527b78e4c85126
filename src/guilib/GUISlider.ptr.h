/*
 * Names the slider's smart pointer without needing the whole class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GUISlider;
using GUISliderPtr = kvt::lang::DPtr<GUISlider>;
}  // namespace gamelib
