/*
 * Moves players through their states and ties each sounding one to a mixer channel through one
 * process-wide table. start() prepares the source by way of realize and prefetch, lets the
 * subclass play it, and enters the player in the table under the channel id. The end of a sound is
 * noticed when isPlaying asks the mixer, so that query also changes state_ and channel_, and
 * start, stop and the volume methods call it before they act. PREFETCHED with a channel still held
 * means stopped with its place kept.
 */
#include "kvt/media/DPlayer.h"

#include <initializer_list>
#include <utility>

#include "kvt/io/DInputStream.h"
#include "kvt/lang/CurrentTime.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lang/RuntimeProperties.h"
#include "kvt/media/DPlayerArray.h"
#include "kvt/media/DPlayerMod.h"
#include "kvt/media/DPlayerWav.h"
#include "platform/Mixer.h"

namespace kvt::microedition::media {

using kvt::lang::DExceptionBase;
using kvt::lang::DStringPtr;
using kvt::lang::throwException;
namespace ExceptionCode = kvt::lang::ExceptionCode;

namespace {

// The volumes a newly made speaker starts with.
constexpr int32_t kStartVolume = 32;

// The process-wide sound system. Made on first use and never destroyed, so
// that players released during the program's exit still find it.
struct SoundSystem {
    // Made once and kept across failed opens, so the volumes set on it survive.
    platform::Mixer* speaker = nullptr;
    // True only once the output is open and the table exists; closeSpeaker clears it.
    bool started = false;
    int32_t musicChannels = 0;
    int32_t effectChannels = 0;
    DPlayerArrayPtr channelPlayers;
    // Tells a first attempt, which need not wait, from a retry.
    bool attempted = false;
    uint64_t lastAttemptMillis = 0;
};

SoundSystem& soundSystem() {
    static SoundSystem* system = new SoundSystem;
    return *system;
}

// Makes the mixer without opening it, so the volume setters work before, or without, a successful
// start-up.
platform::Mixer& speaker() {
    SoundSystem& system = soundSystem();
    if (system.speaker == nullptr) {
        system.speaker = new platform::Mixer();
        system.speaker->setMusicVolume(kStartVolume);
        system.speaker->setSoundVolume(kStartVolume);
    }
    return *system.speaker;
}

int32_t intProperty(DStringPtr key) { return kvt::lang::getIntProperty(std::move(key)); }

// The configured frequency, then "sound.frequency.1" to ".3" in stereo, then
// the same three in mono; the first that opens wins.
bool openSpeaker(platform::Mixer& mixer, bool stereo, int32_t frequency, int32_t bits,
                 int32_t musicChannels, int32_t effectChannels) {
    // At most seven opens: this one, then three frequencies in stereo and three in mono. Sample
    // size and channel counts stay the same throughout.
    if (mixer.open(frequency, bits, stereo, musicChannels, effectChannels)) return true;
    for (bool fallbackStereo : {true, false}) {
        for (int32_t i = 1; i <= 3; ++i) {
            int32_t fallback = intProperty(DStringPtr(u"sound.frequency.").plusInt(i));
            if (mixer.open(fallback, bits, fallbackStereo, musicChannels, effectChannels)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

DPlayer::DPlayer(int32_t kind, kvt::io::DInputStreamPtr stream)
    : kind_(kind), stream_(std::move(stream)), state_(UNREALIZED) {}

DPlayer::DPlayer(int32_t kind, kvt::lang::DObjectPtr source, bool sourceLoaded)
    : kind_(kind), state_(sourceLoaded ? PREFETCHED : UNREALIZED), source_(std::move(source)) {}

DPlayer::~DPlayer() {
    // NOTE: no counted reference to this object may be made here. The host
    // drops the table's global reference before the table goes, so the table
    // may be null.
    SoundSystem& system = soundSystem();
    DPlayerArray* table = system.channelPlayers.ptr();
    if (state_ != STARTED || table == nullptr || channel_ < 0 || channel_ >= table->length()) {
        return;
    }
    // After a stop and a restart elsewhere the entry may name another player, whose sound must not
    // be cut off here.
    if (table->at(channel_).ptr() != this) return;
    table->at(channel_).detach();
    if (system.speaker != nullptr && system.speaker->isPlaying(channel_)) {
        system.speaker->stopChannel(channel_);
    }
}

void DPlayer::close() { state_ = CLOSED; }

int32_t DPlayer::getState() { return state_; }

void DPlayer::realize() {
    if (state_ == CLOSED) throwException(ExceptionCode::IllegalStateException);
    if (state_ != UNREALIZED) return;
    // A clone arrives with a source and no stream, so it skips both steps and becomes REALIZED
    // without reading.
    if (source_.isNull()) makeSource();
    if (!stream_.isNull()) {
        bool loaded = false;
        try {
            auto bytes = kvt::lang::dnew<kvt::lang::DbyteArray>(stream_->available());
            stream_->readAll(bytes);
            loaded = loadSource(*bytes);
        } catch (DExceptionBase& e) {
            // An exception that passes this filter leaves loaded false and so ends as the
            // MediaException below; others travel on unchanged.
            rethrowUnlessClass(e, ExceptionCode::Exception);
        }
        if (!loaded) throwException(ExceptionCode::MediaException);
    }
    // Reached only on success: after a failure the stream and the UNREALIZED state both remain.
    stream_ = nullptr;
    state_ = REALIZED;
}

void DPlayer::prefetch() {
    if (state_ == CLOSED) throwException(ExceptionCode::IllegalStateException);
    if (state_ == UNREALIZED) realize();
    if (state_ == REALIZED) state_ = PREFETCHED;
}

void DPlayer::setLoopCount(int32_t count) {
    if (count != 1 && count != -1) throwException(ExceptionCode::IllegalArgumentException);
    // Kept even when nothing sounds, because start() applies it to the channel. The mixer takes a
    // flag: -1 gives true, 1 gives false.
    loopCount_ = count;
    if (isPlaying()) {
        if (platform::Mixer* mixer = channelMixer()) mixer->setLoop(channel_, count != 1);
    }
}

DPlayerPtr DPlayer::start() {
    if (state_ == CLOSED) throwException(ExceptionCode::IllegalStateException);
    // A sound that has ended makes isPlaying return false and reset the state to PREFETCHED, so
    // this same player starts again and no clone is made.
    if (isPlaying()) {
        DPlayerPtr clone = makeClone();
        // A clone is built with a loop count of 1, so the count must be copied before it starts.
        // The clone is not STARTED, so the call below does not clone again.
        clone->setLoopCount(loopCount_);
        return clone->start();
    }
    if (state_ != PREFETCHED) {
        realize();
        prefetch();
        if (state_ != PREFETCHED) return nullptr;
    }
    if (holdsChannel()) {
        // Stopped: resume where it stopped, unless the mixer let the channel go
        // meanwhile (stopAll), in which case the sound starts on a new channel.
        if (platform::Mixer* mixer = channelMixer()) {
            mixer->resumeChannel(channel_);
            mixer->setLoop(channel_, loopCount_ != 1);
            // Releasing sets channel_ to -1, which sends control into the block below to get a new
            // channel.
            if (!mixer->isPlaying(channel_)) releaseChannel();
        }
    } else {
        // NOTE: a channel that the table gives to another player is not ours
        // to resume.
        channel_ = -1;
    }
    if (channel_ < 0) {
        // Must come before playOnMixer, since speaker() alone may return a mixer whose output was
        // never opened.
        initSound();
        platform::Mixer& mixer = speaker();
        channel_ = playOnMixer(mixer);
        if (channel_ < 0) return nullptr;
        DPlayerArray* table = soundSystem().channelPlayers.ptr();
        if (table == nullptr) {
            // Cannot happen while the mixer hands out channels only when open.
            mixer.stopChannel(channel_);
            channel_ = -1;
            return nullptr;
        }
        // Overwrites the channel's previous owner, which is not told: it finds out when
        // holdsChannel next compares the entry with itself.
        table->set(channel_, DPlayerPtr(this));
        mixer.setLoop(channel_, loopCount_ != 1);
    }
    state_ = STARTED;
    return DPlayerPtr(this);
}

void DPlayer::stop() {
    // isPlaying may itself move an ended sound to PREFETCHED; then there is nothing left to pause.
    if (state_ != STARTED || !isPlaying()) return;
    if (platform::Mixer* mixer = channelMixer()) mixer->pauseChannel(channel_);
    state_ = PREFETCHED;
}

int64_t DPlayer::getDuration() { return -1; }

int64_t DPlayer::getMediaTime() {
    if (!isPlaying()) return -1;
    platform::Mixer* mixer = channelMixer();
    return mixer != nullptr ? static_cast<int64_t>(mixer->position(channel_)) : -1;
}

// Sounding: rewind and play on. Stopped: give the channel up, so the next start() begins afresh
// instead of resuming. A player with no channel gets -1.
int64_t DPlayer::moveToStart() {
    if (isPlaying()) {
        if (platform::Mixer* mixer = channelMixer()) mixer->setPosition(channel_, 0);
        return 0;
    }
    if (state_ != PREFETCHED || channel_ < 0) return -1;
    if (holdsChannel()) {
        // The mixer is stopped first because releaseChannel forgets the channel number.
        if (platform::Mixer* mixer = channelMixer()) mixer->stopChannel(channel_);
        releaseChannel();
    }
    // Also covers a channel lost to another player: if this one stopped on channel 2 and the table
    // now names a different player there, that sound is left alone, the number is dropped and the
    // result is still 0.
    channel_ = -1;
    return 0;
}

int32_t DPlayer::getVolume() {
    if (!soundingOrHolding()) return -1;
    platform::Mixer* mixer = channelMixer();
    return mixer != nullptr ? mixer->effectiveVolume(channel_) : -1;
}

void DPlayer::setVolume(int32_t volume) {
    if (!soundingOrHolding()) return;
    if (platform::Mixer* mixer = channelMixer()) mixer->setVolume(channel_, volume);
}

bool DPlayer::isPlaying() {
    if (state_ != STARTED) return false;
    if (holdsChannel()) {
        platform::Mixer* mixer = channelMixer();
        // Without a mixer that knows the channel there is no one to ask, so the player counts as
        // still playing.
        if (mixer == nullptr || mixer->isPlaying(channel_)) return true;
        // The sound has ended: its channel is free in the mixer, so also in the table.
        releaseChannel();
        state_ = PREFETCHED;
        return false;
    }
    // Another player took the channel, or the host closed the sound system.
    channel_ = -1;
    state_ = PREFETCHED;
    return false;
}

// The order matters: isPlaying first lets go of a channel whose sound has ended, so holdsChannel
// then answers false for it and true for a paused one.
bool DPlayer::soundingOrHolding() { return isPlaying() || holdsChannel(); }

bool DPlayer::holdsChannel() const {
    DPlayerArray* table = soundSystem().channelPlayers.ptr();
    if (channel_ < 0 || table == nullptr) return false;
    // Compares identity, so a stale channel_ never counts as ownership once the entry names
    // someone else.
    return table->at(channel_).ptr() == this;
}

void DPlayer::releaseChannel() {
    // The table may hold the last reference to this player.
    DPlayerPtr keepAlive(this);
    // A counted copy keeps the table in being while the entry is replaced; keepAlive likewise
    // lasts until channel_ has been written.
    DPlayerArrayPtr table = soundSystem().channelPlayers;
    if (!table.isNull() && channel_ >= 0 && table->at(channel_).ptr() == this) {
        table->set(channel_, nullptr);
    }
    channel_ = -1;
}

platform::Mixer* DPlayer::channelMixer() {
    initSound();
    platform::Mixer* mixer = soundSystem().speaker;
    if (channel_ < 0 || mixer == nullptr || !mixer->hasChannel(channel_)) return nullptr;
    return mixer;
}

void DPlayer::initSound() {
    SoundSystem& system = soundSystem();
    if (system.started) return;
    uint64_t now = kvt::lang::currentTimeMillis();
    // With the last attempt at 10000, a call at 12999 returns and one at 13000 tries again. The
    // subtraction is unsigned, so a clock set back gives a huge difference and allows a retry at
    // once.
    if (system.attempted && now - system.lastAttemptMillis < kStartRetryMillis) return;
    system.attempted = true;
    system.lastAttemptMillis = now;

    bool stereo = intProperty(u"sound.stereo") != 0;
    int32_t frequency = intProperty(u"sound.frequency");
    int32_t bits = intProperty(u"sound.bps");
    system.effectChannels = intProperty(u"sound.sfx_channels");
    system.musicChannels = intProperty(u"sound.music_channels");
    if (!openSpeaker(speaker(), stereo, frequency, bits, system.musicChannels,
                     system.effectChannels)) {
        return;
    }
    // One entry per channel of either kind, indexed by mixer channel id: 2 music and 6 effect
    // channels, for example, give indices 0 to 7.
    system.channelPlayers =
        kvt::lang::dnew<DPlayerArray>(system.musicChannels + system.effectChannels);
    // Set last, so a failed open leaves it false and a later call can retry.
    system.started = true;
}

DPlayerPtr DPlayer::createPlayer(kvt::io::DInputStreamPtr stream, DStringPtr type) {
    if (stream.isNull()) throwException(ExceptionCode::IllegalArgumentException);
    if (type.isNull()) throwException(ExceptionCode::MediaException);
    // A failed start-up does not prevent creation; the player is still made and start() tries the
    // output again.
    initSound();
    if (type->equalsLiteral(u"audio/x-wav")) return kvt::lang::dnew<DPlayerWav>(std::move(stream));
    if (type->equalsLiteral(u"audio/mod")) return kvt::lang::dnew<DPlayerMod>(std::move(stream));
    return nullptr;
}

void DPlayer::stopSameSource(DPlayerPtr player) {
    DPlayerArrayPtr table = soundSystem().channelPlayers;
    if (player.isNull() || table.isNull()) return;
    for (int32_t i = 0; i < table->length(); ++i) {
        // A counted reference, because freeing the channel below may clear the table's own
        // reference to this player.
        DPlayerPtr other = table->get(i);
        if (other.isNull() || other->kind_ != player->kind_ ||
            other->source_.ptr() != player->source_.ptr()) {
            continue;
        }
        // Stopping first makes the player PREFETCHED, so moveToStart frees its channel. In the
        // opposite order it would only rewind, and the channel would stay held, paused.
        other->stop();
        other->setMediaTime(0);
    }
}

void DPlayer::stopAll() {
    platform::Mixer* mixer = soundSystem().speaker;
    if (mixer == nullptr) return;
    // The table is left as it is; players discover the silence through isPlaying, or in start()
    // when a resume fails.
    mixer->stopAllSounds();
    mixer->stopAllMusic();
}

void DPlayer::setSfxVolume(int32_t volume) { speaker().setSoundVolume(volume); }

int32_t DPlayer::getSfxVolume() { return speaker().soundVolume(); }

void DPlayer::setMusicVolume(int32_t volume) { speaker().setMusicVolume(volume); }

int32_t DPlayer::getMusicVolume() { return speaker().musicVolume(); }

DPlayerArrayPtr DPlayer::channelPlayers() { return soundSystem().channelPlayers; }

void DPlayer::pauseSpeaker() {
    if (platform::Mixer* mixer = soundSystem().speaker) mixer->pause();
}

void DPlayer::resumeSpeaker() {
    if (platform::Mixer* mixer = soundSystem().speaker) mixer->resume();
}

void DPlayer::closeSpeaker() {
    SoundSystem& system = soundSystem();
    // Cleared before the table goes, so that the players it releases find no table.
    system.channelPlayers = nullptr;
    delete system.speaker;  // the mixer closes its output first
    // The next speaker() call makes a mixer at kStartVolume, so master volumes set earlier do not
    // outlive a close.
    system.speaker = nullptr;
    system.started = false;
    // Lets the next initSound open the output immediately, without the retry wait.
    system.attempted = false;
}

}  // namespace kvt::microedition::media
