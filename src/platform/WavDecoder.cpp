/*
 * Turns a WAV file in memory into output samples in two steps. parseWav walks the chunks, has
 * parseFormatChunk check the format, and leaves in WavFormat a pointer into the caller's buffer.
 * convertWav then resamples from that pointer through sampleAt, so the buffer must live until it
 * returns. convertWav does not check channels and bits again and relies on parseWav having
 * accepted them.
 */
#include "platform/WavDecoder.h"

#include <algorithm>
#include <cstring>

#include "platform/AudioDriver.h"

namespace platform {

namespace {

// Real files have a handful of chunks; the walk gives up long before a
// crafted file could make it slow.
constexpr int kMaxChunks = 1024;
constexpr size_t kRiffHeaderSize = 12;
constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kMinFormatSize = 16;
constexpr uint16_t kFormatPcm = 1;

// Built from single bytes, so neither the alignment of p nor the host's byte order matters.
uint16_t readLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t readLe32(const uint8_t* p) {
    // Each byte is widened before its shift, since a byte of 0x80 or more moved up 24 bits would
    // not fit a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A chunk id fit for a message: bytes that are not printable become '?'.
std::string chunkName(const uint8_t* id) {
    std::string name;
    for (int i = 0; i < 4; ++i)
        name += (id[i] >= 0x20 && id[i] < 0x7f) ? static_cast<char>(id[i]) : '?';
    return name;
}

// Writes to format only after every check has passed. Bytes past the first 16 are ignored, and so
// is the byte rate at offset 8.
bool parseFormatChunk(const uint8_t* body, size_t size, WavFormat& format, std::string& error) {
    if (size < kMinFormatSize) {
        error = "format chunk too short (" + std::to_string(size) + " bytes)";
        return false;
    }
    uint16_t tag = readLe16(body);
    if (tag != kFormatPcm) {
        error = "not PCM (format tag " + std::to_string(tag) + ")";
        return false;
    }
    int channels = readLe16(body + 2);
    uint32_t rate = readLe32(body + 4);
    int blockAlign = readLe16(body + 12);
    int bits = readLe16(body + 14);
    if (channels != 1 && channels != 2) {
        error = "unsupported channel count " + std::to_string(channels);
        return false;
    }
    if (bits != 8 && bits != 16) {
        error = "unsupported sample size " + std::to_string(bits) + " bits";
        return false;
    }
    // Compared while unsigned, so a rate above the int range is refused here and cannot turn
    // negative in the cast below.
    if (rate < static_cast<uint32_t>(kMinWavRate) || rate > static_cast<uint32_t>(kMaxWavRate)) {
        error = "unsupported sample rate " + std::to_string(rate) + " Hz";
        return false;
    }
    // For 16-bit stereo the block must be 2 * 16 / 8 = 4 bytes; frame positions are later computed
    // from channels and bits, so a different block size would misplace them.
    if (blockAlign != channels * bits / 8) {
        error = "block size " + std::to_string(blockAlign) + " does not match the format";
        return false;
    }
    format.channels = channels;
    format.bits = bits;
    format.sampleRate = static_cast<int>(rate);
    return true;
}

// One sample as a 16-bit value; 8-bit samples are unsigned around 128.
int sampleAt(const WavFormat& format, size_t frame, int channel) {
    size_t index = frame * static_cast<size_t>(format.channels) + static_cast<size_t>(channel);
    // Scales to the 16-bit range: 0 gives -32768, 128 gives 0 and 255 gives 32512.
    if (format.bits == 8) return (static_cast<int>(format.samples[index]) - 128) * 256;
    return static_cast<int16_t>(readLe16(format.samples + index * 2));
}

}  // namespace

bool parseWav(const uint8_t* data, size_t size, WavFormat& format, std::string& error) {
    format = WavFormat{};
    if (data == nullptr || size == 0) {
        error = "no data";
        return false;
    }
    if (size < kRiffHeaderSize || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    // A RIFF size beyond the buffer (a cut file) or short of it (trailing bytes)
    // limits the walk to what both agree on.
    size_t end = std::min<uint64_t>(size, uint64_t{readLe32(data + 4)} + 8);
    bool haveFormat = false;
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0;
    size_t offset = kRiffHeaderSize;
    for (int chunk = 0; chunk < kMaxChunks && offset + kChunkHeaderSize <= end; ++chunk) {
        const uint8_t* header = data + offset;
        size_t bodySize = readLe32(header + 4);
        size_t body = offset + kChunkHeaderSize;
        // The loop condition guarantees body <= end, so the subtraction cannot wrap. Comparing
        // against the room left also avoids a sum that could overflow.
        if (bodySize > end - body) {
            error = "chunk '" + chunkName(header) + "' runs past the end of the file";
            return false;
        }
        // The first chunk of each kind counts and later ones are skipped. The data may come before
        // the format, since only its position is noted here.
        if (std::memcmp(header, "fmt ", 4) == 0 && !haveFormat) {
            if (!parseFormatChunk(data + body, bodySize, format, error)) return false;
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0 && samples == nullptr) {
            samples = data + body;
            sampleBytes = bodySize;
        }
        if (haveFormat && samples != nullptr) break;
        // Chunks of odd size are followed by a pad byte.
        size_t next = body + bodySize + (bodySize & 1u);
        // A last chunk of odd size without its pad byte puts next one past end, which simply ends
        // the walk.
        if (next >= end) break;
        offset = next;
    }
    if (!haveFormat) {
        error = "no format chunk";
        return false;
    }
    if (samples == nullptr) {
        error = "no data chunk";
        return false;
    }
    // One, two or four after the checks in parseFormatChunk, so the division is never by zero. Ten
    // bytes of 16-bit stereo make 10 / 4 = 2 frames.
    size_t frameBytes = static_cast<size_t>(format.channels * format.bits / 8);
    format.samples = samples;
    format.frameCount = sampleBytes / frameBytes;
    if (format.frameCount == 0) {
        error = "no samples";
        return false;
    }
    return true;
}

bool convertWav(const WavFormat& format, std::vector<int16_t>& frames, std::string& error) {
    frames.clear();
    if (format.samples == nullptr || format.frameCount == 0 || format.sampleRate <= 0) {
        error = "no samples";
        return false;
    }
    const uint64_t sourceRate = static_cast<uint64_t>(format.sampleRate);
    const uint64_t outputRate = kOutputRate;
    uint64_t outFrames = static_cast<uint64_t>(format.frameCount) * outputRate / sourceRate;
    // Rounding down can leave nothing of a very short sound, which still gets one frame.
    if (outFrames == 0) outFrames = 1;
    // Checked before the resize, so an overlong sound costs no memory.
    if (outFrames > kMaxSoundFrames) {
        error = "sound too long (" + std::to_string(outFrames) + " frames)";
        return false;
    }
    frames.resize(static_cast<size_t>(outFrames) * kOutputChannels);
    const size_t last = format.frameCount - 1;
    for (uint64_t out = 0; out < outFrames; ++out) {
        // The output frame lies at source frame index + fraction / outputRate.
        uint64_t position = out * sourceRate;
        size_t index = static_cast<size_t>(position / outputRate);
        int64_t fraction = static_cast<int64_t>(position % outputRate);
        // index itself stays within the source because outFrames was rounded down; only its
        // neighbour can pass the end, and then the last frame is held.
        size_t next = std::min(index + 1, last);
        for (int side = 0; side < kOutputChannels; ++side) {
            int channel = format.channels == 1 ? 0 : side;
            int64_t a = sampleAt(format, index, channel);
            int64_t b = sampleAt(format, next, channel);
            // Signed throughout, as b - a may be negative: from 1000 to -500 at the halfway point
            // gives 1000 - 750 = 250. The result lies between a and b, so the cast to 16 bits
            // loses nothing.
            int64_t value = a + (b - a) * fraction / static_cast<int64_t>(outputRate);
            frames[static_cast<size_t>(out) * kOutputChannels + static_cast<size_t>(side)] =
                static_cast<int16_t>(value);
        }
    }
    return true;
}

}  // namespace platform
