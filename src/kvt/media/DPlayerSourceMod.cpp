/*
 * Hands the file's bytes to the ModMusic member and returns its verdict unchanged.
 */
#include "kvt/media/DPlayerSourceMod.h"

namespace kvt::microedition::media {

DPlayerSourceMod::DPlayerSourceMod() = default;

DPlayerSourceMod::~DPlayerSourceMod() = default;

bool DPlayerSourceMod::load(const uint8_t* data, size_t size) { return music_.load(data, size); }

}  // namespace kvt::microedition::media
