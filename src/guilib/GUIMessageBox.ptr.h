/*
 * Lets headers name GUIMessageBoxPtr without including the whole GUIMessageBox class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GUIMessageBox;
using GUIMessageBoxPtr = kvt::lang::DPtr<GUIMessageBox>;
}  // namespace gamelib
