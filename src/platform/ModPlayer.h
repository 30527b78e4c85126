#pragma once
// One playing instance of a MOD file: its own libxmp context, so that two
// channels playing the same music each keep their own place in it.
//
// Units: frames of kOutputRate stereo output. Threading: an instance is used by
// one thread at a time (the mixer calls it under its lock). Creating and
// destroying one allocates, so the mixer does both outside that lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ModPlayer {
public:
    using Bytes = std::vector<uint8_t>;

    // A new instance of the module in bytes (shared, kept for as long as the
    // instance lives), positioned at its start. Null, with the reason in
    // error, when libxmp cannot load it.
    static std::unique_ptr<ModPlayer> create(std::shared_ptr<const Bytes> bytes,
                                             std::string& error);

    ~ModPlayer();
    ModPlayer(const ModPlayer&) = delete;
    ModPlayer& operator=(const ModPlayer&) = delete;

    // Adds up to frames frames of music to mix (interleaved left, right; 1.0 is
    // the 16-bit full scale), times the gains. Fewer come back once the music
    // has reached its end while loop is false (or libxmp cannot go on): the
    // instance has ended then and mixes nothing more. With loop true the music
    // starts over at its end.
    int mix(float* mix, int frames, float leftGain, float rightGain, bool loop);

    bool hasEnded() const { return ended_; }

    // Frames played since the start or the last seek (wraps at 2^32).
    uint32_t position() const { return position_; }
    // Moves to the given frame from the start (to the pattern row libxmp finds
    // for that time); the position reads as that frame afterwards.
    void seek(uint32_t frame);

private:
    ModPlayer() = default;
    bool nextTick(bool loop);

    char* context_ = nullptr;  // xmp_context
    std::shared_ptr<const Bytes> bytes_;
    const int16_t* tick_ = nullptr;  // the last tick libxmp made, owned by the context
    int tickFrames_ = 0;
    int tickOffset_ = 0;
    int loopsSeen_ = 0;
    uint32_t position_ = 0;
    bool ended_ = false;
};

}  // namespace platform
