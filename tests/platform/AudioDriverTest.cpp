/*
 * Checks the contract between a mixer, its audio driver and the source of its frames. Frames flow
 * from a source through the driver into the caller's buffer, and a counting source shows whether
 * the driver pulled or merely wrote silence. One driver fails its opens and keeps the requests,
 * the other renders when the test asks. The last test changes the installed driver, a setting that
 * outlives it, so it has to put the previous one back.
 */
#include <gtest/gtest.h>

#include "platform/AudioDriver.h"
#include "platform/FailingAudioDriver.h"
#include "platform/ManualAudioDriver.h"
#include "platform/Mixer.h"

using namespace platform;

namespace {

// Counts the frames it is asked for and fills them with a marker.
class CountingSource : public AudioSource {
public:
    void render(int16_t* out, int frames) override {
        // A frame is two samples, so ten frames write 20 values. 77 differs from the 5 the test's
        // buffer starts with and from the 0 of silence.
        for (int i = 0; i < 2 * frames; ++i) out[i] = 77;
        rendered += frames;
    }
    int rendered = 0;
};

int countLines(const std::string& text, const std::string& prefix) {
    int count = 0;
    size_t start = 0;
    while (start < text.size()) {
        // Without a final newline the text's end closes the last line, so that line is counted
        // too.
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, prefix.size(), prefix) == 0) ++count;
        start = end + 1;
    }
    return count;
}

}  // namespace

TEST(FailingAudioDriverTest, RecordsWhatTheMixerAskedForAndSaysSoOnce) {
    FailingAudioDriver driver;
    Mixer mixer(driver);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mixer.open(44100, 16, true, 16, 32));
    EXPECT_FALSE(mixer.open(22050, 8, false, 4, 8));
    EXPECT_FALSE(mixer.open(-1, 16, true, 16, 32)) << "refused before the driver";
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(driver.requests().size(), 2u);
    const AudioRequest& first = driver.requests()[0];
    EXPECT_EQ(first.frequency, 44100);
    EXPECT_EQ(first.bits, 16);
    EXPECT_TRUE(first.stereo);
    EXPECT_EQ(first.musicChannels, 16);
    EXPECT_EQ(first.effectChannels, 32);
    const AudioRequest& second = driver.requests()[1];
    EXPECT_EQ(second.frequency, 22050);
    EXPECT_EQ(second.bits, 8);
    EXPECT_FALSE(second.stereo);
    EXPECT_EQ(second.musicChannels, 4);
    EXPECT_EQ(second.effectChannels, 8);
    // Two opens failed in the driver, yet a single line may carry this prefix.
    EXPECT_EQ(countLines(log, "SOUND: "), 1) << log;
    EXPECT_NE(log.find("runs silent"), std::string::npos) << log;
}

TEST(ManualAudioDriverTest, PullsFramesOnlyWhileOpenAndNotPaused) {
    ManualAudioDriver driver;
    CountingSource source;
    std::vector<int16_t> out(20, 5);
    EXPECT_FALSE(driver.render(out.data(), 10)) << "closed";
    EXPECT_EQ(out, std::vector<int16_t>(20, 0));
    ASSERT_TRUE(driver.open(AudioRequest{44100, 16, true, 1, 2}, &source));
    EXPECT_EQ(driver.request().effectChannels, 2);
    EXPECT_FALSE(driver.open(AudioRequest{}, &source)) << "one source at a time";
    EXPECT_TRUE(driver.render(out.data(), 10));
    EXPECT_EQ(out, std::vector<int16_t>(20, 77));
    driver.pause();
    // Paused is still open: render returns true but gives zeros without asking the source.
    EXPECT_TRUE(driver.render(out.data(), 10));
    EXPECT_EQ(out, std::vector<int16_t>(20, 0));
    driver.resume();
    EXPECT_TRUE(driver.render(out.data(), 10));
    // Four renders so far, two of them pulled: 10 frames before the pause and 10 after the resume.
    EXPECT_EQ(source.rendered, 20);
    driver.close();
    EXPECT_FALSE(driver.isOpen());
    EXPECT_FALSE(driver.render(out.data(), 10));
    EXPECT_EQ(source.rendered, 20);
}

TEST(AudioDriverTest, AMixerWithoutADriverUsesTheInstalledOne) {
    ManualAudioDriver manual;
    // manual dies with this test, so the driver it replaces is kept to be installed again.
    AudioDriver* previous = installAudioDriver(&manual);
    {
        Mixer mixer;
        EXPECT_TRUE(mixer.open(44100, 16, true, 16, 32));
        EXPECT_TRUE(manual.isOpen());
    }
    EXPECT_FALSE(manual.isOpen()) << "the mixer closes its driver when it goes";
    EXPECT_EQ(installAudioDriver(previous), &manual);
}
