/*
 * Declares the WAV player's handle type without needing the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::media {
class DPlayerWav;
using DPlayerWavPtr = kvt::lang::DPtr<DPlayerWav>;
}  // namespace kvt::microedition::media
