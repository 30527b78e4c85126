/*
 * Plays sound through a Mixer over the SDL audio driver, once to the natural end of a short sound
 * and once with no usable output. SDL picks its output from SDL_AUDIODRIVER when audio starts, so
 * both tests set the variable before they open a mixer. The driver outlives the mixers made over
 * it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/Mixer.h"
#include "platform/sdl/SdlAudioDriver.h"
#include "support/SoundFixtures.h"

using namespace platform;

namespace {

int countSoundLines(const std::string& log) {
    int count = 0;
    for (size_t at = log.find("SOUND: "); at != std::string::npos;
         at = log.find("SOUND: ", at + 1)) {
        ++count;
    }
    return count;
}

}  // namespace

// SDL's dummy output has no device behind it but runs the callback in real time.
TEST(SdlAudioDriverTest, PlaysThroughTheCallback) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    SdlAudioDriver driver;
    Mixer mixer(driver);
    ASSERT_TRUE(mixer.open(44100, 16, true, 16, 32));
    std::vector<uint8_t> file = fixtures::makeConstantWav(1000, kOutputRate / 10);
    WavSound sound;
    ASSERT_TRUE(sound.load(file.data(), file.size()));
    int channel = mixer.playSound(sound);
    ASSERT_GE(channel, 0);
    // Playback runs in real time on SDL's side, so the test polls; the deadline turns a callback
    // that never comes into a failure instead of a hang.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mixer.isPlaying(channel) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(mixer.isPlaying(channel)) << "a tenth of a second played out within ten seconds";
    mixer.pause();
    mixer.resume();
    mixer.close();
    EXPECT_FALSE(driver.hasFailed());
}

TEST(SdlAudioDriverTest, ReportsAMissingDeviceOnceAndDoesNotAskAgain) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "no-such-driver", 1), 0);
    SdlAudioDriver driver;
    testing::internal::CaptureStderr();
    {
        Mixer first(driver);
        EXPECT_FALSE(first.open(44100, 16, true, 16, 32));
    }
    // The first mixer is already gone here: the failure is remembered by the driver, not by the
    // mixer that met it.
    EXPECT_TRUE(driver.hasFailed());
    // Even once a device would be there, the driver does not try again.
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    Mixer second(driver);
    EXPECT_FALSE(second.open(44100, 16, true, 16, 32));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countSoundLines(log), 1) << log;
}
