/*
 * Supplies the music half of the player: DPlayer drives the states and calls these hooks to make,
 * load, play and share one DPlayerSourceMod. Clones receive the same source object, so the music
 * is loaded once.
 */
#include "kvt/media/DPlayerMod.h"

#include <utility>

#include "kvt/io/DInputStream.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/media/DPlayerSourceMod.h"
#include "platform/Mixer.h"

namespace kvt::microedition::media {

DPlayerMod::DPlayerMod(kvt::io::DInputStreamPtr stream) : DPlayer(KIND_MOD, std::move(stream)) {}

// The false makes a clone UNREALIZED; realize() then finds a source and no stream, and loads
// nothing.
DPlayerMod::DPlayerMod(DPlayerSourceModPtr source) : DPlayer(KIND_MOD, std::move(source), false) {}

kvt::lang::DStringPtr DPlayerMod::getContentType() { return u"audio/mod"; }

// Only a rewind is possible: 0 and -5 both go to the start, 1 is refused with -1.
int64_t DPlayerMod::setMediaTime(int32_t time) { return time <= 0 ? moveToStart() : -1; }

int32_t DPlayerMod::getPan() { return 0; }

void DPlayerMod::setPan(int32_t) {}

void DPlayerMod::makeSource() { setSource(kvt::lang::dnew<DPlayerSourceMod>()); }

bool DPlayerMod::loadSource(const kvt::lang::DbyteArray& bytes) {
    size_t size = bytes.length() > 0 ? static_cast<size_t>(bytes.length()) : 0;
    return modSource()->load(reinterpret_cast<const uint8_t*>(bytes.data()), size);
}

int DPlayerMod::playOnMixer(platform::Mixer& mixer) {
    return mixer.playMusic(modSource()->music());
}

DPlayerPtr DPlayerMod::makeClone() {
    return kvt::lang::dnew<DPlayerMod>(DPlayerSourceModPtr(modSource()));
}

DPlayerSourceMod* DPlayerMod::modSource() const {
    // Only this class sets the source, always to a DPlayerSourceMod.
    return static_cast<DPlayerSourceMod*>(source());
}

}  // namespace kvt::microedition::media
