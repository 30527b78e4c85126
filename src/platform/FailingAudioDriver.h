#pragma once
// The output of a machine without a sound device: every open fails (reported
// once on stderr, tagged "SOUND:") and is recorded, so that a test can see
// what the mixer asked for. The game runs silent over it.
//
// Used from the thread that owns the mixer only.

#include <vector>

#include "platform/AudioDriver.h"

namespace platform {

class FailingAudioDriver : public AudioDriver {
public:
    bool open(const AudioRequest& request, AudioSource* source) override;
    void pause() override {}
    void resume() override {}
    void close() override {}

    // Every request that reached the driver, oldest first.
    const std::vector<AudioRequest>& requests() const { return requests_; }

private:
    std::vector<AudioRequest> requests_;
};

}  // namespace platform
