/*
 * Feeds generated MOD files to the music loader and the player, and checks what they accept,
 * refuse and give back. The loader tests hand raw bytes to ModMusic and look at its loaded state,
 * its bytes and its error text. The player tests create a ModPlayer from shared bytes and pull
 * frames out of it in blocks, mostly through playUntilEnd. Frames go into plain vectors, so the
 * length of a song is measured in frames, as rows times ticks, and not in elapsed time.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/AudioDriver.h"
#include "platform/ModMusic.h"
#include "platform/ModPlayer.h"
#include "platform/WavSound.h"
#include "support/SoundFixtures.h"
#include "support/SpoiledFiles.h"

using namespace platform;
using fixtures::makeMod;

namespace {

// At the default 125 BPM a tick is 20 ms: 882 frames at 44100 Hz.
constexpr int kTickFrames = kOutputRate / 50;

std::shared_ptr<const ModPlayer::Bytes> modBytes(const fixtures::ModShape& shape = {}) {
    return std::make_shared<const ModPlayer::Bytes>(makeMod(shape));
}

// Mixes until the player ends or the limit is reached; the frames it gave,
// and whether any of them was not silent.
struct Played {
    long frames = 0;
    bool audible = false;
};

// A player that has not ended can be passed in again and goes on from where it stopped, which the
// loop test relies on. The limit is what stops a looped song.
Played playUntilEnd(ModPlayer& player, bool loop, long limit) {
    Played played;
    std::vector<float> mix(2 * 1000);
    while (played.frames < limit && !player.hasEnded()) {
        // Cleared for each block, so a nonzero sample found below can only come from this call.
        std::fill(mix.begin(), mix.end(), 0.0f);
        // The last block is cut to fit the limit: 111132 frames are 111 full blocks and one of
        // 132.
        int block = static_cast<int>(std::min(1000L, limit - played.frames));
        played.frames += player.mix(mix.data(), block, 1.0f, 1.0f, loop);
        for (float value : mix) played.audible = played.audible || value != 0.0f;
    }
    return played;
}

}  // namespace

TEST(ModMusicTest, LoadsAModuleAndKeepsItsOwnCopy) {
    std::vector<uint8_t> file = makeMod();
    ModMusic music;
    ASSERT_TRUE(music.load(file.data(), file.size())) << music.error();
    EXPECT_TRUE(music.isLoaded());
    EXPECT_TRUE(music.error().empty());
    ASSERT_NE(music.bytes(), nullptr);
    EXPECT_EQ(*music.bytes(), file);
    // Equal content at another address shows a real copy, so the caller may free its buffer after
    // loading.
    EXPECT_NE(music.bytes()->data(), file.data());
}

TEST(ModMusicTest, RefusesWhatIsNotAWholeModule) {
    // Byte 950 holds the song length, the order table starts at 952 and the signature fills 1080
    // to 1083. A file of 1084 bytes is therefore a whole header with no pattern after it, and an
    // order of 3 calls for patterns 0 to 3.
    const std::vector<fixtures::SpoiledFile> cases = {
        {"no bytes", [](auto& f) { f.clear(); }, "no data"},
        {"shorter than the header", [](auto& f) { f.resize(1000); }, "too short"},
        {"no signature", [](auto& f) { f[1080] = 'X'; }, "no known signature"},
        {"a WAV file", [](auto& f) { f = fixtures::makeConstantWav(100, 2000); },
         "no known signature"},
        {"song length 0", [](auto& f) { f[950] = 0; }, "song length"},
        {"song length beyond the order table", [](auto& f) { f[950] = 200; }, "song length"},
        {"no pattern data", [](auto& f) { f.resize(1084); }, "pattern data cut short"},
        {"an order naming a pattern that is not there", [](auto& f) { f[953] = 3; },
         "pattern data cut short"},
        {"eight channels' worth of signature over four channels of patterns",
         [](auto& f) {
             // Twice the channels double the size of a pattern, from 1024 to 2048 bytes, so the
             // same file is now too short.
             f[1080] = '8';
             f[1081] = 'C';
             f[1082] = 'H';
             f[1083] = 'N';
         },
         "pattern data cut short"},
    };
    fixtures::expectEachRefused(makeMod(), cases, [](const auto& file, std::string& error) {
        ModMusic music;
        const bool loaded = music.load(file.data(), file.size());
        // A refused load must leave the object empty, not half filled.
        EXPECT_FALSE(music.isLoaded());
        EXPECT_EQ(music.bytes(), nullptr);
        error = music.error();
        return loaded;
    });
}

TEST(ModMusicTest, AModuleIsNoSoundEffect) {
    std::vector<uint8_t> file = makeMod();
    WavSound sound;
    EXPECT_FALSE(sound.load(file.data(), file.size()));
    EXPECT_FALSE(sound.isLoaded());
}

TEST(ModPlayerTest, PlayedOnceEndsAfterItsLastRow) {
    std::string error;
    auto player = ModPlayer::create(modBytes({.rows = 16, .speed = 6}), error);
    ASSERT_NE(player, nullptr) << error;
    Played played = playUntilEnd(*player, false, 10L * kOutputRate);
    EXPECT_TRUE(player->hasEnded());
    EXPECT_TRUE(played.audible);
    // 96 ticks of 882 frames make 84672; one tick of slack is allowed either way.
    EXPECT_NEAR(played.frames, 16 * 6 * kTickFrames, kTickFrames) << "16 rows of 6 ticks";
    EXPECT_EQ(player->position(), static_cast<uint32_t>(played.frames));
    float mix[2] = {0.0f, 0.0f};
    EXPECT_EQ(player->mix(mix, 1, 1.0f, 1.0f, false), 0) << "an ended player mixes nothing";
}

TEST(ModPlayerTest, LoopedStartsOverAtItsEnd) {
    std::string error;
    auto player = ModPlayer::create(modBytes({.rows = 4, .speed = 3}), error);
    ASSERT_NE(player, nullptr) << error;
    // Four rows of three ticks last 12 ticks; ten and a half times that and still going.
    Played played = playUntilEnd(*player, true, 126L * kTickFrames);
    EXPECT_FALSE(player->hasEnded());
    // Exact, because a looped player fills each block across the song's end.
    EXPECT_EQ(played.frames, 126L * kTickFrames);
    // Loop off again: it ends at the next end of the song, half a song later.
    Played rest = playUntilEnd(*player, false, 100L * kTickFrames);
    EXPECT_TRUE(player->hasEnded());
    // 126 ticks are ten songs of 12 and 6 ticks more, which leaves 6 to play.
    EXPECT_NEAR(rest.frames, 6L * kTickFrames, kTickFrames);
}

TEST(ModPlayerTest, SeekToTheStartPlaysTheWholeSongAgain) {
    std::string error;
    auto player = ModPlayer::create(modBytes({.rows = 16, .speed = 6}), error);
    ASSERT_NE(player, nullptr) << error;
    // 40 of the song's 96 ticks, so the seek happens midway and a full-length replay proves the
    // rewind.
    std::vector<float> mix(2 * 40 * kTickFrames);
    ASSERT_EQ(player->mix(mix.data(), 40 * kTickFrames, 1.0f, 1.0f, false), 40 * kTickFrames);
    player->seek(0);
    EXPECT_EQ(player->position(), 0u);
    Played played = playUntilEnd(*player, false, 10L * kOutputRate);
    EXPECT_NEAR(played.frames, 16 * 6 * kTickFrames, kTickFrames);
}

TEST(ModPlayerTest, RefusesBytesLibxmpCannotLoad) {
    std::string error;
    EXPECT_EQ(ModPlayer::create(nullptr, error), nullptr);
    EXPECT_EQ(error, "no data");
    // Long enough to get past the check for missing data, so the refusal comes from the library.
    auto garbage = std::make_shared<const ModPlayer::Bytes>(3000, uint8_t{0x5a});
    EXPECT_EQ(ModPlayer::create(garbage, error), nullptr);
    EXPECT_NE(error.find("libxmp"), std::string::npos) << error;
}
