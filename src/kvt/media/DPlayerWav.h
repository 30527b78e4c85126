#pragma once
// A sound-effect player: a WAV file on one of the mixer's effect channels.
// It takes only the time 0 in setMediaTime, and has a pan.

#include "kvt/media/DPlayer.h"
#include "kvt/media/DPlayerSourceWav.ptr.h"
#include "kvt/media/DPlayerWav.ptr.h"

namespace kvt::microedition::media {

class DPlayerWav : public DPlayer {
public:
    explicit DPlayerWav(kvt::io::DInputStreamPtr stream);
    // A clone: PREFETCHED when the source holds a loaded sound.
    explicit DPlayerWav(DPlayerSourceWavPtr source);

    kvt::lang::DStringPtr getContentType() override;
    int64_t setMediaTime(int32_t time) override;
    // The channel's pan 0..255 as -128..127 while sounding or holding a
    // channel, else 0.
    int32_t getPan() override;
    // Clamped to -128..127, under the same condition.
    void setPan(int32_t pan) override;

protected:
    void makeSource() override;
    bool loadSource(const kvt::lang::DbyteArray& bytes) override;
    int playOnMixer(platform::Mixer& mixer) override;
    DPlayerPtr makeClone() override;

private:
    DPlayerSourceWav* wavSource() const;
};

}  // namespace kvt::microedition::media
