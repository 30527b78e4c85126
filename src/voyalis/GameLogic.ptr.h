/*
 * Lets headers name GameLogicPtr without including GameLogic's full definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace voyalis {
class GameLogic;
using GameLogicPtr = kvt::lang::DPtr<GameLogic>;
}  // namespace voyalis
