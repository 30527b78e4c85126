/*
 * Names the rich text's smart pointer without needing the whole class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GUIText;
using GUITextPtr = kvt::lang::DPtr<GUIText>;
}  // namespace gamelib
