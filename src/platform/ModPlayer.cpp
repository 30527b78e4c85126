/*
 * Turns module bytes into a stream of frames by way of a libxmp context. create either returns a
 * player that is already started or cleans up and returns null. mix then draws on the current tick
 * and calls nextTick when it is used up, while seek drops the tick so that the next mix fetches
 * one from the new place.
 */
#include "platform/ModPlayer.h"

#include <xmp.h>

#include <algorithm>

#include "platform/AudioDriver.h"

namespace platform {

namespace {

// libxmp hands out one tick of music at a time; a tick without frames should
// not happen, and a few in a row end the music rather than spin.
constexpr int kMaxEmptyTicks = 8;
constexpr float kFullScale = 1.0f / 32768.0f;

}  // namespace

std::unique_ptr<ModPlayer> ModPlayer::create(std::shared_ptr<const Bytes> bytes,
                                             std::string& error) {
    if (bytes == nullptr || bytes->empty()) {
        error = "no data";
        return nullptr;
    }
    std::unique_ptr<ModPlayer> player(new ModPlayer());
    player->context_ = xmp_create_context();
    if (player->context_ == nullptr) {
        error = "libxmp cannot make a context";
        return nullptr;
    }
    // Holding the shared pointer keeps the bytes alive for the player's life, even if the music
    // object is loaded again.
    player->bytes_ = std::move(bytes);
    int status = xmp_load_module_from_memory(player->context_, player->bytes_->data(),
                                             static_cast<long>(player->bytes_->size()));
    if (status != 0) {
        error = "libxmp cannot load the music (error " + std::to_string(-status) + ")";
        xmp_free_context(player->context_);
        // Nulled so that the destructor, which runs on return, does not free the context a second
        // time.
        player->context_ = nullptr;
        return nullptr;
    }
    status = xmp_start_player(player->context_, kOutputRate, 0);
    if (status != 0) {
        error = "libxmp cannot play the music (error " + std::to_string(-status) + ")";
        xmp_release_module(player->context_);
        xmp_free_context(player->context_);
        player->context_ = nullptr;
        return nullptr;
    }
    return player;
}

ModPlayer::~ModPlayer() {
    if (context_ == nullptr) return;
    // Undoes the steps of create in reverse order.
    xmp_end_player(context_);
    xmp_release_module(context_);
    xmp_free_context(context_);
}

bool ModPlayer::nextTick(bool loop) {
    for (int attempt = 0; attempt < kMaxEmptyTicks; ++attempt) {
        if (xmp_play_frame(context_) != 0) return false;
        xmp_frame_info info;
        xmp_get_frame_info(context_, &info);
        // libxmp keeps playing past the end and raises loop_count, so a rise over the last value
        // seen is how the end is noticed.
        if (info.loop_count > loopsSeen_) {
            // The tick just made is the start over: without loop, the music ended before it.
            loopsSeen_ = info.loop_count;
            if (!loop) return false;
        } else {
            loopsSeen_ = info.loop_count;
        }
        // Stereo 16-bit frames take 4 bytes: a buffer of 3528 bytes holds 882 frames.
        int frames = info.buffer_size / static_cast<int>(kOutputChannels * sizeof(int16_t));
        if (info.buffer != nullptr && frames > 0) {
            // Points into libxmp's own buffer, which the next xmp_play_frame overwrites, so a tick
            // must be used up before another is made.
            tick_ = static_cast<const int16_t*>(info.buffer);
            tickFrames_ = frames;
            tickOffset_ = 0;
            return true;
        }
    }
    return false;
}

int ModPlayer::mix(float* mix, int frames, float leftGain, float rightGain, bool loop) {
    int done = 0;
    const float left = leftGain * kFullScale;
    const float right = rightGain * kFullScale;
    while (done < frames && !ended_) {
        // A tick seldom matches the request, so its rest carries over: of 882 frames, a call for
        // 512 leaves 370 for the next call.
        if (tickOffset_ >= tickFrames_ && !nextTick(loop)) {
            // Final: later calls to mix add nothing, and seek does not revive the player.
            ended_ = true;
            tick_ = nullptr;
            tickFrames_ = 0;
            tickOffset_ = 0;
            break;
        }
        int run = std::min(frames - done, tickFrames_ - tickOffset_);
        const int16_t* in = tick_ + static_cast<size_t>(tickOffset_) * kOutputChannels;
        float* out = mix + static_cast<size_t>(done) * kOutputChannels;
        for (int i = 0; i < run; ++i) {
            out[2 * i] += static_cast<float>(in[2 * i]) * left;
            out[2 * i + 1] += static_cast<float>(in[2 * i + 1]) * right;
        }
        tickOffset_ += run;
        done += run;
        position_ += static_cast<uint32_t>(run);
    }
    return done;
}

void ModPlayer::seek(uint32_t frame) {
    if (ended_) return;
    // Widened to 64 bits because frame * 1000 passes 32 bits above 4294967 frames. The result is
    // cut to whole milliseconds: frame 100 gives 2.
    uint64_t millis = uint64_t{frame} * 1000u / static_cast<uint64_t>(kOutputRate);
    xmp_seek_time(context_, static_cast<int>(millis));
    xmp_frame_info info;
    xmp_get_frame_info(context_, &info);
    // Taken over after the jump, so an older count is not mistaken for the end of the music in
    // nextTick.
    loopsSeen_ = info.loop_count;
    tick_ = nullptr;
    tickFrames_ = 0;
    tickOffset_ = 0;
    // Holds the frame asked for, not the exact place libxmp moved to.
    position_ = frame;
}

}  // namespace platform
