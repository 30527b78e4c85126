/*
 * Supplies the WAV-specific steps of a DPlayer: making an empty source, filling it from bytes and
 * starting its sound on the mixer. A clone is built around the same source object, so the sound is
 * not loaded twice. Pan is read from and written to the mixer channel; this class keeps no copy.
 */
#include "kvt/media/DPlayerWav.h"

#include <algorithm>
#include <utility>

#include "kvt/io/DInputStream.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/media/DPlayerSourceWav.h"
#include "platform/Mixer.h"

namespace kvt::microedition::media {

DPlayerWav::DPlayerWav(kvt::io::DInputStreamPtr stream) : DPlayer(KIND_WAV, std::move(stream)) {}

// The handle is copied, not moved, because the last argument still reads it and the evaluation
// order is unspecified.
DPlayerWav::DPlayerWav(DPlayerSourceWavPtr source)
    : DPlayer(KIND_WAV, source, !source.isNull() && source->isLoaded()) {}

kvt::lang::DStringPtr DPlayerWav::getContentType() { return u"audio/x-wav"; }

int64_t DPlayerWav::setMediaTime(int32_t time) { return time == 0 ? moveToStart() : -1; }

int32_t DPlayerWav::getPan() {
    if (!soundingOrHolding()) return 0;
    platform::Mixer* mixer = channelMixer();
    return mixer != nullptr ? mixer->pan(channel()) - platform::Mixer::kCentrePan : 0;
}

void DPlayerWav::setPan(int32_t pan) {
    if (!soundingOrHolding()) return;
    if (platform::Mixer* mixer = channelMixer()) {
        // A pan of 200 is clamped to 127 and reaches the mixer as 255.
        mixer->setPan(channel(), std::clamp(pan, -128, 127) + platform::Mixer::kCentrePan);
    }
}

void DPlayerWav::makeSource() { setSource(kvt::lang::dnew<DPlayerSourceWav>()); }

bool DPlayerWav::loadSource(const kvt::lang::DbyteArray& bytes) {
    // A negative length cast straight to size_t would become a huge size.
    size_t size = bytes.length() > 0 ? static_cast<size_t>(bytes.length()) : 0;
    return wavSource()->load(reinterpret_cast<const uint8_t*>(bytes.data()), size);
}

int DPlayerWav::playOnMixer(platform::Mixer& mixer) {
    return mixer.playSound(wavSource()->sound());
}

DPlayerPtr DPlayerWav::makeClone() {
    return kvt::lang::dnew<DPlayerWav>(DPlayerSourceWavPtr(wavSource()));
}

DPlayerSourceWav* DPlayerWav::wavSource() const {
    // Only this class sets the source, always to a DPlayerSourceWav.
    return static_cast<DPlayerSourceWav*>(source());
}

}  // namespace kvt::microedition::media
