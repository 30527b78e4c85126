/*
 * Stores a sound's two groups; the remaining fields keep their defaults.
 */
#include "gamelib/PlayerInfo.h"

#include "kvt/lang/DString.h"

namespace gamelib {

PlayerInfo::PlayerInfo(int32_t groupA, int32_t groupB) : groupA(groupA), groupB(groupB) {}

PlayerInfo::~PlayerInfo() = default;

}  // namespace gamelib
