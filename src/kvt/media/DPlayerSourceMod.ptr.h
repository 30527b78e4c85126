/*
 * Lets the music player's header name its source type without the definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::media {
class DPlayerSourceMod;
using DPlayerSourceModPtr = kvt::lang::DPtr<DPlayerSourceMod>;
}  // namespace kvt::microedition::media
