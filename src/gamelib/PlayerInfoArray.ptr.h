/*
 * Declares the record array's pointer type without its definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class PlayerInfoArray;
using PlayerInfoArrayPtr = kvt::lang::DPtr<PlayerInfoArray>;
}  // namespace gamelib
