#pragma once
// The media players: sound effects (DPlayerWav) and music (DPlayerMod) on the
// process's mixer, and the sound system they share.
//
// A player is made from a stream and a content type (createPlayer), realized
// (the stream is read once and loaded into the player's source), prefetched
// and started on a free channel of its kind. A player that is still sounding
// starts again as a clone that shares its source, so one sound can play over
// itself; callers must use the player that start returns.
//
// The channel table names, for every mixer channel, the player that took it
// last, and holds a counted reference to it: a sounding player lives on after
// its creator lets it go, until another player takes its channel or the host
// closes the sound system. A player counts its channel as its own only while
// the table still names it there.
//
// Sound start-up (initSound) opens the output with the "sound.*" run-time
// properties and their fallbacks. It runs before any operation that needs the
// mixer while the output is not open; after a failure it is tried again at
// most once every kStartRetryMillis, on the same speaker, so that a machine
// without a sound device runs silent without opening the device on every sound.
//
// User-interface thread only; the mixer locks for its own output thread.

#include <cstdint>
#include <utility>

#include "kvt/io/DInputStream.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/media/DPlayer.ptr.h"
#include "kvt/media/DPlayerArray.ptr.h"

namespace kvt::lang {
class DbyteArray;
}

namespace platform {
class Mixer;
}

namespace kvt::microedition::media {

class DPlayer : public kvt::lang::DObject {
public:
    // Player states.
    static constexpr int32_t CLOSED = 0;
    static constexpr int32_t UNREALIZED = 100;
    static constexpr int32_t REALIZED = 200;
    static constexpr int32_t PREFETCHED = 300;
    static constexpr int32_t STARTED = 400;

    // Player kinds.
    static constexpr int32_t KIND_WAV = 0;
    static constexpr int32_t KIND_MOD = 1;

    // The shortest wait between two attempts to open the sound output.
    static constexpr uint64_t kStartRetryMillis = 3000;

    // Should the table still name this player as a channel's owner (it cannot
    // while the table holds it), the entry is cleared and the channel stopped.
    ~DPlayer() override;

    // State CLOSED; nothing else: a sound that plays plays on.
    virtual void close();
    virtual void deallocate() {}
    // A new string: "audio/x-wav" or "audio/mod".
    virtual kvt::lang::DStringPtr getContentType() = 0;
    virtual int32_t getState();
    // UNREALIZED: realizes; then REALIZED becomes PREFETCHED. CLOSED: IllegalStateException.
    virtual void prefetch();
    // UNREALIZED: reads the stream's available bytes and loads them into the
    // source, releases the stream, REALIZED; MediaException (state kept) when
    // the read fails or the mixer refuses the data. CLOSED: IllegalStateException.
    virtual void realize();
    // 1 (play once) or -1 (repeat); anything else IllegalArgumentException.
    // A sounding channel follows at once.
    virtual void setLoopCount(int32_t count);
    // The player now sounding: this one, or a clone when this one still sounds;
    // null when it cannot be prepared or no channel is free (state PREFETCHED
    // then, to be started later). A stopped player resumes where it stopped.
    // CLOSED: IllegalStateException.
    virtual DPlayerPtr start();
    // A sounding player pauses its channel and keeps it (state PREFETCHED).
    virtual void stop();
    // Always -1.
    virtual int64_t getDuration();
    // The mixer's play position while sounding, else -1.
    virtual int64_t getMediaTime();
    // An accepted time (see the players) rewinds a sounding channel, or stops
    // and frees the channel of a stopped player: 0. Otherwise -1, nothing changed.
    virtual int64_t setMediaTime(int32_t time) = 0;
    // The channel's volume scaled by its kind's master volume (0..64) while
    // sounding or holding a channel, else -1.
    virtual int32_t getVolume();
    // The channel's volume, 0..64, under the same condition.
    virtual void setVolume(int32_t volume);
    // -128 (left) .. 127 (right); 0 when there is no pan.
    virtual int32_t getPan() = 0;
    virtual void setPan(int32_t pan) = 0;
    // True while started on a channel the table still names it for and that
    // still sounds (or cannot be asked); otherwise the channel is let go
    // (freed in the table when it ended) and the state is PREFETCHED.
    virtual bool isPlaying();

    // The sound start-up; nothing once the output is open, or within
    // kStartRetryMillis of the last failed attempt.
    static void initSound();
    // A new player over the stream: "audio/x-wav" a DPlayerWav, "audio/mod" a
    // DPlayerMod (exact match), other types null. Null stream:
    // IllegalArgumentException; null type: MediaException. Runs the start-up.
    static DPlayerPtr createPlayer(kvt::io::DInputStreamPtr stream, kvt::lang::DStringPtr type);
    // Stops and frees every channel whose player is of the same kind and
    // shares the given player's source. Nothing for null or without a table.
    static void stopSameSource(DPlayerPtr player);
    // Stops every effect channel, then every music channel; no player changes state.
    static void stopAll();
    // Master volumes, 0..64 (the mixer takes other values as 64). They reach
    // the speaker without the start-up and survive a late open.
    static void setSfxVolume(int32_t volume);
    static int32_t getSfxVolume();
    static void setMusicVolume(int32_t volume);
    static int32_t getMusicVolume();
    // The channel table; null while the output is not open.
    static DPlayerArrayPtr channelPlayers();

    // Host hooks: the whole output halts and continues (positions kept).
    static void pauseSpeaker();
    static void resumeSpeaker();
    // Host hook at its end: drops the channel table (and the players only it
    // holds), closes and deletes the speaker. initSound may start it anew.
    static void closeSpeaker();

protected:
    // From a stream: UNREALIZED, no channel, play once, no source.
    DPlayer(int32_t kind, kvt::io::DInputStreamPtr stream);
    // A clone over a shared source: PREFETCHED when the source holds loaded
    // data, else UNREALIZED.
    DPlayer(int32_t kind, kvt::lang::DObjectPtr source, bool sourceLoaded);

    // The player's own source: made when there is none, loaded from the bytes,
    // played on a free channel of its kind (the channel id or a negative value),
    // and shared with a clone.
    virtual void makeSource() = 0;
    virtual bool loadSource(const kvt::lang::DbyteArray& bytes) = 0;
    virtual int playOnMixer(platform::Mixer& mixer) = 0;
    virtual DPlayerPtr makeClone() = 0;

    // The body of setMediaTime for a time the player accepts.
    int64_t moveToStart();
    // True while sounding or holding a channel; the condition of the channel settings.
    bool soundingOrHolding();
    // The mixer, when it has the channel this player names; runs the start-up.
    platform::Mixer* channelMixer();

    int32_t channel() const { return channel_; }
    kvt::lang::DObject* source() const { return source_.ptr(); }
    void setSource(kvt::lang::DObjectPtr source) { source_ = std::move(source); }

private:
    // The table names this player at its channel.
    bool holdsChannel() const;
    // Clears this player's table entry and forgets its channel.
    void releaseChannel();

    int32_t kind_;
    kvt::io::DInputStreamPtr stream_;
    int32_t state_;
    int32_t channel_ = -1;
    int32_t loopCount_ = 1;
    kvt::lang::DObjectPtr source_;
};

}  // namespace kvt::microedition::media
