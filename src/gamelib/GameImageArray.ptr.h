/*
 * Forward-declares GameImageArray so headers can name its pointer without the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GameImageArray;
using GameImageArrayPtr = kvt::lang::DPtr<GameImageArray>;
}  // namespace gamelib
