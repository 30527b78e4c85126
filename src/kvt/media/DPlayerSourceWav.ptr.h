/*
 * Declares the WAV source's handle type without needing the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::media {
class DPlayerSourceWav;
using DPlayerSourceWavPtr = kvt::lang::DPtr<DPlayerSourceWav>;
}  // namespace kvt::microedition::media
