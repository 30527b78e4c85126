/*
 * Drives players through an audio output whose samples the tests pull by hand, so a sound advances
 * by exactly the frames rendered. A player made from generated data is started, stopped or closed,
 * and the outcome is read from its own state, from the table that names the player on each mixer
 * channel, and from the rendered samples. The sound system is static and shared by the players, so
 * an output must be installed before the first use and the system closed before the former output
 * returns. Retries of a failed start-up follow a manual clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/media/DPlayer.h"
#include "kvt/media/DPlayerArray.h"
#include "platform/FailingAudioDriver.h"
#include "platform/ManualAudioDriver.h"
#include "support/ManualClock.h"
#include "support/SoundFixtures.h"
#include "support/TestHelpers.h"

using namespace kvt::lang;
using namespace kvt::microedition::media;
using testsupport::thrownCode;
namespace Code = kvt::lang::ExceptionCode;

namespace {

// Music channels come first in the table, 0 to 15, and effects follow at 16 to 47. The range
// checks below rest on that order.
constexpr int kMusicChannels = 16;
constexpr int kEffectChannels = 32;

// A manual output that refuses to open until the test allows it.
class LateAudioDriver : public platform::ManualAudioDriver {
public:
    bool open(const platform::AudioRequest& request, platform::AudioSource* source) override {
        // Counted before the answer is known, so refused attempts show up too. While opening is
        // not allowed, the base class is not called and stays closed.
        ++opens;
        return allowed && ManualAudioDriver::open(request, source);
    }
    bool allowed = false;
    int opens = 0;
};

kvt::io::DInputStreamPtr streamOf(const std::vector<uint8_t>& bytes) {
    return dnew<kvt::io::DByteArrayInputStream>(testsupport::arrayOf(bytes));
}

// A sound of `frames` frames at a constant level, so that what sounds shows in the output.
DPlayerPtr wavPlayer(int frames, int level = 8000) {
    // One output frame advances such a sound by one frame, so the 44100 frames used in many tests
    // outlast what they render, while 100 frames end within a single render.
    return DPlayer::createPlayer(streamOf(fixtures::makeConstantWav(level, frames)),
                                 u"audio/x-wav");
}

// Music of 64 rows at speed 6: about 7.7 s.
DPlayerPtr modPlayer(int speed = 6) {
    fixtures::ModShape shape;
    shape.rows = 64;
    // Another speed also gives other bytes, which is how a test gets music with different data.
    shape.speed = speed;
    shape.everyChannel = true;
    return DPlayer::createPlayer(streamOf(fixtures::makeMod(shape)), u"audio/mod");
}

// The channel at which the table names the player, or -1.
int channelOf(const DPlayerPtr& player) {
    DPlayerArrayPtr table = DPlayer::channelPlayers();
    // A missing table, a null player and a player without a channel all give -1. A test that must
    // tell them apart checks channelPlayers() itself.
    if (table.isNull() || player.isNull()) return -1;
    for (int32_t i = 0; i < table->length(); ++i) {
        // Compares object identity, so a clone counts as a different player from the one it was
        // started from.
        if (table->at(i).ptr() == player.ptr()) return i;
    }
    return -1;
}

// Every test starts with the manual output installed and no sound system, and
// closes the sound system at its end (which frees the players the table holds).
class DPlayerTest : public testing::Test {
protected:
    void SetUp() override { previous_ = platform::installAudioDriver(&manual); }
    void TearDown() override {
        // The speaker closes while the test's driver is still installed and alive; the drivers are
        // members of the fixture and are destroyed after this.
        DPlayer::closeSpeaker();
        platform::installAudioDriver(previous_);
    }

    std::vector<int16_t> render(int frames) {
        // Two samples per frame, left then right. The buffer starts at -1, not 0, so samples that
        // the output failed to write can't pass for silence.
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2, int16_t{-1});
        EXPECT_TRUE(manual.render(out.data(), frames)) << "the output is open";
        return out;
    }

    static bool silent(const std::vector<int16_t>& out) {
        return std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; });
    }

    // True when every left (or right) sample is 0.
    static bool sideSilent(const std::vector<int16_t>& out, size_t side) {
        // Side 0 walks the left samples at 0, 2, 4 and side 1 the right ones at 1, 3, 5.
        for (size_t i = side; i < out.size(); i += 2) {
            if (out[i] != 0) return false;
        }
        return true;
    }

    testing_support::ManualClock clock{10000};
    platform::ManualAudioDriver manual;
    platform::FailingAudioDriver failing;
    LateAudioDriver late;

private:
    // The driver found at set-up, put back at the end so that other tests meet the same
    // installation.
    platform::AudioDriver* previous_ = nullptr;
};

}  // namespace

TEST_F(DPlayerTest, StartUpOpensTheConfiguredOutputWithAChannelTableAndHalfVolumes) {
    DPlayer::initSound();
    ASSERT_TRUE(manual.isOpen());
    EXPECT_EQ(manual.request().frequency, 44100);
    EXPECT_EQ(manual.request().bits, 16);
    EXPECT_TRUE(manual.request().stereo);
    EXPECT_EQ(manual.request().musicChannels, kMusicChannels);
    EXPECT_EQ(manual.request().effectChannels, kEffectChannels);
    ASSERT_NE(DPlayer::channelPlayers(), nullptr);
    // 16 music and 32 effect channels make a table of 48 entries.
    EXPECT_EQ(DPlayer::channelPlayers()->length(), kMusicChannels + kEffectChannels);
    // The volume scale ends at 64, so 32 is half.
    EXPECT_EQ(DPlayer::getSfxVolume(), 32);
    EXPECT_EQ(DPlayer::getMusicVolume(), 32);
}

TEST_F(DPlayerTest, CreatePlayerChoosesByTheExactContentType) {
    struct Case {
        const char16_t* type;
        const char16_t* made;  // the player's content type, null for no player
    };
    const Case cases[] = {
        {u"audio/x-wav", u"audio/x-wav"}, {u"audio/mod", u"audio/mod"}, {u"audio/X-WAV", nullptr},
        {u"audio/x-wav ", nullptr},       {u"audio/midi", nullptr},     {u"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(DString(c.type).toUtf8()));
        // Three bytes that are no sound are enough here: creation looks at the type and leaves the
        // data to be judged when the player loads.
        DPlayerPtr player = DPlayer::createPlayer(streamOf({1, 2, 3}), c.type);
        if (c.made == nullptr) {
            EXPECT_EQ(player, nullptr);
        } else {
            ASSERT_NE(player, nullptr);
            EXPECT_TRUE(player->getContentType().equalsLiteral(c.made));
            EXPECT_EQ(player->getState(), DPlayer::UNREALIZED);
        }
    }
    EXPECT_EQ(thrownCode([] { DPlayer::createPlayer(nullptr, u"audio/x-wav"); }),
              Code::IllegalArgumentException);
    // A null type is an error, whereas the empty type in the table above is merely unknown and
    // gives a null player.
    EXPECT_EQ(thrownCode([] { DPlayer::createPlayer(streamOf({1}), nullptr); }),
              Code::MediaException);
}

TEST_F(DPlayerTest, DataTheMixerRefusesFailsToLoadAndKeepsThePlayerUnrealized) {
    const char16_t* types[] = {u"audio/x-wav", u"audio/mod"};
    for (const char16_t* type : types) {
        SCOPED_TRACE(std::string(DString(type).toUtf8()));
        // Covers no data at all and 64 bytes without a valid header, since both must end in the
        // same exception.
        for (const std::vector<uint8_t>& bytes :
             {std::vector<uint8_t>{}, std::vector<uint8_t>(64, 7)}) {
            DPlayerPtr player = DPlayer::createPlayer(streamOf(bytes), type);
            EXPECT_EQ(thrownCode([&] { player->realize(); }), Code::MediaException);
            EXPECT_EQ(player->getState(), DPlayer::UNREALIZED);
            // Starting loads the data first, so it meets the same refusal. The failed realize
            // before it must not have left the player looking loaded.
            EXPECT_EQ(thrownCode([&] { player->start(); }), Code::MediaException);
        }
    }
}

TEST_F(DPlayerTest, StartingTwiceGivesTwoChannelsOnOneSourceAndStopSameSourceStopsBoth) {
    struct Case {
        const char* name;
        bool music;
    };
    for (const Case& c : {Case{"effects", false}, Case{"music", true}}) {
        SCOPED_TRACE(c.name);
        DPlayerPtr player = c.music ? modPlayer() : wavPlayer(44100);
        // For effects this is byte for byte the same sound, but from a separate stream. It must
        // play on below, so "same source" means shared loaded data, not equal content.
        DPlayerPtr otherData = c.music ? modPlayer(5) : wavPlayer(44100);
        DPlayerPtr first = player->start();
        DPlayerPtr second = player->start();
        ASSERT_EQ(first, player) << "a player that is not sounding starts itself";
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, player) << "a sounding player starts a clone";
        ASSERT_EQ(otherData->start(), otherData);

        int a = channelOf(first);
        int b = channelOf(second);
        EXPECT_NE(a, b);
        // Music must land in 0 to 15 and effects in 16 to 47, for the clone as well as for the
        // original.
        for (int channel : {a, b}) {
            EXPECT_GE(channel, c.music ? 0 : kMusicChannels);
            EXPECT_LT(channel, c.music ? kMusicChannels : kMusicChannels + kEffectChannels);
        }
        EXPECT_TRUE(first->isPlaying());
        EXPECT_TRUE(second->isPlaying());

        // Called with the clone on purpose: the original is found through the data they share.
        // Unlike stop(), which keeps a channel for resuming, this gives the channels back.
        DPlayer::stopSameSource(second);
        EXPECT_FALSE(first->isPlaying());
        EXPECT_FALSE(second->isPlaying());
        EXPECT_EQ(channelOf(first), -1) << "the channels are freed in the table";
        EXPECT_EQ(channelOf(second), -1);
        EXPECT_EQ(first->getState(), DPlayer::PREFETCHED);
        EXPECT_TRUE(otherData->isPlaying()) << "a player with other data plays on";
        // The other player has to be stopped as well, or the next render would not be silent and
        // the second case would begin with a sound still playing.
        DPlayer::stopSameSource(otherData);
        EXPECT_TRUE(silent(render(64))) << "nothing sounds any more";
    }
}

TEST_F(DPlayerTest, AnEndedSoundRestartsOnAFreshChannelNotAsAClone) {
    DPlayerPtr player = wavPlayer(100);
    ASSERT_EQ(player->start(), player);
    // Renders 200 frames of a 100-frame sound, so its end is well past.
    render(200);
    // Must be asked before the table is checked, because this call is what notices the end and
    // clears the entry.
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->getState(), DPlayer::PREFETCHED);
    EXPECT_EQ(channelOf(player), -1) << "isPlaying frees the ended channel";

    player->stop();
    EXPECT_EQ(player->getState(), DPlayer::PREFETCHED) << "stop after the end changes nothing";

    EXPECT_EQ(player->start(), player);
    EXPECT_GE(channelOf(player), kMusicChannels);
    EXPECT_FALSE(silent(render(50)));
}

TEST_F(DPlayerTest, WithEveryEffectChannelBusyStartGivesNullAndCanStartLater) {
    DPlayerPtr player = wavPlayer(44100);
    std::vector<DPlayerPtr> sounding;
    // The first round starts the player itself and the other 31 start clones, which fills channels
    // 16 to 47.
    for (int i = 0; i < kEffectChannels; ++i) {
        sounding.push_back(player->start());
        ASSERT_NE(sounding.back(), nullptr) << "start " << i;
    }
    EXPECT_EQ(player->start(), nullptr) << "the clone finds no channel";

    DPlayerPtr waiting = wavPlayer(44100);
    EXPECT_EQ(waiting->start(), nullptr);
    // The failed start has still loaded the data, so the player is ready for another try and holds
    // neither a channel nor a position.
    EXPECT_EQ(waiting->getState(), DPlayer::PREFETCHED);
    EXPECT_EQ(channelOf(waiting), -1);
    EXPECT_EQ(waiting->getMediaTime(), -1);

    // Reaches the player and its 31 clones together and so empties the effect channels.
    DPlayer::stopSameSource(player);
    EXPECT_EQ(waiting->start(), waiting);
    EXPECT_TRUE(waiting->isPlaying());
}

TEST_F(DPlayerTest, StopThenStartResumesAtThePosition) {
    DPlayerPtr player = wavPlayer(44100);
    ASSERT_EQ(player->start(), player);
    render(1000);
    EXPECT_EQ(player->getMediaTime(), 1000);
    int channel = channelOf(player);

    player->stop();
    EXPECT_EQ(player->getState(), DPlayer::PREFETCHED);
    EXPECT_FALSE(player->isPlaying());
    // The position can't be read while stopped, but it isn't lost: the channel holds it, and 1000
    // shows again after the restart.
    EXPECT_EQ(player->getMediaTime(), -1);
    EXPECT_EQ(channelOf(player), channel) << "a stopped player keeps its channel";
    // These 500 frames must not count: the sound resumes at 1000, and 100 more frames bring it to
    // 1100, not 1600.
    EXPECT_TRUE(silent(render(500)));

    EXPECT_EQ(player->start(), player) << "not a clone";
    EXPECT_EQ(channelOf(player), channel);
    EXPECT_EQ(player->getMediaTime(), 1000);
    render(100);
    EXPECT_EQ(player->getMediaTime(), 1100);
}

TEST_F(DPlayerTest, AHeldChannelIsUsedOnlyWhileTheTableNamesThePlayer) {
    DPlayerPtr player = wavPlayer(44100);
    DPlayerPtr taker = wavPlayer(44100);
    // The player stops on its channel, the mixer frees every channel, and the
    // next sound takes the player's.
    auto stopAndLoseTheChannel = [&]() {
        // Clears what the previous round left, so that each use of the lambda begins with neither
        // player on a channel.
        DPlayer::stopSameSource(player);
        DPlayer::stopSameSource(taker);
        EXPECT_EQ(player->start(), player);
        int channel = channelOf(player);
        player->stop();
        // Frees the channel behind the player's back: the player was stopped and expects to resume
        // there, but the next start may take the channel.
        DPlayer::stopAll();
        EXPECT_EQ(taker->start(), taker);
        EXPECT_EQ(channelOf(taker), channel) << "the lowest free channel goes to the next sound";
        return channel;
    };

    int channel = stopAndLoseTheChannel();
    // Having lost its channel, the player starts itself on another one. It was not sounding, so no
    // clone is made.
    EXPECT_EQ(player->start(), player);
    EXPECT_NE(channelOf(player), channel) << "not resumed on the other player's channel";
    EXPECT_GE(channelOf(player), kMusicChannels);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(taker->isPlaying());

    channel = stopAndLoseTheChannel();
    // The rewind is accepted with 0 although the channel is gone. It must not act on the old
    // channel number, where the taker is now sounding.
    EXPECT_EQ(player->setMediaTime(0), 0);
    EXPECT_TRUE(taker->isPlaying()) << "a channel that is not ours is not stopped";
    EXPECT_EQ(channelOf(taker), channel);

    channel = stopAndLoseTheChannel();
    // Both values differ from the taker's 32 and 0, so a setting that reached the wrong channel
    // would show in the checks below.
    player->setVolume(0);
    player->setPan(-128);
    EXPECT_EQ(taker->getVolume(), 32) << "nor set";
    EXPECT_EQ(taker->getPan(), 0);

    // A paused channel that the mixer freed and nobody took: the sound starts anew.
    DPlayer::stopSameSource(taker);
    ASSERT_EQ(player->start(), player);
    player->stop();
    DPlayer::stopAll();
    EXPECT_EQ(player->start(), player);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FALSE(silent(render(64)));
}

TEST_F(DPlayerTest, PanIsClampedAndPutsTheSoundInOneEar) {
    struct Case {
        int32_t pan;
        // Out-of-range pans are pulled to the nearest end, so -500 reads back as -128 and 500 as
        // 127.
        int32_t read;  // getPan afterwards
        bool leftSilent;
        bool rightSilent;
    };
    const Case cases[] = {
        {-500, -128, false, true}, {-128, -128, false, true}, {0, 0, false, false},
        {127, 127, true, false},   {500, 127, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        DPlayerPtr player = wavPlayer(44100);
        ASSERT_EQ(player->start(), player);
        player->setPan(c.pan);
        EXPECT_EQ(player->getPan(), c.read);
        std::vector<int16_t> out = render(32);
        EXPECT_EQ(sideSilent(out, 0), c.leftSilent);
        EXPECT_EQ(sideSilent(out, 1), c.rightSilent);
        // Ends the sound before the next case, since a leftover one in the centre would be heard
        // in the ear that must be silent.
        DPlayer::stopSameSource(player);
    }

    DPlayerPtr idle = wavPlayer(100);
    // The value is dropped, not kept for a later start, so it reads back as 0.
    idle->setPan(100);
    EXPECT_EQ(idle->getPan(), 0) << "no channel, no pan";

    DPlayerPtr music = modPlayer();
    ASSERT_EQ(music->start(), music);
    music->setPan(-100);
    EXPECT_EQ(music->getPan(), 0) << "music has no pan";
}

TEST_F(DPlayerTest, SetMediaTimeTakesOnlyTheStartAndRewindsOrFreesTheChannel) {
    enum Setup { Idle, Sounding, Stopped };
    struct Case {
        const char* name;
        bool music;
        Setup setup;
        int32_t time;
        int64_t result;
        // 1000 means the request was refused and the position reached by render(1000) survived; 0
        // means the sound was rewound.
        int64_t mediaTime;  // after the call; for a stopped player, after starting again
    };
    const Case cases[] = {
        {"sounding sound, 0", false, Sounding, 0, 0, 0},
        {"sounding sound, 5", false, Sounding, 5, -1, 1000},
        {"sounding sound, -1", false, Sounding, -1, -1, 1000},
        {"sounding music, -1", true, Sounding, -1, 0, 0},
        {"sounding music, 0", true, Sounding, 0, 0, 0},
        {"sounding music, 5", true, Sounding, 5, -1, 1000},
        {"stopped sound, 0", false, Stopped, 0, 0, 0},
        {"stopped music, -3", true, Stopped, -3, 0, 0},
        {"stopped sound, 5", false, Stopped, 5, -1, 1000},
        {"idle sound, 0", false, Idle, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DPlayerPtr player = c.music ? modPlayer() : wavPlayer(44100);
        // Loads the idle case too, so its -1 comes from having no channel and not from missing
        // data.
        player->prefetch();
        if (c.setup != Idle) {
            ASSERT_EQ(player->start(), player);
            render(1000);
        }
        if (c.setup == Stopped) player->stop();
        int channel = channelOf(player);

        // Music takes zero and negative times as the start, while an effect takes exactly 0: -1
        // rewinds music but is refused for a sound.
        EXPECT_EQ(player->setMediaTime(c.time), c.result);
        if (c.setup == Stopped) {
            // Works in both directions: a stopped sound given 0 loses its channel and restarts at
            // 0, while one given 5 keeps its channel and resumes at 1000.
            EXPECT_EQ(channelOf(player) == -1, c.result == 0)
                << "an accepted time frees the channel";
            EXPECT_EQ(player->getState(), DPlayer::PREFETCHED);
            ASSERT_EQ(player->start(), player);
        } else if (c.setup == Sounding) {
            EXPECT_TRUE(player->isPlaying());
            EXPECT_EQ(channelOf(player), channel);
        }
        EXPECT_EQ(player->getMediaTime(), c.mediaTime);
        DPlayer::stopSameSource(player);
    }
}

TEST_F(DPlayerTest, LoopCountIsOneOrEndlessAndReachesASoundingChannelAtOnce) {
    DPlayerPtr player = wavPlayer(100);
    // The accepted counts used below are 1 and -1, endless; the values next to them must be
    // refused.
    for (int32_t count : {0, 2, -2}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(thrownCode([&] { player->setLoopCount(count); }), Code::IllegalArgumentException);
    }
    ASSERT_EQ(player->start(), player);
    player->setLoopCount(-1);
    // Ten times the length of the sound, so it can still be playing only if it repeats.
    render(1000);
    EXPECT_TRUE(player->isPlaying()) << "the channel repeats";
    player->setLoopCount(1);
    // Two lengths of the sound, enough to finish the pass under way and one more.
    render(200);
    EXPECT_FALSE(player->isPlaying()) << "played once more to its end";

    // Set while the player has no channel, so the count has to be kept in the player until the
    // next start.
    player->setLoopCount(-1);
    ASSERT_EQ(player->start(), player);
    DPlayerPtr clone = player->start();
    ASSERT_NE(clone, nullptr);
    // Without the inherited count the clone would have ended after its first 100 frames.
    render(1000);
    EXPECT_TRUE(clone->isPlaying()) << "a clone takes the loop count of its player";
}

TEST_F(DPlayerTest, VolumeIsTheChannelsScaledByTheMasterVolume) {
    DPlayerPtr player = wavPlayer(44100);
    EXPECT_EQ(player->getVolume(), -1) << "no channel";
    ASSERT_EQ(player->start(), player);
    // The channel starts at 64 and the master volume at 32, so the reading is 64 * 32 / 64 = 32.
    EXPECT_EQ(player->getVolume(), 32);
    player->setVolume(32);
    // The value set is the channel's own, and the reading is scaled: 32 * 32 / 64 = 16. Raising
    // the master volume to 64 then makes it 32 without touching the channel.
    EXPECT_EQ(player->getVolume(), 16);
    DPlayer::setSfxVolume(64);
    EXPECT_EQ(player->getVolume(), 32);
    DPlayer::setSfxVolume(100);
    EXPECT_EQ(DPlayer::getSfxVolume(), 64) << "the mixer takes a volume outside 0..64 as 64";
    player->stop();
    EXPECT_EQ(player->getVolume(), 32) << "a stopped player still holds its channel";
}

TEST_F(DPlayerTest, AClosedPlayerThrowsWhileItsSoundPlaysOn) {
    DPlayerPtr player = wavPlayer(44100);
    ASSERT_EQ(player->start(), player);
    player->close();
    EXPECT_EQ(player->getState(), DPlayer::CLOSED);
    EXPECT_EQ(thrownCode([&] { player->start(); }), Code::IllegalStateException);
    EXPECT_EQ(thrownCode([&] { player->realize(); }), Code::IllegalStateException);
    EXPECT_EQ(thrownCode([&] { player->prefetch(); }), Code::IllegalStateException);
    EXPECT_FALSE(silent(render(64))) << "close does not stop the sound";
    // A closed player no longer leads to its sounding channel, so this has no effect on it.
    // stopAll() works on the channels and does reach it.
    DPlayer::stopSameSource(player);
    EXPECT_FALSE(silent(render(64))) << "nor does stopping the players of its data";
    DPlayer::stopAll();
    EXPECT_TRUE(silent(render(64)));
}

TEST_F(DPlayerTest, TheHostPausesAndResumesTheWholeOutput) {
    DPlayerPtr player = wavPlayer(44100);
    ASSERT_EQ(player->start(), player);
    DPlayer::pauseSpeaker();
    // Silence alone doesn't mean the end of a sound, which is why isPlaying must stay true here
    // and the channel must stay taken.
    EXPECT_TRUE(silent(render(64)));
    EXPECT_TRUE(player->isPlaying()) << "a sound paused with the whole output still plays";
    DPlayer::resumeSpeaker();
    EXPECT_FALSE(silent(render(64)));
}

TEST_F(DPlayerTest, APlayerOutlivingTheSoundSystemLetsItsChannelGo) {
    DPlayerPtr kept = wavPlayer(44100);
    ASSERT_EQ(kept->start(), kept);
    DPlayerPtr clone = kept->start();
    ASSERT_NE(clone, nullptr);
    clone = nullptr;  // only the table holds it now; closing frees it
    DPlayer::closeSpeaker();
    EXPECT_EQ(DPlayer::channelPlayers(), nullptr);
    // Closing the system doesn't update players held elsewhere. The state stays STARTED until
    // isPlaying finds the channel gone and moves it to PREFETCHED.
    EXPECT_EQ(kept->getState(), DPlayer::STARTED);
    EXPECT_FALSE(kept->isPlaying());
    EXPECT_EQ(kept->getState(), DPlayer::PREFETCHED);
    EXPECT_EQ(kept->getVolume(), -1);
    // The destructor runs with no table left, so it must cope without one.
    kept = nullptr;  // destroyed after the table went
}

TEST_F(DPlayerTest, WithoutADeviceThereIsNoTableAndThePlayersStillLoad) {
    platform::installAudioDriver(&failing);
    DPlayerPtr player = wavPlayer(100);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(DPlayer::channelPlayers(), nullptr);
    // Creating the player already triggered the start-up, and asking for the table right after
    // must not cause a second attempt.
    ASSERT_EQ(failing.requests().size(), 1u)
        << "the fallback frequencies (-1) are refused before the device";
    const platform::AudioRequest& request = failing.requests()[0];
    EXPECT_EQ(request.frequency, 44100);
    EXPECT_EQ(request.bits, 16);
    EXPECT_TRUE(request.stereo);
    EXPECT_EQ(request.musicChannels, kMusicChannels);
    EXPECT_EQ(request.effectChannels, kEffectChannels);

    // With no table there is nothing to search, and the call must simply return.
    DPlayer::stopSameSource(player);
    player->prefetch();
    EXPECT_EQ(player->getState(), DPlayer::PREFETCHED) << "the data loads without a device";
    // The start fails by returning null, not by throwing, and leaves the loaded state as it was.
    EXPECT_EQ(player->start(), nullptr);
    EXPECT_EQ(player->getState(), DPlayer::PREFETCHED);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(DPlayerTest, AFailedStartUpIsRetriedOnTheSameSpeakerAtMostOnceEveryFewSeconds) {
    platform::installAudioDriver(&failing);
    DPlayer::initSound();
    ASSERT_EQ(failing.requests().size(), 1u);
    DPlayerPtr player = wavPlayer(100);
    // Fifteen calls that could each look for a device, all within the wait, must add no request.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(player->start(), nullptr);
        player->getVolume();
        player->isPlaying();
    }
    EXPECT_EQ(failing.requests().size(), 1u) << "no retry before the wait is over";
    // Stops one millisecond short of the wait, so that the next step of 1 pins down the exact
    // moment of the retry.
    clock.advance(DPlayer::kStartRetryMillis - 1);
    EXPECT_EQ(player->start(), nullptr);
    EXPECT_EQ(failing.requests().size(), 1u);
    clock.advance(1);
    EXPECT_EQ(player->start(), nullptr);
    EXPECT_EQ(failing.requests().size(), 2u) << "one retry once the wait is over";
    // The failed retry began a new wait, and that wait is shared: a different player can't cause
    // another attempt either.
    EXPECT_EQ(wavPlayer(100)->start(), nullptr);
    EXPECT_EQ(failing.requests().size(), 2u);
}

TEST_F(DPlayerTest, ALateStartKeepsTheVolumesTheGameSet) {
    platform::installAudioDriver(&late);
    DPlayer::initSound();
    EXPECT_EQ(late.opens, 1);
    EXPECT_EQ(DPlayer::channelPlayers(), nullptr);
    // Set while no output is open. Both values differ from the default 32, so a start-up that
    // reset the volumes would be caught.
    DPlayer::setSfxVolume(30);
    DPlayer::setMusicVolume(20);

    late.allowed = true;
    clock.advance(DPlayer::kStartRetryMillis);
    // No explicit initSound() is needed: creating a player after the wait makes the second
    // attempt, which now succeeds.
    DPlayerPtr player = wavPlayer(44100);
    ASSERT_NE(DPlayer::channelPlayers(), nullptr) << "the retry opened the output";
    EXPECT_EQ(late.opens, 2);
    EXPECT_EQ(DPlayer::getSfxVolume(), 30);
    EXPECT_EQ(DPlayer::getMusicVolume(), 20);
    EXPECT_EQ(player->start(), player);
}
