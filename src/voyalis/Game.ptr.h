/*
 * Lets headers name GamePtr without including Game's full definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace voyalis {
class Game;
using GamePtr = kvt::lang::DPtr<Game>;
}  // namespace voyalis
