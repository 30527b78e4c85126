/*
 * Provides the PlayerInfo pointer type without needing the complete class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class PlayerInfo;
using PlayerInfoPtr = kvt::lang::DPtr<PlayerInfo>;
}  // namespace gamelib
