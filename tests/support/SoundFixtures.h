#pragma once
// Sound files built byte by byte, for the mixer's tests and benchmarks.

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

inline void putLe16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xffu));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xffu));
}

inline void putLe32(std::vector<uint8_t>& out, uint32_t value) {
    putLe16(out, value & 0xffffu);
    putLe16(out, value >> 16);
}

inline void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// A PCM WAV file. samples are interleaved; 8-bit ones are unsigned (128 is
// silence), 16-bit ones signed.
inline std::vector<uint8_t> makeWav(int channels, int bits, int rate,
                                    const std::vector<int>& samples) {
    std::vector<uint8_t> data;
    for (int sample : samples) {
        if (bits == 8) {
            data.push_back(static_cast<uint8_t>(sample));
        } else {
            putLe16(data, static_cast<uint16_t>(static_cast<int16_t>(sample)));
        }
    }
    uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
    std::vector<uint8_t> file;
    putTag(file, "RIFF");
    putLe32(file, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size() + (data.size() & 1u)));
    putTag(file, "WAVE");
    putTag(file, "fmt ");
    putLe32(file, 16);
    putLe16(file, 1);
    putLe16(file, static_cast<uint32_t>(channels));
    putLe32(file, static_cast<uint32_t>(rate));
    putLe32(file, static_cast<uint32_t>(rate) * blockAlign);
    putLe16(file, blockAlign);
    putLe16(file, static_cast<uint32_t>(bits));
    putTag(file, "data");
    putLe32(file, static_cast<uint32_t>(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    if (data.size() & 1u) file.push_back(0);
    return file;
}

// A 16-bit mono WAV at 44100 Hz holding frames copies of one value.
inline std::vector<uint8_t> makeConstantWav(int value, int frames) {
    return makeWav(1, 16, 44100, std::vector<int>(static_cast<size_t>(frames), value));
}

struct ModShape {
    int rows = 16;              // the pattern breaks after this many rows (1..64)
    int speed = 6;              // ticks a row; at the default 125 BPM a tick is 20 ms
    bool everyChannel = false;  // a note on all four channels every row, not one at the start
};

// A 4-channel "M.K." module: the 1084-byte header, one pattern and one short
// looping square-wave sample. Played once it lasts rows * speed ticks.
inline std::vector<uint8_t> makeMod(const ModShape& shape = ModShape{}) {
    constexpr int kSampleWords = 16;
    std::vector<uint8_t> file(1084, 0);
    const std::string title = "fixture";
    std::copy(title.begin(), title.end(), file.begin());
    // Sample 1: length, finetune 0, volume 64, loop over the whole sample.
    uint8_t* sample = file.data() + 20;
    sample[22] = 0;
    sample[23] = kSampleWords;
    sample[25] = 64;
    sample[28] = 0;
    sample[29] = kSampleWords;
    // The other samples are empty, with the customary loop length of one word.
    for (int i = 1; i < 31; ++i) file[20 + 30 * static_cast<size_t>(i) + 29] = 1;
    file[950] = 1;    // song length
    file[951] = 127;  // restart position
    file[952] = 0;    // order 0: pattern 0
    file[1080] = 'M';
    file[1081] = '.';
    file[1082] = 'K';
    file[1083] = '.';
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    auto note = [&](int row, int channel, int period, int effect, int parameter) {
        uint8_t* cell =
            pattern.data() + (static_cast<size_t>(row) * 4 + static_cast<size_t>(channel)) * 4;
        cell[0] = static_cast<uint8_t>((period >> 8) & 0x0f);  // sample 1: high nibble 0
        cell[1] = static_cast<uint8_t>(period & 0xff);
        cell[2] = static_cast<uint8_t>((period != 0 ? 0x10 : 0x00) | (effect & 0x0f));
        cell[3] = static_cast<uint8_t>(parameter);
    };
    const int periods[4] = {428, 339, 285, 214};  // C-2, E-2, G-2, C-3
    for (int row = 0; row < shape.rows; ++row) {
        for (int channel = 0; channel < 4; ++channel) {
            bool sounds = shape.everyChannel || (row == 0 && channel == 0);
            int effect = 0;
            int parameter = 0;
            if (row == 0 && channel == 3) {
                effect = 0x0f;  // set speed
                parameter = shape.speed;
            } else if (row == shape.rows - 1 && channel == 2 && shape.rows < 64) {
                effect = 0x0d;  // pattern break: the song ends here
            }
            note(row, channel, sounds ? periods[(row + channel) % 4] : 0, effect, parameter);
        }
    }
    file.insert(file.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < kSampleWords * 2; ++i) file.push_back(i < kSampleWords ? 0x50 : 0xb0);
    return file;
}

}  // namespace fixtures
