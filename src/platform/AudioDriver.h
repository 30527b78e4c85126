#pragma once
// The sound output behind the mixer: a device that pulls interleaved 16-bit
// stereo frames at kOutputRate from one AudioSource on a thread of its own.
//
// Back ends: SdlAudioDriver (a person's machine), ManualAudioDriver (tests pull
// the frames themselves) and FailingAudioDriver (no device: every open fails).
// A driver serves one source at a time, from open to close. Its open, pause,
// resume and close run on the thread that owns the mixer, never while the
// mixer's own lock is held (the output thread may be waiting for that lock).
//
// When a driver cannot open its device it writes one line tagged "SOUND:" to
// stderr, the first time only: the game then runs silent.

#include <cstdint>
#include <string>

namespace platform {

// What every driver plays, whatever the mixer was asked for: sounds are
// converted to it once, when they are loaded.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;

// The arguments of the mixer's open, handed to the driver as they were given.
struct AudioRequest {
    int frequency = 0;  // Hz
    int bits = 0;       // bits per sample, 8 or 16
    bool stereo = false;
    int musicChannels = 0;
    int effectChannels = 0;
};

// Produces the output. render is called on the driver's output thread.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Fills out with frames interleaved stereo frames (left, right) at kOutputRate.
    virtual void render(int16_t* out, int frames) = 0;
};

class AudioDriver {
public:
    virtual ~AudioDriver() = default;
    // Starts pulling frames from source (not owned; it must outlive the session,
    // until close returns). False when the device cannot be opened or the driver
    // already serves a source.
    virtual bool open(const AudioRequest& request, AudioSource* source) = 0;
    // Halts or continues the output thread's calls; the source keeps its state.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Stops the output; once it returns, the source is no longer called. A
    // driver that is not open ignores it.
    virtual void close() = 0;

protected:
    // Writes "SOUND: <reason>; the game runs silent" to stderr, once per driver.
    void reportFailureOnce(const std::string& reason);

private:
    bool failureReported_ = false;
};

// The driver that mixers made without one use: the installed one, else the
// process's SdlAudioDriver.
AudioDriver& audioDriver();

// Installs a driver (not owned; null returns to the SDL one) and returns the
// one it replaces. Done at start-up or by a test, while no mixer is open.
AudioDriver* installAudioDriver(AudioDriver* driver);

}  // namespace platform
