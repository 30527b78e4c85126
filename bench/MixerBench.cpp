// The mixer runs on the audio thread the whole game long: a minute of output
// with every effect channel busy and music playing should cost well under 1%
// of one core. The same minute of the music through libxmp alone shows how
// much of that is the music's own decoding.
//
// CPU column: CPU time per 60 s of audio; core_% the same as a share of one core.

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include "platform/ManualAudioDriver.h"
#include "platform/Mixer.h"
#include "platform/ModPlayer.h"
#include "support/SoundFixtures.h"

using namespace platform;

namespace {

constexpr int kAudioSeconds = 60;
constexpr long kAudioFrames = long{kAudioSeconds} * kOutputRate;
// What SDL asks for at a time.
constexpr int kBlockFrames = 1024;

std::vector<uint8_t> busyMod() {
    return fixtures::makeMod({.rows = 64, .speed = 6, .everyChannel = true});
}

// Half a second of a 22050 Hz mono sawtooth, as a game's effect would be.
std::vector<uint8_t> effectWav() {
    std::vector<int> samples;
    for (int i = 0; i < 11025; ++i) samples.push_back((i * 331) % 20000 - 10000);
    return fixtures::makeWav(1, 16, 22050, samples);
}

void reportCoreShare(benchmark::State& state, std::clock_t start) {
    double cpuSeconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    double audioSeconds = static_cast<double>(state.iterations()) * kAudioSeconds;
    state.counters["core_%"] = audioSeconds > 0 ? 100.0 * cpuSeconds / audioSeconds : 0.0;
}

}  // namespace

static void BM_Mixer60sWith32EffectsAndOneMod(benchmark::State& state) {
    ManualAudioDriver driver;
    Mixer mixer(driver);
    if (!mixer.open(44100, 16, true, 16, 32)) {
        state.SkipWithError("the mixer did not open");
        return;
    }
    std::vector<uint8_t> wavFile = effectWav();
    WavSound sound;
    std::vector<uint8_t> modFile = busyMod();
    ModMusic music;
    if (!sound.load(wavFile.data(), wavFile.size()) ||
        !music.load(modFile.data(), modFile.size())) {
        state.SkipWithError("the fixtures did not load");
        return;
    }
    for (int i = 0; i < 32; ++i) {
        int channel = mixer.playSound(sound);
        mixer.setLoop(channel, true);
        mixer.setPan(channel, i * 8);
        mixer.setPosition(channel, static_cast<uint32_t>(i * 700));
    }
    mixer.setLoop(mixer.playMusic(music), true);
    std::vector<int16_t> out(2 * kBlockFrames);
    std::clock_t start = std::clock();
    for (auto _ : state) {
        for (long frame = 0; frame < kAudioFrames; frame += kBlockFrames) {
            driver.render(out.data(), kBlockFrames);
            benchmark::DoNotOptimize(out.data());
        }
    }
    reportCoreShare(state, start);
}
BENCHMARK(BM_Mixer60sWith32EffectsAndOneMod)->Unit(benchmark::kMillisecond);

static void BM_Libxmp60sOfTheModAlone(benchmark::State& state) {
    std::string error;
    auto player = ModPlayer::create(std::make_shared<const ModPlayer::Bytes>(busyMod()), error);
    if (player == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<float> mix(2 * kBlockFrames);
    std::clock_t start = std::clock();
    for (auto _ : state) {
        for (long frame = 0; frame < kAudioFrames; frame += kBlockFrames) {
            player->mix(mix.data(), kBlockFrames, 1.0f, 1.0f, true);
            benchmark::DoNotOptimize(mix.data());
        }
    }
    reportCoreShare(state, start);
}
BENCHMARK(BM_Libxmp60sOfTheModAlone)->Unit(benchmark::kMillisecond);
