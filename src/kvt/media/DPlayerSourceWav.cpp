/*
 * Loads sound data and sets loaded_ only after success; a failed load leaves the flag as it was.
 */
#include "kvt/media/DPlayerSourceWav.h"

namespace kvt::microedition::media {

DPlayerSourceWav::DPlayerSourceWav() = default;

DPlayerSourceWav::~DPlayerSourceWav() = default;

bool DPlayerSourceWav::load(const uint8_t* data, size_t size) {
    if (!sound_.load(data, size)) return false;
    loaded_ = true;
    return true;
}

}  // namespace kvt::microedition::media
