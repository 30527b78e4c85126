#pragma once
// A sound effect: a WAV file loaded from memory and kept converted to the
// output format (16-bit stereo at kOutputRate), ready for Mixer::playSound.
//
// Ownership: the sound keeps its own copy; the caller's bytes may go as soon
// as load returns. A channel playing the sound shares the samples, so the
// sound may be loaded again or destroyed while it plays.
// Threading: use a sound from one thread, the one that calls the mixer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class WavSound {
public:
    // Interleaved left, right samples at kOutputRate.
    using Samples = std::vector<int16_t>;

    // Replaces the sound with the WAV file in data. False, with the reason in
    // error(), when the bytes are not a WAV file this mixer plays; the sound is
    // empty then.
    bool load(const uint8_t* data, size_t size);

    bool isLoaded() const { return samples_ != nullptr; }
    // Length in output frames; 0 when empty.
    size_t frameCount() const;
    // The reason the last load failed; empty after a success.
    const std::string& error() const { return error_; }
    // The converted samples, shared with the channels that play them; null when empty.
    const std::shared_ptr<const Samples>& samples() const { return samples_; }

private:
    std::shared_ptr<const Samples> samples_;
    std::string error_;
};

}  // namespace platform
