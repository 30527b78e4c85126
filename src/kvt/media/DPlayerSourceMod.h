#pragma once
// The loaded data of a piece of music, shared by a DPlayerMod and its clones.
// It keeps no loaded flag: a clone of a music player is always prepared again
// (without reading anything) when it starts.

#include <cstddef>
#include <cstdint>

#include "kvt/lang/DObject.h"
#include "kvt/media/DPlayerSourceMod.ptr.h"
#include "platform/ModMusic.h"

namespace kvt::microedition::media {

class DPlayerSourceMod : public kvt::lang::DObject {
public:
    DPlayerSourceMod();
    ~DPlayerSourceMod() override;

    // Loads a whole MOD file (the bytes are copied); true on success.
    bool load(const uint8_t* data, size_t size);
    const platform::ModMusic& music() const { return music_; }

private:
    platform::ModMusic music_;
};

}  // namespace kvt::microedition::media
