/*
 * Lets a header name a scroll bar pointer without the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GUIVScrollBar;
using GUIVScrollBarPtr = kvt::lang::DPtr<GUIVScrollBar>;
}  // namespace gamelib
