// MOD files come from the game's archive: the header check, libxmp's loader and
// a little playing must survive any bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ModMusic.h"
#include "platform/ModPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform;
    ModMusic music;
    if (!music.load(data, size)) return 0;
    std::string error;
    auto player = ModPlayer::create(music.bytes(), error);
    if (player == nullptr) return 0;
    // A few ticks, looped, then a seek: enough to reach the player's effects.
    std::vector<float> mix(2 * 1024);
    for (int block = 0; block < 8 && !player->hasEnded(); ++block) {
        std::fill(mix.begin(), mix.end(), 0.0f);
        player->mix(mix.data(), 1024, 1.0f, 0.5f, true);
    }
    player->seek(static_cast<uint32_t>(size));
    player->mix(mix.data(), 1024, 1.0f, 1.0f, false);
    return 0;
}
