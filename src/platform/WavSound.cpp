/*
 * Decodes into a fresh buffer and publishes it only when both parsing and conversion succeed, so a
 * channel still playing the previous samples keeps them unchanged.
 */
#include "platform/WavSound.h"

#include "platform/AudioDriver.h"
#include "platform/WavDecoder.h"

namespace platform {

bool WavSound::load(const uint8_t* data, size_t size) {
    samples_.reset();
    error_.clear();
    WavFormat format;
    auto samples = std::make_shared<Samples>();
    if (!parseWav(data, size, format, error_) || !convertWav(format, *samples, error_)) {
        return false;
    }
    samples_ = std::move(samples);
    return true;
}

size_t WavSound::frameCount() const {
    return samples_ != nullptr ? samples_->size() / kOutputChannels : 0;
}

}  // namespace platform
