/*
 * Lets headers name GUIFontPtr without including the whole GUIFont class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GUIFont;
using GUIFontPtr = kvt::lang::DPtr<GUIFont>;
}  // namespace gamelib
