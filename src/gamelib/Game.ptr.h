/*
 * Lets headers hold a Game handle without including the class itself.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class Game;
using GamePtr = kvt::lang::DPtr<Game>;
}  // namespace gamelib
