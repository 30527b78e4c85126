/*
 * Breaks the include cycle between the player and its array: each header needs only this.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::media {
class DPlayer;
using DPlayerPtr = kvt::lang::DPtr<DPlayer>;
}  // namespace kvt::microedition::media
