/*
 * Names the music player and its counted pointer without the definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::media {
class DPlayerMod;
using DPlayerModPtr = kvt::lang::DPtr<DPlayerMod>;
}  // namespace kvt::microedition::media
