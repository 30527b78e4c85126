/*
 * Forward-declares GameLib so headers can name a GameLibPtr without the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GameLib;
using GameLibPtr = kvt::lang::DPtr<GameLib>;
}  // namespace gamelib
