/*
 * Lets headers name GUIModalScreenPtr without including the whole GUIModalScreen class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GUIModalScreen;
using GUIModalScreenPtr = kvt::lang::DPtr<GUIModalScreen>;
}  // namespace gamelib
