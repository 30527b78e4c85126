/*
 * Exercises SoundManager from choosing a file to playing, evicting and releasing it. Sounds come
 * from MemoryResources, the output driver yields samples when a test calls render, and a manual
 * clock gives the times by which eviction ranks the sounds. The tests judge by loadedBytes, by the
 * list of opened files and by the state of the players they get back. Several sound sizes are
 * chosen against the lazy budget of 512000 bytes, so changing a frame count can change what a test
 * proves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gamelib/SoundManager.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DintArray.h"
#include "kvt/media/DPlayer.h"
#include "platform/ManualAudioDriver.h"
#include "support/ManualClock.h"
#include "support/MemoryResources.h"
#include "support/SoundFixtures.h"
#include "support/TestHelpers.h"

using namespace kvt::lang;
using gamelib::SoundManager;
using gamelib::SoundManagerPtr;
using kvt::microedition::media::DPlayer;
using kvt::microedition::media::DPlayerPtr;
using testsupport::thrownCode;
namespace Code = kvt::lang::ExceptionCode;

namespace {

// A WAV file of 16-bit mono frames: 44 bytes of header and 2 a frame.
std::string wavFile(int frames) {
    std::vector<uint8_t> bytes = fixtures::makeConstantWav(8000, frames);
    return std::string(bytes.begin(), bytes.end());
}

// loadedBytes counts whole files, header included, so expected totals are built from this: 100
// frames give 44 + 200 = 244.
constexpr int64_t wavSize(int frames) { return 44 + 2 * static_cast<int64_t>(frames); }

std::string modFile() {
    std::vector<uint8_t> bytes = fixtures::makeMod();
    return std::string(bytes.begin(), bytes.end());
}

DintArrayPtr intsOf(const std::vector<int32_t>& values) {
    auto array = dnew<DintArray>(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) array->at(static_cast<int32_t>(i)) = values[i];
    return array;
}

// Names as the game gives them ("snd/x"); nullptr leaves a slot without a name.
DStringArrayPtr namesOf(const std::vector<const char*>& names) {
    auto array = dnew<DStringArray>(static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        // Slots skipped here stay null, and that is what init meets for a sound without a name.
        if (names[i] != nullptr) array->set(static_cast<int32_t>(i), DString::fromUtf8(names[i]));
    }
    return array;
}

// Sounds served from memory over the manual output, on a clock that moves only
// when told; the sound system is closed at the end of every test.
class SoundManagerTest : public testing::Test {
protected:
    // installAudioDriver returns the driver it replaces, kept so that TearDown can put it back.
    void SetUp() override { previous_ = platform::installAudioDriver(&output); }
    void TearDown() override {
        // The speaker has to close while output is still the installed driver, so this comes
        // before the previous one returns.
        DPlayer::closeSpeaker();
        platform::installAudioDriver(previous_);
    }

    SoundManagerPtr managerOf(const std::vector<const char*>& names, bool lazy) {
        auto manager = dnew<SoundManager>();
        // Each sound gets group 0 in both tables; tests made with this helper stop their sounds
        // through -1, which means all of them.
        std::vector<int32_t> groups(names.size(), 0);
        manager->init(namesOf(names), intsOf(groups), intsOf(groups), 1, lazy);
        return manager;
    }

    std::vector<int16_t> render(int frames) {
        // Two samples a frame. The buffer starts at -1, so silence is found only if the driver
        // really wrote zeros.
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2, int16_t{-1});
        EXPECT_TRUE(output.render(out.data(), frames));
        return out;
    }

    static bool silent(const std::vector<int16_t>& out) {
        return std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; });
    }

    size_t timesOpened(const std::string& name) const {
        return static_cast<size_t>(
            std::count(resources.opened.begin(), resources.opened.end(), name));
    }

    testing_support::ManualClock clock{1000};
    platform::ManualAudioDriver output;
    testsupport::MemoryResources resources;

private:
    platform::AudioDriver* previous_ = nullptr;
};

}  // namespace

TEST_F(SoundManagerTest, AWavFileIsPreferredToAModFile) {
    resources.files["snd/both.wav"] = wavFile(1000);
    resources.files["snd/both.mod"] = modFile();
    resources.files["snd/music.mod"] = modFile();
    struct Case {
        const char* name;
        const char* file;      // what findSoundFile gives, null for none
        const char16_t* type;  // the content type of the player that plays, null for none
    };
    const Case cases[] = {
        {"snd/both", "snd/both.wav", u"audio/x-wav"},
        {"snd/music", "snd/music.mod", u"audio/mod"},
        {"snd/none", nullptr, nullptr},
    };
    // The names stand in the order of the cases, so one index serves both.
    SoundManagerPtr manager = managerOf({"snd/both", "snd/music", "snd/none"}, false);
    for (int32_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        DStringPtr file = SoundManager::findSoundFile(DString::fromUtf8(c.name));
        if (c.file == nullptr) {
            EXPECT_EQ(file, nullptr);
        } else {
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->toUtf8(), c.file);
        }
        // Playing goes by slot number and has to end at the file that findSoundFile chose, which
        // the content type shows. A slot with no file gives null, not an error.
        DPlayerPtr played = manager->playOnce(i, 0);
        if (c.type == nullptr) {
            EXPECT_EQ(played, nullptr);
        } else {
            ASSERT_NE(played, nullptr);
            EXPECT_TRUE(played->getContentType().equalsLiteral(c.type));
            EXPECT_TRUE(manager->isPlaying(i));
        }
    }
}

TEST_F(SoundManagerTest, WithoutLazyEveryPlayerIsMadeAtInit) {
    resources.files["snd/a.wav"] = wavFile(100);
    resources.files["snd/b.mod"] = modFile();
    SoundManagerPtr manager = managerOf({"snd/a", "snd/b"}, false);
    // Both files are counted before anything has been played: 244 bytes for the WAV and the whole
    // size of the MOD.
    EXPECT_EQ(manager->loadedBytes(), wavSize(100) + static_cast<int64_t>(modFile().size()));
    EXPECT_TRUE(manager->enabled);
    size_t opened = resources.opened.size();
    EXPECT_NE(manager->playOnce(0, 0), nullptr);
    EXPECT_EQ(resources.opened.size(), opened) << "playing opens nothing more";
}

TEST_F(SoundManagerTest, LazyPlayersAreMadeOnFirstPlayWithinTheBudget) {
    resources.files["snd/a.wav"] = wavFile(100);
    SoundManagerPtr manager = managerOf({"snd/a"}, true);
    EXPECT_EQ(manager->loadedBytes(), 0);
    // Init may already have opened the file while looking for it, so only the increase counts.
    size_t opened = timesOpened("snd/a.wav");
    EXPECT_NE(manager->playOnce(0, 0), nullptr) << "the lazy budget is 512000 bytes, not 0";
    EXPECT_EQ(timesOpened("snd/a.wav"), opened + 1) << "the player is made on first play";
    EXPECT_EQ(manager->loadedBytes(), wavSize(100));
}

TEST_F(SoundManagerTest, EvictionTakesTheLeastRecentlyUsedAndOfEqualUseTheLarger) {
    // The files are 244, 444, 644 and 844 bytes long, all different, so each size returned below
    // tells which sound went.
    const int frames[] = {100, 200, 300, 400};
    const char* names[] = {"snd/s0", "snd/s1", "snd/s2", "snd/s3"};
    for (int i = 0; i < 4; ++i)
        resources.files[std::string(names[i]) + ".wav"] = wavFile(frames[i]);
    SoundManagerPtr manager = managerOf({names[0], names[1], names[2], names[3]}, true);
    // s0 and s3 are made but never played; s2 is played before s1.
    ASSERT_TRUE(manager->loadPlayer(0));
    // loadPlayer makes a player without counting as a use, so s0 and s3 tie and their size
    // decides. s3 goes first although it was made second.
    ASSERT_TRUE(manager->loadPlayer(3));
    // Time moves on between the plays because eviction follows when each sound was last played.
    clock.set(20000);
    ASSERT_NE(manager->playOnce(2, 0), nullptr);
    clock.set(30000);
    ASSERT_NE(manager->playOnce(1, 0), nullptr);

    // While s1 and s2 play, only the never-played ones can go: the larger first.
    const int64_t whilePlaying[] = {wavSize(400), wavSize(100), 0};
    // Each call asks for a single byte and drops one sound, returning its size: 844 for s3, 244
    // for s0, then 0, since the two that play are held back.
    for (int64_t expected : whilePlaying) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(manager->evictLeastRecentlyUsed(1), expected);
    }
    // Once stopped, the other two can go as well, the longer unused first: 644 for s2, then 444
    // for s1.
    manager->stop(-1, false);
    const int64_t stopped[] = {wavSize(300), wavSize(200), 0};
    for (int64_t expected : stopped) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(manager->evictLeastRecentlyUsed(1), expected);
    }
    EXPECT_EQ(manager->loadedBytes(), 0);
}

TEST_F(SoundManagerTest, PlayMakesRoomByDroppingANeverPlayedSoundFirst) {
    resources.files["snd/big.wav"] = wavFile(200000);   // 400044 bytes, never played
    resources.files["snd/small.wav"] = wavFile(30000);  // 60044 bytes, played
    resources.files["snd/next.wav"] = wavFile(100000);  // 200044 bytes
    SoundManagerPtr manager = managerOf({"snd/big", "snd/small", "snd/next"}, true);
    // With big and small made, 400044 + 60044 = 460088 bytes are in use, and next would raise that
    // to 660132, over 512000. Dropping big brings the total to 260088; dropping small instead
    // would leave 600088, still too much.
    ASSERT_TRUE(manager->loadPlayer(0));
    clock.set(5000);
    ASSERT_NE(manager->playOnce(1, 0), nullptr);
    // Stopped, so that small could be dropped too. That it stays is then due to the order of
    // eviction, not to its playing.
    manager->stop(-1, false);

    ASSERT_NE(manager->playOnce(2, 0), nullptr);
    EXPECT_EQ(manager->loadedBytes(), wavSize(30000) + wavSize(100000))
        << "dropping the never-played sound made enough room";
}

TEST_F(SoundManagerTest, ASoundThatDoesNotFitEvenAfterEvictionIsNotPlayed) {
    resources.files["snd/loop.wav"] = wavFile(150000);  // 300044 bytes
    resources.files["snd/other.wav"] = wavFile(150000);
    resources.files["snd/huge.wav"] = wavFile(260000);  // 520044 bytes
    resources.files["snd/idle.wav"] = wavFile(1000);
    SoundManagerPtr manager = managerOf({"snd/loop", "snd/other", "snd/huge", "snd/idle"}, true);

    // The loop holds 300044 bytes. A second sound of that size would make 600088, and nothing else
    // can be dropped, so the request gives null and leaves the total as it was.
    ASSERT_NE(manager->play(0, true, 0), nullptr);
    EXPECT_EQ(manager->playOnce(1, 0), nullptr) << "the looping sound is never dropped";
    EXPECT_TRUE(manager->isPlaying(0));
    EXPECT_EQ(manager->loadedBytes(), wavSize(150000));

    manager->stop(-1, false);
    // Now both made sounds are idle, with 300044 + 2044 bytes. huge needs 520044, over 512000 by
    // itself, so dropping both is not enough; they are gone all the same, as eviction is not
    // undone when it falls short.
    ASSERT_TRUE(manager->loadPlayer(3));
    EXPECT_EQ(manager->playOnce(2, 0), nullptr) << "larger than the whole budget";
    EXPECT_EQ(manager->loadedBytes(), 0) << "every idle sound was dropped trying";
}

TEST_F(SoundManagerTest, PlayLoopsAndPansAndPlaysASoundOverItself) {
    resources.files["snd/a.wav"] = wavFile(100);
    SoundManagerPtr manager = managerOf({"snd/a"}, true);
    DPlayerPtr looped = manager->play(0, true, -128);
    ASSERT_NE(looped, nullptr);
    EXPECT_EQ(looped->getPan(), -128);
    // The slot's player is busy looping, so this play gets a player of its own and does not
    // restart the loop.
    DPlayerPtr once = manager->playOnce(0, 127);
    ASSERT_NE(once, nullptr);
    EXPECT_NE(once, looped) << "a second instance over the same data";
    EXPECT_EQ(once->getPan(), 127);
    EXPECT_EQ(manager->loadedBytes(), wavSize(100)) << "both count as one made player";

    // Enough frames for the single play to run out, while the looped one starts over and goes on.
    render(1000);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_FALSE(once->isPlaying());

    manager->stop(-1, false);
    EXPECT_FALSE(looped->isPlaying());
    EXPECT_TRUE(silent(render(64)));
}

TEST_F(SoundManagerTest, StopByGroupStopsOnlyThatGroup) {
    // Long sounds, so that a player found silent was stopped by the call and did not simply reach
    // its end.
    resources.files["snd/a.wav"] = wavFile(44100);
    resources.files["snd/b.wav"] = wavFile(44100);
    auto manager = dnew<SoundManager>();
    manager->init(namesOf({"snd/a", "snd/b"}), intsOf({1, 2}), intsOf({7, 8}), 9, true);
    struct Case {
        int32_t value;
        bool byGroupB;
        bool aPlays;
        bool bPlays;
    };
    // a is in groups 1 and 7, b in 2 and 8, and the flag selects the table. 2 in the first stops
    // b, 7 in the second stops a, and 8 asked of the first matches nothing, although b has it in
    // the second.
    const Case cases[] = {{2, false, true, false}, {7, true, false, true}, {8, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DPlayerPtr a = manager->playOnce(0, 0);
        DPlayerPtr b = manager->playOnce(1, 0);
        manager->stop(c.value, c.byGroupB);
        EXPECT_EQ(a->isPlaying(), c.aPlays);
        EXPECT_EQ(b->isPlaying(), c.bPlays);
        // Silences what the case left playing, so that the next one starts with two new plays.
        manager->stop(-1, false);
    }
}

TEST_F(SoundManagerTest, DisabledOrBadIndexGivesNull) {
    resources.files["snd/a.wav"] = wavFile(100);
    SoundManagerPtr manager = managerOf({"snd/a"}, true);
    manager->enabled = false;
    EXPECT_EQ(manager->playOnce(0, 0), nullptr);
    EXPECT_EQ(manager->loadedBytes(), 0) << "nothing was made";
    manager->enabled = true;
    // One past the single slot, and one below it. To stop, -1 means all sounds; here it is simply
    // out of range.
    for (int32_t index : {1, -1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(manager->playOnce(index, 0), nullptr);
        EXPECT_FALSE(manager->isPlaying(index));
    }
    EXPECT_NE(manager->playOnce(0, 0), nullptr);

    auto fresh = dnew<SoundManager>();
    // Set by hand, so that the null below comes from the lack of tables and not from a manager
    // that is switched off.
    fresh->enabled = true;
    EXPECT_EQ(fresh->playOnce(0, 0), nullptr) << "no tables before init";
}

TEST_F(SoundManagerTest, VolumesAreClampedTo0To64) {
    SoundManagerPtr manager = managerOf({}, true);
    struct Case {
        int32_t set;
        int32_t read;
    };
    const Case cases[] = {{-5, 0}, {0, 0}, {30, 30}, {64, 64}, {100, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        manager->setSfxVolume(c.set);
        // One more than the effects volume, so that a mix-up of the two shows: 30 has to read back
        // as 30 and 31. For 64 the music is asked for 65 and held at 64.
        manager->setMusicVolume(c.set + 1);
        EXPECT_EQ(manager->getSfxVolume(), c.read);
        EXPECT_EQ(manager->getMusicVolume(), std::clamp(c.set + 1, 0, 64));
        // The value also has to reach the setting in DPlayer, not just the manager's own.
        EXPECT_EQ(DPlayer::getSfxVolume(), c.read);
    }
}

TEST_F(SoundManagerTest, InitRefusesListsOfUnequalLength) {
    struct Case {
        size_t names;
        size_t groupsA;
        size_t groupsB;
    };
    // Each list is the odd one out in turn, and the last case has one that is too long rather than
    // too short.
    const Case cases[] = {{2, 1, 2}, {2, 2, 1}, {1, 2, 2}, {2, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.names << " " << c.groupsA << " " << c.groupsB);
        auto manager = dnew<SoundManager>();
        std::vector<const char*> names(c.names, "snd/a");
        EXPECT_EQ(thrownCode([&] {
                      manager->init(namesOf(names), intsOf(std::vector<int32_t>(c.groupsA)),
                                    intsOf(std::vector<int32_t>(c.groupsB)), 1, true);
                  }),
                  Code::IllegalArgumentException);
        // A refused init leaves the manager switched off.
        EXPECT_FALSE(manager->enabled);
    }
}

TEST_F(SoundManagerTest, ASlotWithoutANameIsSkipped) {
    resources.files["snd/a.wav"] = wavFile(100);
    SoundManagerPtr manager = managerOf({nullptr, "snd/a"}, false);
    // A null name turned into text would show up as an opened file with "null" in its name.
    for (const std::string& name : resources.opened) {
        EXPECT_EQ(name.find("null"), std::string::npos) << name;
    }
    // The nameless slot keeps its place, so "snd/a" is still reached at index 1.
    EXPECT_EQ(manager->playOnce(0, 0), nullptr);
    EXPECT_NE(manager->playOnce(1, 0), nullptr);
}

TEST_F(SoundManagerTest, AnUnreadableSoundGivesNullAndTheGameGoesOn) {
    // These 11 bytes are found and loaded, so init counts 11 + 244 = 255. The failure shows only
    // as null when the slot is played, and the other slot is not affected.
    resources.files["snd/bad.wav"] = "not a sound";
    resources.files["snd/a.wav"] = wavFile(100);
    SoundManagerPtr manager = managerOf({"snd/bad", "snd/a"}, false);
    EXPECT_EQ(manager->loadedBytes(), static_cast<int64_t>(11 + wavSize(100)))
        << "a player whose prefetch failed is still made";
    EXPECT_EQ(manager->playOnce(0, 0), nullptr);
    EXPECT_NE(manager->playOnce(1, 0), nullptr);
    EXPECT_EQ(SoundManager::createPlayer(u"snd/a.ogg"), nullptr);
    EXPECT_EQ(SoundManager::createPlayer(nullptr), nullptr);
}

TEST_F(SoundManagerTest, ReleaseAllClosesThePlayersAndDropsTheTables) {
    resources.files["snd/a.wav"] = wavFile(44100);
    SoundManagerPtr manager = managerOf({"snd/a"}, false);
    // The test keeps its own reference, so it can still ask for the player's state once the
    // manager has let go of it.
    DPlayerPtr player = manager->playOnce(0, 0);
    ASSERT_NE(player, nullptr);
    manager->releaseAll();
    EXPECT_EQ(player->getState(), DPlayer::CLOSED);
    EXPECT_TRUE(silent(render(64)));
    // With the tables dropped, a slot that played before now gives null, as in a manager that was
    // never set up.
    EXPECT_EQ(manager->playOnce(0, 0), nullptr);
    EXPECT_EQ(manager->loadedBytes(), 0);
}
