/*
 * Drives a mixer through a driver that renders when the test asks, so samples, positions and ends
 * can be checked to the frame without a device or a clock. playSound and playMusic give a channel
 * number, or a negative one when they refuse, and the control calls then address that channel
 * while rendering moves it on. The sounds are built in memory with known sample values. An open
 * mixer cannot be opened again, so tests that need other channel counts close the fixture's first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/FailingAudioDriver.h"
#include "platform/ManualAudioDriver.h"
#include "platform/Mixer.h"
#include "support/SoundFixtures.h"

using namespace platform;
using fixtures::makeConstantWav;

namespace {

// The frames in one tick of 20 ms; at a rate of 44100 that would be 882.
constexpr int kTickFrames = kOutputRate / 50;

struct Frame {
    int left;
    int right;
};

class MixerTest : public ::testing::Test {
protected:
    // Music channels 0 and 1, effect channels 2 to 4 unless a test opens its own.
    void SetUp() override { ASSERT_TRUE(mixer.open(44100, 16, true, 2, 3)); }

    std::vector<int16_t> render(int frames) {
        // Filled with -1, so a sample the driver leaves unwritten does not pass for silence. Each
        // frame has two samples, left first.
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2, int16_t{-1});
        EXPECT_TRUE(driver.render(out.data(), frames));
        return out;
    }

    Frame renderFrame() {
        std::vector<int16_t> out = render(1);
        return {out[0], out[1]};
    }

    // The file may be a temporary that is gone soon after this returns, as in ramp, so the sound
    // must not depend on those bytes after load.
    static std::unique_ptr<WavSound> wav(const std::vector<uint8_t>& file) {
        auto sound = std::make_unique<WavSound>();
        EXPECT_TRUE(sound->load(file.data(), file.size())) << sound->error();
        return sound;
    }

    // A 16-bit mono sound whose frame i holds i * 100.
    static std::unique_ptr<WavSound> ramp(int frames) {
        std::vector<int> samples;
        // The value tells the place: a sample of 3000 is frame 30. It fits 16 bits up to frame
        // 327.
        for (int i = 0; i < frames; ++i) samples.push_back(i * 100);
        return wav(fixtures::makeWav(1, 16, 44100, samples));
    }

    static std::unique_ptr<ModMusic> mod(const fixtures::ModShape& shape = {}) {
        std::vector<uint8_t> file = fixtures::makeMod(shape);
        auto music = std::make_unique<ModMusic>();
        EXPECT_TRUE(music->load(file.data(), file.size())) << music->error();
        return music;
    }

    static bool silent(const std::vector<int16_t>& out) {
        return std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; });
    }

    // Renders in blocks until the channel stops playing; the frames that took.
    long framesUntilEnd(int channel, long limit) {
        long frames = 0;
        // The channel is looked at between blocks, so the result can be up to 99 frames too long.
        // The limit ends the loop for a sound that never stops.
        while (frames < limit && mixer.isPlaying(channel)) {
            render(100);
            frames += 100;
        }
        return frames;
    }

    ManualAudioDriver driver;
    // Declared after the driver it is built on, so that it is destroyed first.
    Mixer mixer{driver};
};

}  // namespace

TEST_F(MixerTest, GivesMusicTheFirstIdsAndEffectsTheNext) {
    auto sound = makeConstantWav(1000, 100);
    auto effect = wav(sound);
    auto music = mod();
    // Nothing is rendered in this test, so no sound ends and no channel becomes free between the
    // calls.
    EXPECT_EQ(mixer.playSound(*effect), 2);
    EXPECT_EQ(mixer.playSound(*effect), 3);
    EXPECT_EQ(mixer.playSound(*effect), 4);
    EXPECT_LT(mixer.playSound(*effect), 0) << "every effect channel is busy";
    EXPECT_EQ(mixer.playMusic(*music), 0);
    EXPECT_EQ(mixer.playMusic(*music), 1);
    EXPECT_LT(mixer.playMusic(*music), 0) << "every music channel is busy";
    EXPECT_TRUE(mixer.hasChannel(0));
    EXPECT_TRUE(mixer.hasChannel(4));
    EXPECT_FALSE(mixer.hasChannel(5));
    EXPECT_FALSE(mixer.hasChannel(-1));
}

TEST_F(MixerTest, AWavPlayedOnceEndsAndFreesItsChannel) {
    mixer.close();
    // Without music channels the effect ids begin at 0.
    ASSERT_TRUE(mixer.open(44100, 16, true, 0, 1));
    auto sound = wav(makeConstantWav(8000, 1000));
    int channel = mixer.playSound(*sound);
    ASSERT_EQ(channel, 0);
    EXPECT_LT(mixer.playSound(*sound), 0) << "the only channel is taken";
    // The sound has 1000 frames, so exactly one is left. The channel must end with that frame and
    // not with the next block.
    std::vector<int16_t> out = render(999);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 8000; }));
    EXPECT_TRUE(mixer.isPlaying(channel));
    Frame last = renderFrame();
    EXPECT_EQ(last.left, 8000);
    EXPECT_FALSE(mixer.isPlaying(channel)) << "the last frame has been played";
    EXPECT_TRUE(silent(render(50)));
    EXPECT_EQ(mixer.playSound(*sound), channel) << "the ended channel is free again";
}

TEST_F(MixerTest, ALoopedWavRepeatsFromItsStart) {
    auto sound = ramp(100);
    int channel = mixer.playSound(*sound);
    // A new sound starts without a loop, so this comes after playSound and before anything is
    // rendered.
    mixer.setLoop(channel, true);
    std::vector<int16_t> out = render(250);
    for (int frame = 0; frame < 250; ++frame) {
        // Index 2 * frame is the left sample. Frame 249 is in the third pass and must hold 49 *
        // 100 = 4900.
        ASSERT_EQ(out[2 * static_cast<size_t>(frame)], (frame % 100) * 100) << "frame " << frame;
    }
    EXPECT_TRUE(mixer.isPlaying(channel));
    EXPECT_EQ(mixer.position(channel), 50u);
    // Loop off while it plays: it ends at its next end.
    mixer.setLoop(channel, false);
    // From position 50 this leads to 99, which leaves the last frame for the next render.
    render(49);
    EXPECT_TRUE(mixer.isPlaying(channel));
    render(1);
    EXPECT_FALSE(mixer.isPlaying(channel));
}

TEST_F(MixerTest, PanMovesTheSoundBetweenTheEars) {
    struct Case {
        int pan;
        int storedPan;
        Frame expected;
    };
    // In the centre both ears get the full sound, and moving to one side only lowers the other:
    // pan 64 leaves the left at 10000 and gives the right 10000 * 64 / 128 = 5000. Values outside
    // 0 to 255 are stored as the nearer end.
    const std::vector<Case> cases = {
        {0, 0, {10000, 0}},      {255, 255, {0, 10000}}, {128, 128, {10000, 10000}},
        {64, 64, {10000, 5000}}, {-40, 0, {10000, 0}},   {900, 255, {0, 10000}},
    };
    auto sound = wav(makeConstantWav(10000, 1000));
    int channel = mixer.playSound(*sound);
    EXPECT_EQ(mixer.pan(channel), Mixer::kCentrePan) << "a channel starts in the centre";
    for (const Case& c : cases) {
        SCOPED_TRACE("pan " + std::to_string(c.pan));
        mixer.setPan(channel, c.pan);
        EXPECT_EQ(mixer.pan(channel), c.storedPan);
        Frame frame = renderFrame();
        EXPECT_EQ(frame.left, c.expected.left);
        EXPECT_EQ(frame.right, c.expected.right);
    }
}

TEST_F(MixerTest, MasterAndChannelVolumesScaleTheSound) {
    struct Case {
        int master;
        int volume;
        int storedMaster;
        int storedVolume;
        int effective;
        int sample;
    };
    // The effective volume is master * volume / 64, and the sample is scaled by it over 64: 32 and
    // 16 give 8, and 16000 * 8 / 64 = 2000. Values above 64 read back as 64. Negative ones differ:
    // a master of -1 reads back as 64 here, a channel volume of -5 as 0.
    const std::vector<Case> cases = {
        {64, 64, 64, 64, 64, 16000}, {32, 64, 32, 64, 32, 8000},  {32, 16, 32, 16, 8, 2000},
        {0, 64, 0, 64, 0, 0},        {64, 0, 64, 0, 0, 0},        {65, 64, 64, 64, 64, 16000},
        {-1, 32, 64, 32, 32, 8000},  {16, 200, 16, 64, 16, 4000}, {64, -5, 64, 0, 0, 0},
    };
    auto sound = wav(makeConstantWav(16000, 1000));
    int channel = mixer.playSound(*sound);
    for (const Case& c : cases) {
        SCOPED_TRACE("master " + std::to_string(c.master) + ", volume " + std::to_string(c.volume));
        mixer.setSoundVolume(c.master);
        mixer.setVolume(channel, c.volume);
        EXPECT_EQ(mixer.soundVolume(), c.storedMaster);
        EXPECT_EQ(mixer.volume(channel), c.storedVolume);
        EXPECT_EQ(mixer.effectiveVolume(channel), c.effective);
        Frame frame = renderFrame();
        EXPECT_EQ(frame.left, c.sample);
        EXPECT_EQ(frame.right, c.sample);
    }
    // The last case left the channel silent, so both volumes go back to full before the music's
    // master is tried.
    mixer.setSoundVolume(64);
    mixer.setVolume(channel, 64);
    mixer.setMusicVolume(0);
    EXPECT_EQ(renderFrame().left, 16000) << "the music's master volume leaves effects alone";
    EXPECT_EQ(mixer.effectiveVolume(channel), 64);
}

TEST_F(MixerTest, MusicFollowsItsOwnMasterVolume) {
    // 64 rows of 6 ticks last 7.68 seconds, so the silence below comes from the volume and not
    // from the end of the tune.
    auto music = mod({.rows = 64, .speed = 6, .everyChannel = true});
    int channel = mixer.playMusic(*music);
    ASSERT_EQ(channel, 0);
    EXPECT_FALSE(silent(render(4000)));
    mixer.setMusicVolume(0);
    EXPECT_TRUE(silent(render(4000)));
    // Music at volume 0 goes on playing and keeps its channel.
    EXPECT_TRUE(mixer.isPlaying(channel));
    EXPECT_EQ(mixer.effectiveVolume(channel), 0);
    mixer.setMusicVolume(32);
    EXPECT_EQ(mixer.effectiveVolume(channel), 32);
}

TEST_F(MixerTest, SoundsAddUpAndClipInsteadOfWrapping) {
    auto loud = wav(makeConstantWav(30000, 100));
    auto quiet = wav(makeConstantWav(-30000, 100));
    int first = mixer.playSound(*loud);
    int second = mixer.playSound(*loud);
    // Two sounds make 60000, which must be held at 32767; wrapped to 16 bits it would be -5536.
    EXPECT_EQ(renderFrame().left, 32767);
    // The loud sounds must go first, or they would cancel the quiet ones to 0. They also free
    // channels, as there are just three.
    mixer.stopChannel(first);
    mixer.stopChannel(second);
    mixer.playSound(*quiet);
    mixer.playSound(*quiet);
    EXPECT_EQ(renderFrame().right, -32768);
}

TEST_F(MixerTest, AChannelStaysPlayingThroughAWholeOutputPause) {
    auto sound = ramp(100);
    int channel = mixer.playSound(*sound);
    render(10);
    mixer.pause();
    EXPECT_TRUE(mixer.isPaused());
    EXPECT_TRUE(driver.isPaused());
    EXPECT_TRUE(mixer.isPlaying(channel)) << "paused with the whole output still counts as playing";
    std::vector<int16_t> during(40, 1);
    // The mixer is called directly here, past the paused driver. It must still overwrite the
    // buffer, which starts as ones, with zeros.
    mixer.render(during.data(), 20);
    EXPECT_TRUE(silent(during));
    EXPECT_EQ(mixer.position(channel), 10u) << "nothing moves while the output is paused";
    mixer.resume();
    EXPECT_FALSE(mixer.isPaused());
    // 1000 is frame 10. Had the 20 paused frames counted, this would be 3000.
    EXPECT_EQ(renderFrame().left, 1000) << "it goes on where it halted";
}

TEST_F(MixerTest, APausedChannelKeepsItsPlaceAndStaysTaken) {
    mixer.close();
    ASSERT_TRUE(mixer.open(44100, 16, true, 0, 1));
    auto sound = ramp(100);
    int channel = mixer.playSound(*sound);
    render(30);
    mixer.pauseChannel(channel);
    // Unlike a pause of the whole output, this makes isPlaying false while the channel stays
    // taken, so that call alone does not tell whether a channel is free.
    EXPECT_FALSE(mixer.isPlaying(channel));
    EXPECT_TRUE(silent(render(20)));
    EXPECT_LT(mixer.playSound(*sound), 0) << "a paused channel is not free";
    EXPECT_EQ(mixer.position(channel), 30u);
    mixer.resumeChannel(channel);
    EXPECT_TRUE(mixer.isPlaying(channel));
    EXPECT_EQ(renderFrame().left, 3000);
}

TEST_F(MixerTest, StoppingFreesTheChannel) {
    mixer.close();
    ASSERT_TRUE(mixer.open(44100, 16, true, 1, 2));
    auto sound = wav(makeConstantWav(5000, 1000));
    auto music = mod();
    int effect = mixer.playSound(*sound);
    int other = mixer.playSound(*sound);
    int tune = mixer.playMusic(*music);
    mixer.stopChannel(effect);
    EXPECT_FALSE(mixer.isPlaying(effect));
    EXPECT_EQ(mixer.position(effect), 0u);
    // The other effect channel is still playing, so only the stopped one can be given out.
    EXPECT_EQ(mixer.playSound(*sound), effect) << "the stopped channel is free";
    mixer.stopAllSounds();
    EXPECT_FALSE(mixer.isPlaying(effect));
    EXPECT_FALSE(mixer.isPlaying(other));
    EXPECT_TRUE(mixer.isPlaying(tune)) << "stopping the effects leaves the music";
    mixer.stopAllMusic();
    EXPECT_FALSE(mixer.isPlaying(tune));
    EXPECT_TRUE(silent(render(100)));
}

TEST_F(MixerTest, PositionMovesAWavWithinItsLength) {
    auto sound = ramp(100);
    int channel = mixer.playSound(*sound);
    mixer.setPosition(channel, 50);
    EXPECT_EQ(mixer.position(channel), 50u);
    EXPECT_EQ(renderFrame().left, 5000);
    mixer.setPosition(channel, 0);
    EXPECT_EQ(renderFrame().left, 0) << "back to the start";
    // The position is held at the sound's length of 100 frames. The channel is expected to have
    // ended after one more rendered frame, which is silent.
    mixer.setPosition(channel, 100000);
    EXPECT_EQ(mixer.position(channel), 100u) << "no further than the end";
    EXPECT_TRUE(silent(render(1)));
    EXPECT_FALSE(mixer.isPlaying(channel));
}

TEST_F(MixerTest, ASoundMayGoWhileItPlays) {
    auto sound = ramp(100);
    int channel = mixer.playSound(*sound);
    render(10);
    // The channel must keep the samples alive by itself, since the object that loaded them is
    // gone.
    sound.reset();
    std::vector<int16_t> out = render(10);
    EXPECT_EQ(out[0], 1000);
    // Index 18 is the left sample of the tenth frame in this block, which is frame 19 of the
    // sound.
    EXPECT_EQ(out[18], 1900);
    EXPECT_TRUE(mixer.isPlaying(channel));
}

TEST_F(MixerTest, AModPlayedOnceEnds) {
    auto music = mod({.rows = 16, .speed = 6});
    int channel = mixer.playMusic(*music);
    ASSERT_EQ(channel, 0);
    EXPECT_FALSE(silent(render(4000)));
    // The helper counts from 0, so the 4000 frames already rendered are added.
    long frames = 4000 + framesUntilEnd(channel, 10L * kOutputRate);
    EXPECT_FALSE(mixer.isPlaying(channel));
    // 16 * 6 is 96 ticks, or 1.92 seconds. The tolerance is one tick plus the helper's block of
    // 100 frames.
    EXPECT_NEAR(frames, 16 * 6 * kTickFrames, kTickFrames + 100) << "16 rows of 6 ticks of 20 ms";
    EXPECT_TRUE(silent(render(1000)));
    EXPECT_EQ(mixer.playMusic(*music), channel) << "the ended channel is free again";
}

TEST_F(MixerTest, ALoopedModGoesOn) {
    auto music = mod({.rows = 4, .speed = 3});
    int channel = mixer.playMusic(*music);
    mixer.setLoop(channel, true);
    // 4 rows of 3 ticks last 0.24 seconds, so two seconds hold more than eight passes.
    render(2 * kOutputRate);
    EXPECT_TRUE(mixer.isPlaying(channel));
    // For music the position counts the frames played since the start and does not go back when
    // the tune repeats, unlike that of a looped wav.
    EXPECT_EQ(mixer.position(channel), static_cast<uint32_t>(2 * kOutputRate));
    mixer.setPosition(channel, 0);
    EXPECT_EQ(mixer.position(channel), 0u);
    EXPECT_TRUE(mixer.isPlaying(channel));
}

TEST_F(MixerTest, TwoChannelsPlayingOneModKeepTheirOwnPlace) {
    auto music = mod({.rows = 16, .speed = 6});
    int first = mixer.playMusic(*music);
    render(kOutputRate / 2);
    int second = mixer.playMusic(*music);
    ASSERT_NE(first, second);
    render(kOutputRate / 4);
    EXPECT_EQ(mixer.position(first), static_cast<uint32_t>(kOutputRate / 2 + kOutputRate / 4));
    EXPECT_EQ(mixer.position(second), static_cast<uint32_t>(kOutputRate / 4));
    // Each ends a whole song after its own start: half a second apart.
    long firstEnd = framesUntilEnd(first, 10L * kOutputRate);
    EXPECT_TRUE(mixer.isPlaying(second)) << "the second started later and is not done";
    // The second channel also moved on while the first was played to its end, so only the rest is
    // added and both ends are counted from the same moment.
    long secondEnd = firstEnd + framesUntilEnd(second, 10L * kOutputRate);
    EXPECT_FALSE(mixer.isPlaying(second));
    EXPECT_NEAR(secondEnd - firstEnd, kOutputRate / 2, 2 * kTickFrames);
}

TEST_F(MixerTest, AClosedMixerPlaysNothing) {
    auto sound = wav(makeConstantWav(1000, 100));
    auto music = mod();
    mixer.close();
    EXPECT_FALSE(mixer.isOpen());
    EXPECT_FALSE(driver.isOpen());
    EXPECT_LT(mixer.playSound(*sound), 0);
    EXPECT_LT(mixer.playMusic(*music), 0);
    EXPECT_FALSE(mixer.hasChannel(2));
    EXPECT_FALSE(mixer.isPlaying(2));
    // Setting a volume on a closed mixer must do nothing, and reading it gives 0 instead of the
    // 10.
    mixer.setVolume(2, 10);
    EXPECT_EQ(mixer.volume(2), 0);
    // Filled with 7, to show that a closed mixer still writes silence into the buffer.
    std::vector<int16_t> out(20, 7);
    mixer.render(out.data(), 10);
    EXPECT_TRUE(silent(out));
    ASSERT_TRUE(mixer.open(44100, 16, true, 2, 3)) << "a closed mixer opens again";
    EXPECT_EQ(mixer.playSound(*sound), 2);
}

TEST_F(MixerTest, ObjectsWithoutDataDoNotPlay) {
    // Neither object has loaded anything, so it must be refused without taking a channel.
    WavSound noSound;
    ModMusic noMusic;
    EXPECT_LT(mixer.playSound(noSound), 0);
    EXPECT_LT(mixer.playMusic(noMusic), 0);
    EXPECT_FALSE(mixer.isPlaying(0));
    EXPECT_FALSE(mixer.isPlaying(2));
}

TEST_F(MixerTest, ANewSoundStartsAtFullVolumeInTheCentreWithoutLoop) {
    mixer.close();
    ASSERT_TRUE(mixer.open(44100, 16, true, 0, 1));
    auto sound = wav(makeConstantWav(4000, 10));
    int channel = mixer.playSound(*sound);
    // Volume, pan and loop are all moved from their defaults on the only channel, so the next
    // sound would show any setting left behind.
    mixer.setVolume(channel, 0);
    mixer.setPan(channel, 0);
    mixer.setLoop(channel, true);
    mixer.stopChannel(channel);
    ASSERT_EQ(mixer.playSound(*sound), channel);
    EXPECT_EQ(mixer.volume(channel), 64);
    EXPECT_EQ(mixer.pan(channel), 128);
    Frame frame = renderFrame();
    EXPECT_EQ(frame.left, 4000);
    EXPECT_EQ(frame.right, 4000);
    // One of the 10 frames is already played, so 9 more reach the end.
    render(9);
    EXPECT_FALSE(mixer.isPlaying(channel)) << "no loop";
}

TEST(MixerOpenTest, RefusesBadArgumentsWithoutAskingTheDriver) {
    struct Case {
        const char* name;
        int frequency, bits, music, effects;
    };
    // Each row has one bad argument among good ones, so a refusal can only come from that one.
    const std::vector<Case> cases = {
        {"frequency -1", -1, 16, 16, 32},
        {"frequency 0", 0, 16, 16, 32},
        {"12 bits", 44100, 12, 16, 32},
        {"negative music channels", 44100, 16, -1, 32},
        {"65 effect channels", 44100, 16, 16, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailingAudioDriver driver;
        Mixer mixer(driver);
        EXPECT_FALSE(mixer.open(c.frequency, c.bits, true, c.music, c.effects));
        EXPECT_FALSE(mixer.isOpen());
        // The driver records what it is asked, so an empty list shows that the arguments were
        // checked first.
        EXPECT_TRUE(driver.requests().empty());
    }
    ManualAudioDriver manual;
    Mixer mixer(manual);
    EXPECT_FALSE(mixer.open(-1, 16, true, 16, 32));
    EXPECT_FALSE(manual.isOpen());
    // The same mixer opens after a refusal, so the refusal left nothing half open.
    EXPECT_TRUE(mixer.open(22050, 8, false, 16, 32)) << "any positive frequency, 8 bits, mono";
    // 16 and 32 make 48 channels, with ids 0 to 47.
    EXPECT_TRUE(mixer.hasChannel(47));
    EXPECT_FALSE(mixer.hasChannel(48));
    EXPECT_FALSE(mixer.open(44100, 16, true, 16, 32)) << "already open";
}

TEST(MixerOpenTest, ADeviceThatFailsLeavesTheMixerClosed) {
    FailingAudioDriver driver;
    Mixer mixer(driver);
    testing::internal::CaptureStderr();
    // The arguments are good here, so only the device can make this fail.
    EXPECT_FALSE(mixer.open(44100, 16, true, 16, 32));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(mixer.isOpen());
    EXPECT_FALSE(mixer.hasChannel(0));
    WavSound sound;
    std::vector<uint8_t> file = makeConstantWav(1, 10);
    // The sound has data, so playSound refuses because the mixer is closed and not because of the
    // sound.
    ASSERT_TRUE(sound.load(file.data(), file.size()));
    EXPECT_LT(mixer.playSound(sound), 0);
    // Searching backwards from position 0 can match only at the start, so the log must begin with
    // the tag.
    EXPECT_EQ(log.rfind("SOUND: ", 0), 0u) << log;
}

TEST(MixerThreadTest, ControlCallsAndTheOutputThreadDoNotTrip) {
    ManualAudioDriver driver;
    Mixer mixer(driver);
    ASSERT_TRUE(mixer.open(44100, 16, true, 2, 4));
    std::vector<uint8_t> file = makeConstantWav(2000, 300);
    WavSound sound;
    ASSERT_TRUE(sound.load(file.data(), file.size()));
    std::vector<uint8_t> modFile = fixtures::makeMod({.rows = 4, .speed = 2});
    ModMusic music;
    ASSERT_TRUE(music.load(modFile.data(), modFile.size()));
    // The output thread renders as SDL's would, a bounded number of times.
    std::thread output([&mixer] {
        // This thread has its own buffer and shares only the mixer, as a real audio callback
        // would.
        std::vector<int16_t> out(2 * 256);
        for (int i = 0; i < 3000; ++i) mixer.render(out.data(), 256);
    });
    for (int i = 0; i < 3000; ++i) {
        // When all four effect channels are busy this is negative, and the calls below must put up
        // with such an id.
        int effect = mixer.playSound(sound);
        mixer.setPan(effect, i % 256);
        mixer.setLoop(effect, i % 3 == 0);
        if (i % 5 == 0) mixer.stopChannel(effect);
        if (i % 50 == 0) {
            int tune = mixer.playMusic(music);
            mixer.setLoop(tune, true);
            mixer.setPosition(tune, 0);
        }
        if (i % 70 == 0) mixer.stopAllMusic();
        if (i % 97 == 0) mixer.stopAllSounds();
        if (i % 200 == 0) mixer.pause();
        // The last pause is at 2800 and the last resume at 2900, so the mixer does not end up
        // paused.
        if (i % 200 == 100) mixer.resume();
    }
    // The thread uses the mixer by reference, so it must finish before the mixer is destroyed. How
    // the calls interleave differs from run to run, so no samples are checked.
    output.join();
    mixer.close();
    EXPECT_FALSE(mixer.isOpen());
}
