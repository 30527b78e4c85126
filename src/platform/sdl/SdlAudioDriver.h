#pragma once
// Sound output through SDL2: the default audio device at 44100 Hz, 16-bit
// stereo, fed by SDL's own audio thread through a callback (SDL converts to
// whatever the hardware takes). Pause and resume halt and continue that thread.
//
// Without a usable device (headless, CI) the first open fails, writes one
// "SOUND:" line and the driver remembers it: later opens fail at once, without
// asking SDL again, so that a game that tries on every sound stays quick.
//
// open, pause, resume and close run on the thread that owns the mixer. close
// waits for a callback in progress to finish.

#include <cstdint>

#include "platform/AudioDriver.h"

namespace platform {

class SdlAudioDriver : public AudioDriver {
public:
    SdlAudioDriver() = default;
    ~SdlAudioDriver() override;
    SdlAudioDriver(const SdlAudioDriver&) = delete;
    SdlAudioDriver& operator=(const SdlAudioDriver&) = delete;

    bool open(const AudioRequest& request, AudioSource* source) override;
    void pause() override;
    void resume() override;
    void close() override;

    // True once an open has failed for want of a device.
    bool hasFailed() const { return deviceFailed_; }

private:
    uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 while closed
    bool deviceFailed_ = false;
};

}  // namespace platform
