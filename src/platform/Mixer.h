#pragma once
// The software mixer that stands in for the handheld's sound kit: a fixed set
// of music channels (MOD, decoded by libxmp) and effect channels (WAV), mixed
// to 16-bit stereo at kOutputRate for an AudioDriver.
//
// Channels: one id space, music first. After open(..., music, effects, ...)
// ids 0 .. music-1 are music channels and music .. music+effects-1 effect
// channels (with 16 and 32: music 0..15, effects 16..47). playSound and
// playMusic take the lowest free channel of their kind and start it at once,
// with volume 64, centre pan and no loop. A channel is free again once it is
// stopped or its data has ended (play once).
// Units: volumes 0..64 (channel volumes are clamped; a master volume outside
// 0..64 is taken as 64); pan 0..255, 128 the centre, 0 left only, 255 right
// only; positions in output frames (1/44100 s) from the start of the data: for
// a WAV the frame about to be played, for a MOD the frames played since it
// started or was last positioned.
// A call naming a channel that does not exist (mixer not open, id out of
// range) does nothing and reads as 0, not playing.
//
// Threading: render runs on the driver's output thread; every other call comes
// from the thread that owns the mixer. Every call takes the mixer's lock;
// render does no allocation under it, and the calls that allocate or free
// (loading music into a channel, stopping, closing) do so outside it.
// Ownership: the driver is not owned and must outlive the mixer. Playing
// channels share the data of the sound or music they play.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/AudioDriver.h"
#include "platform/ModMusic.h"
#include "platform/WavSound.h"

namespace platform {

class ModPlayer;

class Mixer : public AudioSource {
public:
    static constexpr int kMaxChannelsOfAKind = 64;
    static constexpr int kMaxVolume = 64;
    static constexpr int kCentrePan = 128;
    static constexpr int kMaxPan = 255;

    // Over the process's driver, audioDriver().
    Mixer();
    explicit Mixer(AudioDriver& driver);
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Makes the channels and opens the driver with these arguments. Refused
    // (false, the driver is not asked) for a frequency <= 0, bits other than 8
    // and 16, a channel count below 0 or above kMaxChannelsOfAKind, or a mixer
    // already open. False when the driver cannot open its device. The output
    // is always kOutputRate 16-bit stereo; frequency, bits and stereo only
    // reach the driver.
    bool open(int frequency, int bits, bool stereo, int musicChannels, int effectChannels);
    // Stops the output and frees every channel; the mixer may be opened again.
    void close();
    bool isOpen() const;

    // The id of the channel now playing the data, or -1 when the mixer is not
    // open, no channel of the kind is free or the object holds no data.
    int playSound(const WavSound& sound);
    int playMusic(const ModMusic& music);
    void stopAllSounds();
    void stopAllMusic();

    // The whole output halts and continues; channels keep their positions and a
    // channel that was playing still counts as playing.
    void pause();
    void resume();
    bool isPaused() const;

    void setMusicVolume(int volume);
    int musicVolume() const;
    void setSoundVolume(int volume);
    int soundVolume() const;

    // True while the mixer is open and id names one of its channels.
    bool hasChannel(int id) const;
    void setLoop(int id, bool loop);
    // A paused channel stays taken and keeps its position.
    void pauseChannel(int id);
    void resumeChannel(int id);
    // Silences the channel and frees it.
    void stopChannel(int id);
    // True while the channel has data that is neither ended, stopped nor paused
    // by pauseChannel (a whole-output pause does not count).
    bool isPlaying(int id) const;
    uint32_t position(int id) const;
    // Moves a playing or paused channel (a WAV to at most its end).
    void setPosition(int id, uint32_t position);
    void setVolume(int id, int volume);
    int volume(int id) const;
    // The channel's volume scaled by the master volume of its kind (0..64).
    int effectiveVolume(int id) const;
    void setPan(int id, int pan);
    int pan(int id) const;

    // Mixes the next frames into out (interleaved left, right); silence while
    // closed or paused. Called by the driver, or by a test through it.
    void render(int16_t* out, int frames) override;

private:
    struct Channel;
    static constexpr int kMixFrames = 512;

    // All with mutex_ held.
    Channel* channelLocked(int id);
    const Channel* channelLocked(int id) const;
    int freeChannelLocked(int first, int count) const;
    void mixChannelLocked(Channel& channel, bool music, int frames);

    AudioDriver& driver_;
    mutable std::mutex mutex_;
    bool open_ = false;
    bool outputPaused_ = false;
    int musicChannels_ = 0;
    int effectChannels_ = 0;
    int musicVolume_ = kMaxVolume;
    int soundVolume_ = kMaxVolume;
    std::vector<Channel> channels_;
    std::array<float, kMixFrames * kOutputChannels> mix_{};
};

}  // namespace platform
