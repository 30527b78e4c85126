#pragma once
// RIFF WAVE files with PCM samples (8-bit unsigned or 16-bit signed, mono or
// stereo), parsed from memory and converted to the output format.
//
// Outside data: every size is checked against the buffer, the chunk walk is
// bounded, and a fault comes back as a reason, never as a crash. Pure
// functions, safe on any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A parsed file: its format and where its samples lie in the caller's buffer.
struct WavFormat {
    int channels = 0;                  // 1 or 2
    int bits = 0;                      // 8 or 16
    int sampleRate = 0;                // Hz
    const uint8_t* samples = nullptr;  // first frame, inside the parsed buffer
    size_t frameCount = 0;             // whole frames only; a partial last frame is dropped
};

// Sample rates outside this range are refused: no real sound uses them, and
// they would make the conversion enormous.
constexpr int kMinWavRate = 1000;
constexpr int kMaxWavRate = 192000;

// The longest sound accepted, in output frames (about six minutes): bounds the
// memory one load may take.
constexpr size_t kMaxSoundFrames = size_t{1} << 24;

// Parses the header and finds the samples. False with a reason for anything
// that is not a complete PCM WAVE file of a supported kind with at least one frame.
bool parseWav(const uint8_t* data, size_t size, WavFormat& format, std::string& error);

// Converts the parsed samples to interleaved 16-bit stereo at kOutputRate
// (linear interpolation; mono goes to both sides). False with a reason when
// the result would exceed kMaxSoundFrames.
bool convertWav(const WavFormat& format, std::vector<int16_t>& frames, std::string& error);

}  // namespace platform
