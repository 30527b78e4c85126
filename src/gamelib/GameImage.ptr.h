/*
 * Forward-declares GameImage so headers can name a GameImagePtr without the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GameImage;
using GameImagePtr = kvt::lang::DPtr<GameImage>;
}  // namespace gamelib
