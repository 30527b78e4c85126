/*
 * Opens SDL's default output device, whose audio thread then pulls samples straight from the
 * AudioSource, so the source must outlive the open device. A nonzero device_ stands for one hold
 * on SDL's audio subsystem, taken in open and given back in close. While it is zero, pause, resume
 * and close do nothing.
 */
#include "platform/sdl/SdlAudioDriver.h"

#include <SDL.h>

#include <string>

namespace platform {

namespace {

// Frames per callback: about 23 ms of latency at 44100 Hz.
constexpr Uint16 kCallbackFrames = 1024;

void renderCallback(void* userdata, Uint8* stream, int length) {
    auto* source = static_cast<AudioSource*>(userdata);
    constexpr int kFrameBytes = kOutputChannels * static_cast<int>(sizeof(int16_t));
    // SDL counts bytes, the source counts frames: 4096 bytes of 16-bit stereo are 1024 frames.
    source->render(reinterpret_cast<int16_t*>(stream), length / kFrameBytes);
}

}  // namespace

SdlAudioDriver::~SdlAudioDriver() { close(); }

bool SdlAudioDriver::open(const AudioRequest& request, AudioSource* source) {
    (void)request;
    // Opening twice is refused without being remembered as a device failure.
    if (source == nullptr || device_ != 0 || deviceFailed_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        deviceFailed_ = true;
        reportFailureOnce(std::string("cannot start SDL audio (") + SDL_GetError() + ")");
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = kCallbackFrames;
    wanted.callback = renderCallback;
    wanted.userdata = source;
    SDL_AudioSpec obtained{};
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        // The error text is copied before the subsystem is shut down, which could replace it.
        std::string reason = std::string("cannot open the audio device (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        deviceFailed_ = true;
        reportFailureOnce(reason);
        return false;
    }
    device_ = device;
    // SDL opens devices paused; the callback runs only from here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioDriver::pause() {
    if (device_ != 0) SDL_PauseAudioDevice(device_, 1);
}

void SdlAudioDriver::resume() {
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDriver::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform
