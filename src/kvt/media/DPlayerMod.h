#pragma once
// A music player: a MOD file on one of the mixer's music channels. It takes
// any time of 0 or less in setMediaTime, and has no pan.

#include "kvt/media/DPlayer.h"
#include "kvt/media/DPlayerMod.ptr.h"
#include "kvt/media/DPlayerSourceMod.ptr.h"

namespace kvt::microedition::media {

class DPlayerMod : public DPlayer {
public:
    explicit DPlayerMod(kvt::io::DInputStreamPtr stream);
    // A clone: always UNREALIZED; starting it prepares it without reading.
    explicit DPlayerMod(DPlayerSourceModPtr source);

    kvt::lang::DStringPtr getContentType() override;
    int64_t setMediaTime(int32_t time) override;
    // Always 0.
    int32_t getPan() override;
    // Does nothing.
    void setPan(int32_t pan) override;

protected:
    void makeSource() override;
    bool loadSource(const kvt::lang::DbyteArray& bytes) override;
    int playOnMixer(platform::Mixer& mixer) override;
    DPlayerPtr makeClone() override;

private:
    DPlayerSourceMod* modSource() const;
};

}  // namespace kvt::microedition::media
