// WAV files come from the game's archive: parsing, conversion and playing one
// must survive any bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ManualAudioDriver.h"
#include "platform/Mixer.h"
#include "platform/WavDecoder.h"
#include "platform/WavSound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform;
    WavFormat format;
    std::string error;
    if (parseWav(data, size, format, error)) {
        // The samples must lie inside the input.
        size_t frameBytes = static_cast<size_t>(format.channels * format.bits / 8);
        if (format.samples < data ||
            format.samples + format.frameCount * frameBytes > data + size) {
            __builtin_trap();
        }
    }
    WavSound sound;
    if (!sound.load(data, size)) return 0;
    static ManualAudioDriver driver;
    static Mixer mixer(driver);
    if (!mixer.isOpen()) mixer.open(44100, 16, true, 0, 2);
    int channel = mixer.playSound(sound);
    mixer.setLoop(channel, size % 2 == 0);
    std::vector<int16_t> out(2 * 700);
    driver.render(out.data(), 700);
    mixer.stopAllSounds();
    return 0;
}
