/*
 * Adds up the active channels in a float buffer, block by block, and turns the sum into clamped
 * 16-bit samples when the driver asks for frames. The play calls fill a free channel under the
 * mutex, render moves it forward, and the end of its data clears its active flag, which makes it
 * free again. Data taken out of a channel goes into locals declared before the lock guard, so it
 * is destroyed after the unlock and does not hold up the output thread. Driver calls are made with
 * the mutex released, because the driver calls back into render, which takes it.
 */
#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/ModPlayer.h"

namespace platform {

// Both kinds share this struct: a music channel uses music and leaves samples null, an effect
// channel does the reverse. An inactive channel may still hold its last data until it is reused,
// stopped or closed, so active alone decides whether it is free.
struct Mixer::Channel {
    bool active = false;  // holds data that has not ended: playing or paused
    bool paused = false;
    bool loop = false;
    int volume = kMaxVolume;
    int pan = kCentrePan;
    // An effect channel's sound and the frame about to be played.
    std::shared_ptr<const WavSound::Samples> samples;
    size_t frame = 0;
    // A music channel's own instance of its music.
    std::unique_ptr<ModPlayer> music;
};

namespace {

// Maps 16-bit samples to -1.0 up to just under 1.0; toSample scales back by the same factor.
constexpr float kFullScale = 1.0f / 32768.0f;

// A master volume outside 0..64 counts as full.
int masterVolume(int volume) {
    return volume >= 0 && volume <= Mixer::kMaxVolume ? volume : Mixer::kMaxVolume;
}

// Pan as a balance: the centre leaves both sides at full volume, each
// extreme silences the other side.
float leftPanGain(int pan) {
    if (pan <= Mixer::kCentrePan) return 1.0f;
    // Right of the centre only the left side falls: pan 192 gives 63 / 127, about 0.5, and pan 255
    // gives 0.
    return static_cast<float>(Mixer::kMaxPan - pan) /
           static_cast<float>(Mixer::kMaxPan - Mixer::kCentrePan);
}

// The mirror of leftPanGain, over 128 steps: pan 64 gives 0.5 and pan 0 gives 0.
float rightPanGain(int pan) {
    if (pan >= Mixer::kCentrePan) return 1.0f;
    return static_cast<float>(pan) / static_cast<float>(Mixer::kCentrePan);
}

int16_t toSample(float mixed) {
    // Several loud channels can add up to more than full scale. Clamping before the conversion
    // makes them flatten at the limit instead of overflowing: 1.0 scales to 32768 and becomes
    // 32767.
    float scaled = std::clamp(mixed * 32768.0f, -32768.0f, 32767.0f);
    return static_cast<int16_t>(std::lrint(scaled));
}

}  // namespace

Mixer::Mixer() : Mixer(audioDriver()) {}

Mixer::Mixer(AudioDriver& driver) : driver_(driver) {}

Mixer::~Mixer() { close(); }

bool Mixer::open(int frequency, int bits, bool stereo, int musicChannels, int effectChannels) {
    if (frequency <= 0 || (bits != 8 && bits != 16) || musicChannels < 0 ||
        musicChannels > kMaxChannelsOfAKind || effectChannels < 0 ||
        effectChannels > kMaxChannelsOfAKind) {
        return false;
    }
    // Allocated before the lock is taken; under the lock it is only swapped in.
    std::vector<Channel> channels(static_cast<size_t>(musicChannels + effectChannels));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (open_) return false;
        channels_.swap(channels);
        musicChannels_ = musicChannels;
        effectChannels_ = effectChannels;
        outputPaused_ = false;
    }
    AudioRequest request;
    request.frequency = frequency;
    request.bits = bits;
    request.stereo = stereo;
    request.musicChannels = musicChannels;
    request.effectChannels = effectChannels;
    // The driver may call render at once; it mixes silence until open_ is set.
    if (!driver_.open(request, this)) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Takes the new channels back out, so a failed open leaves the mixer as it was and open
        // may be tried again.
        channels_.swap(channels);
        musicChannels_ = 0;
        effectChannels_ = 0;
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    return true;
}

void Mixer::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) return;
        // Cleared first, so a render that comes in while the driver is closing writes silence and
        // touches no channel.
        open_ = false;
    }
    // The mutex must be free here: a driver that waits for its output thread would wait forever if
    // that thread were blocked in render.
    driver_.close();
    std::vector<Channel> released;
    std::lock_guard<std::mutex> lock(mutex_);
    released.swap(channels_);
    musicChannels_ = 0;
    effectChannels_ = 0;
    outputPaused_ = false;
    // NOTE: released (with any libxmp instances) goes after the lock: the
    // driver is closed, so nothing waits for it any more.
}

bool Mixer::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

// Searches ids first to first + count - 1 and returns the lowest free one. With 16 music and 32
// effect channels, playSound passes 16 and 32 and searches 16..47. A count of zero gives -1.
int Mixer::freeChannelLocked(int first, int count) const {
    for (int id = first; id < first + count; ++id) {
        if (!channels_[static_cast<size_t>(id)].active) return id;
    }
    return -1;
}

// The pointer is good only while the mutex is held, since close swaps the channels away.
Mixer::Channel* Mixer::channelLocked(int id) {
    if (!open_ || id < 0 || static_cast<size_t>(id) >= channels_.size()) return nullptr;
    return &channels_[static_cast<size_t>(id)];
}

const Mixer::Channel* Mixer::channelLocked(int id) const {
    if (!open_ || id < 0 || static_cast<size_t>(id) >= channels_.size()) return nullptr;
    return &channels_[static_cast<size_t>(id)];
}

int Mixer::playSound(const WavSound& sound) {
    if (!sound.isLoaded()) return -1;
    // The channel's previous data, released once the lock is gone.
    std::shared_ptr<const WavSound::Samples> previous;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return -1;
    int id = freeChannelLocked(musicChannels_, effectChannels_);
    if (id < 0) return -1;
    Channel& channel = channels_[static_cast<size_t>(id)];
    // A sound that played to its end left its samples here; moving them out lets previous drop
    // them after the unlock.
    previous = std::move(channel.samples);
    channel.samples = sound.samples();
    // Settings from the channel's last use must not carry over, so all of them are reset.
    channel.frame = 0;
    channel.active = true;
    channel.paused = false;
    channel.loop = false;
    channel.volume = kMaxVolume;
    channel.pan = kCentrePan;
    return id;
}

int Mixer::playMusic(const ModMusic& music) {
    if (!music.isLoaded()) return -1;
    {
        // An early check that avoids decoding a whole module when no channel could take it.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_ || freeChannelLocked(0, musicChannels_) < 0) return -1;
    }
    // A fresh instance for this channel, made outside the lock (libxmp allocates).
    std::string error;
    std::unique_ptr<ModPlayer> player = ModPlayer::create(music.bytes(), error);
    if (player == nullptr) return -1;
    std::unique_ptr<ModPlayer> previous;
    std::lock_guard<std::mutex> lock(mutex_);
    // Both conditions are tested again because the lock was released while the player was made. On
    // failure player is destroyed after the unlock, as it was declared before the guard.
    if (!open_) return -1;
    int id = freeChannelLocked(0, musicChannels_);
    if (id < 0) return -1;
    Channel& channel = channels_[static_cast<size_t>(id)];
    previous = std::move(channel.music);
    channel.music = std::move(player);
    channel.active = true;
    channel.paused = false;
    channel.loop = false;
    channel.volume = kMaxVolume;
    channel.pan = kCentrePan;
    return id;
}

void Mixer::stopAllSounds() {
    // Sized for the largest channel count open accepts, and allocated before the lock, so the loop
    // below only moves pointers.
    std::vector<std::shared_ptr<const WavSound::Samples>> released(kMaxChannelsOfAKind);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return;
    for (int i = 0; i < effectChannels_; ++i) {
        Channel& channel = channels_[static_cast<size_t>(musicChannels_ + i)];
        channel.active = false;
        channel.paused = false;
        released[static_cast<size_t>(i)] = std::move(channel.samples);
    }
}

// Works as stopAllSounds does, but over the ids from 0; here the delayed release also shuts down
// libxmp instances.
void Mixer::stopAllMusic() {
    std::vector<std::unique_ptr<ModPlayer>> released(kMaxChannelsOfAKind);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return;
    for (int i = 0; i < musicChannels_; ++i) {
        Channel& channel = channels_[static_cast<size_t>(i)];
        channel.active = false;
        channel.paused = false;
        released[static_cast<size_t>(i)] = std::move(channel.music);
    }
}

void Mixer::pause() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) return;
        // Set before the driver is told, so a render that gets the lock from here on gives silence
        // and channels stop moving even if the driver takes a while to pause.
        outputPaused_ = true;
    }
    driver_.pause();
}

void Mixer::resume() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) return;
        // Cleared before the driver starts again, so its first frames carry sound.
        outputPaused_ = false;
    }
    driver_.resume();
}

bool Mixer::isPaused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return outputPaused_;
}

void Mixer::setMusicVolume(int volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    musicVolume_ = masterVolume(volume);
}

int Mixer::musicVolume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return musicVolume_;
}

void Mixer::setSoundVolume(int volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    soundVolume_ = masterVolume(volume);
}

int Mixer::soundVolume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return soundVolume_;
}

bool Mixer::hasChannel(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return channelLocked(id) != nullptr;
}

void Mixer::setLoop(int id, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Read when the data reaches its end, so it can be changed during play. Set it after playSound
    // or playMusic, which turn it off.
    if (Channel* channel = channelLocked(id)) channel->loop = loop;
}

void Mixer::pauseChannel(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    Channel* channel = channelLocked(id);
    // A free channel is left alone, so the paused flag goes only to one that holds a sound or
    // music.
    if (channel != nullptr && channel->active) channel->paused = true;
}

void Mixer::resumeChannel(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Channel* channel = channelLocked(id)) channel->paused = false;
}

// Either kind may be named: the pointer the channel does not use is null, and moving it does
// nothing. Stopping a free channel also drops data left from its last play.
void Mixer::stopChannel(int id) {
    std::shared_ptr<const WavSound::Samples> samples;
    std::unique_ptr<ModPlayer> music;
    std::lock_guard<std::mutex> lock(mutex_);
    Channel* channel = channelLocked(id);
    if (channel == nullptr) return;
    channel->active = false;
    channel->paused = false;
    samples = std::move(channel->samples);
    music = std::move(channel->music);
}

bool Mixer::isPlaying(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Channel* channel = channelLocked(id);
    return channel != nullptr && channel->active && !channel->paused;
}

uint32_t Mixer::position(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Channel* channel = channelLocked(id);
    if (channel == nullptr || !channel->active) return 0;
    // A non-null music pointer marks a music channel; effect channels never get one.
    if (channel->music != nullptr) return channel->music->position();
    return static_cast<uint32_t>(channel->frame);
}

void Mixer::setPosition(int id, uint32_t position) {
    std::lock_guard<std::mutex> lock(mutex_);
    Channel* channel = channelLocked(id);
    if (channel == nullptr || !channel->active) return;
    if (channel->music != nullptr) {
        channel->music->seek(position);
    } else if (channel->samples != nullptr) {
        // A position past the end stops at the length. The channel then still counts as playing
        // until the next mix either ends it or, with loop, starts it over.
        channel->frame = std::min<size_t>(position, channel->samples->size() / kOutputChannels);
    }
}

void Mixer::setVolume(int id, int volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Channel* channel = channelLocked(id)) channel->volume = std::clamp(volume, 0, kMaxVolume);
}

int Mixer::volume(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Channel* channel = channelLocked(id);
    return channel != nullptr ? channel->volume : 0;
}

int Mixer::effectiveVolume(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Channel* channel = channelLocked(id);
    if (channel == nullptr) return 0;
    int master = id < musicChannels_ ? musicVolume_ : soundVolume_;
    // Multiplied before dividing to keep precision; the rest is cut off: 33 * 32 / 64 gives 16.
    return channel->volume * master / kMaxVolume;
}

void Mixer::setPan(int id, int pan) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Channel* channel = channelLocked(id)) channel->pan = std::clamp(pan, 0, kMaxPan);
}

int Mixer::pan(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Channel* channel = channelLocked(id);
    return channel != nullptr ? channel->pan : 0;
}

void Mixer::mixChannelLocked(Channel& channel, bool music, int frames) {
    // Both volumes run to 64, so the product is divided by 4096: channel 32 with master 32 gives
    // 0.25.
    const float volume =
        static_cast<float>(channel.volume * (music ? musicVolume_ : soundVolume_)) /
        static_cast<float>(kMaxVolume * kMaxVolume);
    const float left = volume * leftPanGain(channel.pan);
    const float right = volume * rightPanGain(channel.pan);
    if (music) {
        if (channel.music == nullptr) {
            channel.active = false;
            return;
        }
        // Adds to the block and may stop early at the end of the music; the frames after that keep
        // what the other channels put there.
        channel.music->mix(mix_.data(), frames, left, right, channel.loop);
        // NOTE: an ended channel keeps its instance; the owner's thread frees it
        // when the channel is used again, so the output thread never frees memory.
        if (channel.music->hasEnded()) channel.active = false;
        return;
    }
    if (channel.samples == nullptr || channel.samples->empty()) {
        channel.active = false;
        return;
    }
    const int16_t* samples = channel.samples->data();
    const size_t length = channel.samples->size() / kOutputChannels;
    const float leftScale = left * kFullScale;
    const float rightScale = right * kFullScale;
    size_t done = 0;
    const size_t wanted = static_cast<size_t>(frames);
    while (done < wanted) {
        // The run ends at whichever comes first, the block or the data. A looping sound of 100
        // frames at frame 80, asked for 50, gives a run of 20, goes back to 0 and gives 30, so the
        // loop has no gap.
        size_t run = std::min(wanted - done, length - std::min(channel.frame, length));
        const int16_t* in = samples + channel.frame * kOutputChannels;
        float* out = mix_.data() + done * kOutputChannels;
        for (size_t i = 0; i < run; ++i) {
            out[2 * i] += static_cast<float>(in[2 * i]) * leftScale;
            out[2 * i + 1] += static_cast<float>(in[2 * i + 1]) * rightScale;
        }
        channel.frame += run;
        done += run;
        // Tested right after the run, so a sound that ends exactly with the block frees its
        // channel now, not one block later.
        if (channel.frame >= length) {
            if (!channel.loop) {
                channel.active = false;
                return;
            }
            channel.frame = 0;
        }
    }
}

void Mixer::render(int16_t* out, int frames) {
    if (out == nullptr || frames <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // The buffer must be written even when nothing plays, since the driver will use whatever is in
    // it.
    if (!open_ || outputPaused_) {
        std::fill(out, out + static_cast<size_t>(frames) * kOutputChannels, int16_t{0});
        return;
    }
    // mix_ holds 512 frames, so longer requests are split: 1000 frames become 512 and 488.
    // Channels keep their place between blocks.
    for (int start = 0; start < frames; start += kMixFrames) {
        const int count = std::min(kMixFrames, frames - start);
        // Channels add to the buffer, so it must start from zero or the last block would sound
        // again.
        std::fill(mix_.begin(), mix_.begin() + count * kOutputChannels, 0.0f);
        for (size_t id = 0; id < channels_.size(); ++id) {
            Channel& channel = channels_[id];
            if (channel.active && !channel.paused) {
                // Music ids come first, so the id alone tells the kind.
                mixChannelLocked(channel, static_cast<int>(id) < musicChannels_, count);
            }
        }
        int16_t* target = out + static_cast<size_t>(start) * kOutputChannels;
        for (int i = 0; i < count * kOutputChannels; ++i)
            target[i] = toSample(mix_[static_cast<size_t>(i)]);
    }
}

}  // namespace platform
