#pragma once
// A piece of music: a MOD file (ProTracker family, 4, 6 or 8 channels) loaded
// from memory, ready for Mixer::playMusic.
//
// Ownership: the music keeps its own copy of the file; the caller's bytes may
// go as soon as load returns. Every channel that plays it decodes that copy
// with its own libxmp instance and shares the bytes, so the music may be
// loaded again or destroyed while it plays.
// Threading: use a music object from one thread, the one that calls the mixer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ModMusic {
public:
    using Bytes = std::vector<uint8_t>;

    // Replaces the music with the MOD file in data. The header is checked here
    // (signature, song length, the pattern data present) before libxmp loads it
    // once to be sure it plays. False, with the reason in error(), otherwise;
    // the music is empty then.
    bool load(const uint8_t* data, size_t size);

    bool isLoaded() const { return bytes_ != nullptr; }
    // The reason the last load failed; empty after a success.
    const std::string& error() const { return error_; }
    // The file's bytes, shared with the channels that play them; null when empty.
    const std::shared_ptr<const Bytes>& bytes() const { return bytes_; }

private:
    std::shared_ptr<const Bytes> bytes_;
    std::string error_;
};

}  // namespace platform
