#pragma once
// An output without a device: nothing plays until the owner asks for frames
// with render. Tests use it to hear exactly what the mixer makes; a headless
// run could use it to keep sound logic going without a device.
//
// All calls come from one thread (render included), so it needs no lock of
// its own; the source locks for itself.

#include "platform/AudioDriver.h"

namespace platform {

class ManualAudioDriver : public AudioDriver {
public:
    bool open(const AudioRequest& request, AudioSource* source) override;
    void pause() override;
    void resume() override;
    void close() override;

    // Pulls frames from the source as the output thread would: silence when the
    // driver is closed or paused. False (and silence) when closed.
    bool render(int16_t* out, int frames);

    bool isOpen() const { return source_ != nullptr; }
    bool isPaused() const { return paused_; }
    // The arguments of the last successful open.
    const AudioRequest& request() const { return request_; }

private:
    AudioSource* source_ = nullptr;
    bool paused_ = false;
    AudioRequest request_;
};

}  // namespace platform
