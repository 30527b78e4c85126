/*
 * Lets headers name GUIEnginePtr without including the whole GUIEngine class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GUIEngine;
using GUIEnginePtr = kvt::lang::DPtr<GUIEngine>;
}  // namespace gamelib
