/*
 * Stands in for a sound device by passing the caller's buffer straight to the one source that open
 * registered. The source pointer doubles as the open flag, so close needs only to clear it.
 */
#include "platform/ManualAudioDriver.h"

#include <algorithm>

namespace platform {

bool ManualAudioDriver::open(const AudioRequest& request, AudioSource* source) {
    if (source == nullptr || source_ != nullptr) return false;
    source_ = source;
    paused_ = false;
    request_ = request;
    return true;
}

void ManualAudioDriver::pause() {
    if (source_ != nullptr) paused_ = true;
}

void ManualAudioDriver::resume() { paused_ = false; }

void ManualAudioDriver::close() {
    source_ = nullptr;
    paused_ = false;
}

bool ManualAudioDriver::render(int16_t* out, int frames) {
    // A bad buffer is left untouched, yet the result still tells open from closed.
    if (out == nullptr || frames <= 0) return source_ != nullptr;
    if (source_ == nullptr || paused_) {
        std::fill(out, out + static_cast<size_t>(frames) * kOutputChannels, int16_t{0});
        return source_ != nullptr;
    }
    source_->render(out, frames);
    return true;
}

}  // namespace platform
