#pragma once
// The game's table of sounds: a fixed list of names, indexed by the game's
// sound numbers, each played through a player of the sound system.
//
// The sound of name N is the resource N + ".wav" (an effect) or, when that is
// absent, N + ".mod" (music). Players are made at init, or (lazy) on first
// play within a budget of kLazyBudgetBytes of file sizes, making room by
// dropping idle players: the least recently started first, the larger of two
// started at the same time first. A sound that is playing is never dropped.
//
// Every failure to load or start a sound is dropped: play gives null and the
// game goes on silently. User-interface thread only.

#include <cstdint>

#include "gamelib/PlayerInfoArray.ptr.h"
#include "gamelib/SoundManager.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lang/DStringArray.ptr.h"
#include "kvt/lang/DintArray.ptr.h"
#include "kvt/media/DPlayer.ptr.h"
#include "kvt/media/DPlayerArray.ptr.h"

namespace gamelib {

class SoundManager : public kvt::lang::DObject {
public:
    static constexpr int32_t kLazyBudgetBytes = 512000;
    static constexpr int32_t kMaxVolume = 64;

    // No tables; init must follow.
    SoundManager();
    ~SoundManager() override;

    // Builds the table: one record per name (a null name has no file), with
    // its groups from groupsA and groupsB; without lazy every player is made
    // now. Stops every sound first; sets enabled. The three lists must have
    // one length (IllegalArgumentException). groupCount is accepted for the
    // game's call; this table keeps no group counters.
    void init(kvt::lang::DStringArrayPtr names, kvt::lang::DintArrayPtr groupsA,
              kvt::lang::DintArrayPtr groupsB, int32_t groupCount, bool lazy);
    // Starts the sound (a second instance when it still sounds), looped
    // endlessly or played once, at the pan (-128..127). Null when not enabled,
    // before init, for an index out of range or when the sound cannot be made
    // or started.
    kvt::microedition::media::DPlayerPtr play(int32_t index, bool loop, int32_t pan);
    kvt::microedition::media::DPlayerPtr playOnce(int32_t index, int32_t pan);
    // -1: every sound of the made players, then every channel. Another value:
    // the made players whose groupA (groupB with byGroupB) equals it.
    void stop(int32_t value, bool byGroupB);
    // Stops everything, closes the made players and drops both tables.
    void releaseAll();

    // Master volumes, clamped to 0..64.
    void setSfxVolume(int32_t volume);
    void setMusicVolume(int32_t volume);
    int32_t getSfxVolume();
    int32_t getMusicVolume();

    // The sound's player exists and plays; false for a bad index.
    bool isPlaying(int32_t index);

    // name + ".wav" when that resource exists, else name + ".mod" likewise,
    // else null (also for a null name).
    static kvt::lang::DStringPtr findSoundFile(kvt::lang::DStringPtr name);
    // A prefetched player over the resource, by its ending (".wav" or
    // ".mod"); null for another ending or when it cannot be opened or made. A
    // player whose prefetch fails is still returned: it is prepared again when
    // it starts.
    static kvt::microedition::media::DPlayerPtr createPlayer(kvt::lang::DStringPtr fileName);
    // Makes the player of one sound, lazily only when it fits the budget
    // after eviction; true when it exists afterwards.
    bool loadPlayer(int32_t index);
    // Drops idle players, in eviction order, until at least bytes are freed
    // (at least one when there is one); the bytes freed.
    int64_t evictLeastRecentlyUsed(int64_t bytes);
    // The sum of the sizes of the sounds whose players exist.
    int64_t loadedBytes();

    // When false, play plays nothing. Set by init; the game switches sound
    // off and on by writing it.
    bool enabled = false;

private:
    bool lazy_ = false;
    int32_t budget_ = 0;
    PlayerInfoArrayPtr infos_;
    kvt::microedition::media::DPlayerArrayPtr players_;
};

}  // namespace gamelib
