/*
 * Checks that WAV bytes in memory become interleaved 16-bit stereo at 44100 Hz, and that damaged
 * ones are turned down with a telling error. The inputs come from makeWav and, for the refusals,
 * are spoiled by patching header fields at fixed offsets. The decoder tests let parseWav fill a
 * WavFormat and hand that to convertWav, so a header fault shows in the first step and an
 * excessive length in the second. WavSound is tested as the owner of the result, which must not
 * depend on the caller's bytes and must be empty after a failed load.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/WavDecoder.h"
#include "platform/WavSound.h"
#include "support/SoundFixtures.h"
#include "support/SpoiledFiles.h"

using namespace platform;
using fixtures::makeWav;

namespace {

// Offsets in a file from makeWav: the format chunk's body, then the data chunk.
constexpr size_t kFormatTag = 20;
// The RIFF header takes 12 bytes and the chunk header 8, so the format body starts at 20 and this
// field lies 2 bytes into it.
constexpr size_t kChannels = 22;
constexpr size_t kRate = 24;
constexpr size_t kBlockAlign = 32;
constexpr size_t kBits = 34;
// The data chunk's tag is at 36, its size here, and its samples start at 44.
constexpr size_t kDataSize = 40;

// Stores the low byte first, as RIFF does, whatever the byte order of the machine. The file must
// already reach past at + 1, since nothing is grown here.
void poke16(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    file[at] = static_cast<uint8_t>(value & 0xffu);
    file[at + 1] = static_cast<uint8_t>((value >> 8) & 0xffu);
}

void poke32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    poke16(file, at, value & 0xffffu);
    poke16(file, at + 2, value >> 16);
}

// One channel of 16 bits makes 2 bytes a frame, so the samples take 8 bytes and the file 52. The
// spoiled cases below count on these sizes.
std::vector<uint8_t> goodWav() { return makeWav(1, 16, 44100, {100, 200, 300, 400}); }

// Runs both steps on a file that must be good. The checks are EXPECT because ASSERT cannot be used
// in a function that returns a value; after a failure the caller still gets whatever frames there
// are. The file outlives both calls.
std::vector<int16_t> decode(const std::vector<uint8_t>& file) {
    WavFormat format;
    std::string error;
    std::vector<int16_t> frames;
    EXPECT_TRUE(parseWav(file.data(), file.size(), format, error)) << error;
    EXPECT_TRUE(convertWav(format, frames, error)) << error;
    return frames;
}

}  // namespace

TEST(WavDecoderTest, ConvertsEveryFormatToStereoAtTheOutputRate) {
    struct Case {
        const char* name;
        int channels;
        int bits;
        int rate;
        std::vector<int> samples;
        std::vector<int16_t> expected;  // interleaved left, right
    };
    // 8-bit samples are moved down by 128 and multiplied by 256: 255 gives 127 * 256 = 32512, and
    // 0 gives -32768. The output length follows the rates, so 3 frames at 22050 Hz give 6, and
    // past the last input frame its value is held. One frame at 96000 Hz would come to less than
    // half a frame, yet one is still produced.
    const std::vector<Case> cases = {
        {"16-bit mono", 1, 16, 44100, {100, -200}, {100, 100, -200, -200}},
        {"16-bit stereo", 2, 16, 44100, {1, 2, -3, 4}, {1, 2, -3, 4}},
        {"8-bit mono, unsigned around 128",
         1,
         8,
         44100,
         {128, 255, 0},
         {0, 0, 32512, 32512, -32768, -32768}},
        {"8-bit stereo", 2, 8, 44100, {0, 255}, {-32768, 32512}},
        {"22050 Hz: every other frame interpolated",
         1,
         16,
         22050,
         {0, 1000, 2000},
         {0, 0, 500, 500, 1000, 1000, 1500, 1500, 2000, 2000, 2000, 2000}},
        {"11025 Hz: three frames between two samples",
         1,
         16,
         11025,
         {0, 400},
         {0, 0, 100, 100, 200, 200, 300, 300, 400, 400, 400, 400, 400, 400, 400, 400}},
        {"88200 Hz: every other sample",
         2,
         16,
         88200,
         {0, 0, 10, -10, 20, -20, 30, -30},
         {0, 0, 20, -20}},
        {"a frame too short for the output rate still sounds", 1, 16, 96000, {700}, {700, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(makeWav(c.channels, c.bits, c.rate, c.samples)), c.expected);
    }
}

TEST(WavDecoderTest, WalksPastOtherChunksAndPadBytes) {
    std::vector<uint8_t> plain = goodWav();
    // An odd-sized chunk (with its pad byte) before the format, and the data
    // chunk ahead of the format chunk.
    std::vector<uint8_t> file(plain.begin(), plain.begin() + 12);
    fixtures::putTag(file, "LIST");
    // The size says 3 though 4 bytes follow: the pad byte is not counted. A parser that forgot it
    // would look for the next tag one byte too early.
    fixtures::putLe32(file, 3);
    file.insert(file.end(), {'a', 'b', 'c', 0});
    file.insert(file.end(), plain.begin() + 36, plain.end());         // data
    file.insert(file.end(), plain.begin() + 12, plain.begin() + 36);  // fmt
    // The RIFF size leaves out its own 8-byte header and has to grow with the inserted chunk, or
    // the chunks moved to the end would lie outside it.
    poke32(file, 4, static_cast<uint32_t>(file.size() - 8));
    EXPECT_EQ(decode(file), decode(plain));
}

TEST(WavDecoderTest, RefusesWhatIsNotACompletePcmFile) {
    // Each edit breaks one thing in goodWav's bytes, and the last column is the wording expected
    // in the error. A RIFF size of 4 covers just the WAVE tag. A block size of 4 contradicts 2
    // bytes a frame, a data size of 9 is one more than the 8 bytes present, and 0xfffffff8 would
    // wrap round if added to an offset in 32 bits.
    const std::vector<fixtures::SpoiledFile> cases = {
        {"no bytes", [](auto& f) { f.clear(); }, "no data"},
        {"shorter than a header", [](auto& f) { f.resize(8); }, "not a RIFF WAVE"},
        {"not RIFF", [](auto& f) { f[3] = 'X'; }, "not a RIFF WAVE"},
        {"not WAVE", [](auto& f) { f[8] = 'A'; }, "not a RIFF WAVE"},
        {"RIFF size too small for any chunk", [](auto& f) { poke32(f, 4, 4); }, "no format chunk"},
        {"no format chunk", [](auto& f) { f[12] = 'x'; }, "no format chunk"},
        {"no data chunk", [](auto& f) { f[36] = 'x'; }, "no data chunk"},
        {"format chunk too short",
         [](auto& f) {
             poke32(f, 16, 14);
             // Taking out the two bytes dropped from the size keeps the data chunk right behind
             // the format chunk, so the short format is the fault met.
             f.erase(f.begin() + 34, f.begin() + 36);
         },
         "format chunk too short"},
        {"float samples", [](auto& f) { poke16(f, kFormatTag, 3); }, "not PCM"},
        {"extensible format", [](auto& f) { poke16(f, kFormatTag, 0xfffe); }, "not PCM"},
        {"three channels", [](auto& f) { poke16(f, kChannels, 3); }, "channel count"},
        {"no channels", [](auto& f) { poke16(f, kChannels, 0); }, "channel count"},
        {"24-bit samples", [](auto& f) { poke16(f, kBits, 24); }, "sample size"},
        {"rate 0", [](auto& f) { poke32(f, kRate, 0); }, "sample rate"},
        {"rate beyond 192 kHz", [](auto& f) { poke32(f, kRate, 500000); }, "sample rate"},
        {"rate of 4 GHz", [](auto& f) { poke32(f, kRate, 0xffffffffu); }, "sample rate"},
        {"block size that does not match", [](auto& f) { poke16(f, kBlockAlign, 4); },
         "block size"},
        {"data chunk past the end", [](auto& f) { poke32(f, kDataSize, 9); }, "runs past the end"},
        {"chunk size near 4 GB", [](auto& f) { poke32(f, kDataSize, 0xfffffff8u); },
         "runs past the end"},
        {"cut in the middle of the samples", [](auto& f) { f.resize(f.size() - 3); },
         "runs past the end"},
        {"empty data chunk",
         [](auto& f) {
             poke32(f, kDataSize, 0);
             f.resize(44);
         },
         "no samples"},
        {"less than one frame",
         [](auto& f) {
             // One byte is half of a 16-bit mono frame, so no whole frame is left.
             poke32(f, kDataSize, 1);
             f.resize(45);
         },
         "no samples"},
    };
    // Every spoiled file goes through WavSound as well, which must refuse it and stay empty. The
    // parser is then called directly to give the helper its result and error.
    fixtures::expectEachRefused(goodWav(), cases, [](const auto& file, std::string& error) {
        WavSound sound;
        EXPECT_FALSE(sound.load(file.data(), file.size()));
        EXPECT_FALSE(sound.isLoaded());
        EXPECT_EQ(sound.frameCount(), 0u);
        WavFormat format;
        return parseWav(file.data(), file.size(), format, error);
    });
}

TEST(WavDecoderTest, RefusesASoundThatWouldConvertToMoreThanTheLimit) {
    // 400000 frames at 1000 Hz: about 17.6 million frames at 44100 Hz.
    std::vector<uint8_t> file = makeWav(1, 8, 1000, std::vector<int>(400000, 128));
    WavFormat format;
    std::string error;
    ASSERT_TRUE(parseWav(file.data(), file.size(), format, error)) << error;
    std::vector<int16_t> frames;
    EXPECT_FALSE(convertWav(format, frames, error));
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
    EXPECT_TRUE(frames.empty());
}

TEST(WavSoundTest, KeepsItsOwnCopyOfTheFile) {
    std::vector<uint8_t> file = makeWav(2, 16, 44100, {11, 22, 33, 44});
    WavSound sound;
    ASSERT_TRUE(sound.load(file.data(), file.size())) << sound.error();
    // Overwriting the bytes before freeing them makes a sound that still pointed at them read
    // zeros rather than values that happen to survive.
    std::fill(file.begin(), file.end(), uint8_t{0});
    file.clear();
    file.shrink_to_fit();
    ASSERT_TRUE(sound.isLoaded());
    EXPECT_EQ(sound.frameCount(), 2u);
    EXPECT_EQ(*sound.samples(), (std::vector<int16_t>{11, 22, 33, 44}));
    EXPECT_TRUE(sound.error().empty());
}

TEST(WavSoundTest, AFailedLoadLeavesTheSoundEmpty) {
    std::vector<uint8_t> file = goodWav();
    WavSound sound;
    ASSERT_TRUE(sound.load(file.data(), file.size()));
    // The good load before this gives the sound something to lose: a failed load must drop the
    // earlier samples too, not just report the error.
    EXPECT_FALSE(sound.load(nullptr, 0));
    EXPECT_FALSE(sound.isLoaded());
    EXPECT_EQ(sound.samples(), nullptr);
    EXPECT_EQ(sound.error(), "no data");
}
