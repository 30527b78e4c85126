/*
 * Accepts a MOD file in two stages: a check of its header fields and size, then a trial load by
 * ModPlayer. The bytes are published only when both succeed, so a non-null pointer means that
 * libxmp has opened this data.
 */
#include "platform/ModMusic.h"

#include <algorithm>
#include <cstring>

#include "platform/ModPlayer.h"

namespace platform {

namespace {

constexpr size_t kSongLengthOffset = 950;
constexpr size_t kOrderTableOffset = 952;
constexpr size_t kOrderCount = 128;
constexpr size_t kSignatureOffset = 1080;
constexpr size_t kHeaderSize = 1084;
constexpr size_t kRowsPerPattern = 64;
constexpr size_t kBytesPerNote = 4;

struct Signature {
    const char* tag;
    int channels;
};

constexpr Signature kSignatures[] = {
    {"M.K.", 4}, {"M!K!", 4}, {"FLT4", 4}, {"4CHN", 4}, {"6CHN", 6}, {"8CHN", 8},
};

int channelsOf(const uint8_t* signature) {
    // Compares exactly four bytes, as the tag in the file has no terminating zero.
    for (const Signature& known : kSignatures) {
        if (std::memcmp(signature, known.tag, 4) == 0) return known.channels;
    }
    return 0;
}

// What libxmp would otherwise find out the hard way: is this a whole MOD file?
bool checkHeader(const uint8_t* data, size_t size, std::string& error) {
    if (data == nullptr || size == 0) {
        error = "no data";
        return false;
    }
    if (size < kHeaderSize) {
        error = "too short for a MOD header (" + std::to_string(size) + " bytes)";
        return false;
    }
    int channels = channelsOf(data + kSignatureOffset);
    if (channels == 0) {
        error = "not a MOD file (no known signature)";
        return false;
    }
    int songLength = data[kSongLengthOffset];
    if (songLength < 1 || songLength > static_cast<int>(kOrderCount)) {
        error = "song length " + std::to_string(songLength) + " out of range";
        return false;
    }
    // Patterns are counted from the highest number in all 128 order entries, including those past
    // the song length.
    int patterns =
        1 + *std::max_element(data + kOrderTableOffset, data + kOrderTableOffset + kOrderCount);
    size_t patternBytes = static_cast<size_t>(patterns) * kRowsPerPattern *
                          static_cast<size_t>(channels) * kBytesPerNote;
    // With 4 channels and a highest entry of 9, 10 patterns need 10 * 64 * 4 * 4 = 10240 bytes
    // after the header. The subtraction cannot wrap, since shorter files were refused above.
    if (size - kHeaderSize < patternBytes) {
        error = "pattern data cut short (" + std::to_string(patterns) + " patterns)";
        return false;
    }
    return true;
}

}  // namespace

bool ModMusic::load(const uint8_t* data, size_t size) {
    bytes_.reset();
    error_.clear();
    if (!checkHeader(data, size, error_)) return false;
    auto bytes = std::make_shared<const Bytes>(data, data + size);
    // The trial player is destroyed at once; playMusic makes its own for the channel.
    if (ModPlayer::create(bytes, error_) == nullptr) return false;
    bytes_ = std::move(bytes);
    return true;
}

}  // namespace platform
