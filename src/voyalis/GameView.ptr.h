/*
 * Forward-declares GameView so that its pointer alias can be named without the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace voyalis {
class GameView;
using GameViewPtr = kvt::lang::DPtr<GameView>;
}  // namespace voyalis
