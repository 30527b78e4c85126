#pragma once
// The loaded data of a sound effect, shared by a DPlayerWav and its clones.

#include <cstddef>
#include <cstdint>

#include "kvt/lang/DObject.h"
#include "kvt/media/DPlayerSourceWav.ptr.h"
#include "platform/WavSound.h"

namespace kvt::microedition::media {

class DPlayerSourceWav : public kvt::lang::DObject {
public:
    DPlayerSourceWav();
    ~DPlayerSourceWav() override;

    // Loads a whole WAV file (the bytes are copied); true on success, which
    // also marks the source as holding loaded data.
    bool load(const uint8_t* data, size_t size);
    bool isLoaded() const { return loaded_; }
    const platform::WavSound& sound() const { return sound_; }

private:
    platform::WavSound sound_;
    bool loaded_ = false;
};

}  // namespace kvt::microedition::media
