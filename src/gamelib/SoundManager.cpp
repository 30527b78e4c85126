/*
 * Keeps two parallel tables under one index: infos_ with file name, size, groups and last start
 * time, and players_ with the players made so far. init resolves the names and fills infos_; play
 * then fetches a player, has loadPlayer make a missing one, and starts it. In lazy mode loadPlayer
 * compares loadedBytes with the budget and calls evictLeastRecentlyUsed before createPlayer opens
 * the resource. Stopping everything and setting volumes go to DPlayer's static functions, so they
 * are not limited to this table.
 */
#include "gamelib/SoundManager.h"

#include <algorithm>
#include <utility>

#include "gamelib/PlayerInfoArray.h"
#include "gamelib/ResourceLookup.h"
#include "kvt/io/DInputStream.h"
#include "kvt/lang/CurrentTime.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DintArray.h"
#include "kvt/media/DPlayer.h"
#include "kvt/media/DPlayerArray.h"

namespace gamelib {

using kvt::lang::DExceptionBase;
using kvt::lang::DStringPtr;
using kvt::microedition::media::DPlayer;
using kvt::microedition::media::DPlayerArray;
using kvt::microedition::media::DPlayerPtr;
namespace ExceptionCode = kvt::lang::ExceptionCode;

SoundManager::SoundManager() = default;

SoundManager::~SoundManager() = default;

void SoundManager::init(kvt::lang::DStringArrayPtr names, kvt::lang::DintArrayPtr groupsA,
                        kvt::lang::DintArrayPtr groupsB, [[maybe_unused]] int32_t groupCount,
                        bool lazy) {
    lazy_ = lazy;
    budget_ = lazy ? kLazyBudgetBytes : 0;
    const int32_t count = names->length();
    if (groupsA->length() != count || groupsB->length() != count) {
        kvt::lang::throwException(ExceptionCode::IllegalArgumentException);
    }
    // Runs while the old tables still exist, because stop finds the sounds to silence through
    // them.
    stop(-1, false);
    infos_ = nullptr;
    players_ = nullptr;
    infos_ = kvt::lang::dnew<PlayerInfoArray>(count);
    players_ = kvt::lang::dnew<DPlayerArray>(count);
    for (int32_t i = 0; i < count; ++i) {
        auto info = kvt::lang::dnew<PlayerInfo>(groupsA->at(i), groupsB->at(i));
        // The table and the local pointer share one record, so the size and file name set below
        // reach the stored entry. A name without a file keeps its record, which leaves the later
        // indices unshifted.
        infos_->set(i, info);
        DStringPtr name = names->get(i);
        if (name.isNull()) continue;
        DStringPtr file = findSoundFile(name);
        if (file.isNull()) continue;
        // The lookup answers -1 for a missing resource. Raising that to 0 keeps the sum in
        // loadedBytes from shrinking.
        info->size = std::max(ResourceLookup::size(file), 0);
        info->fileName = std::move(file);
    }
    if (!lazy_) {
        // Loading waits until every record is filled, since loadPlayer takes the file name from
        // infos_.
        for (int32_t i = 0; i < count; ++i) loadPlayer(i);
    }
    // A repeated init also turns sound back on when the game had switched it off.
    enabled = true;
}

DPlayerPtr SoundManager::play(int32_t index, bool loop, int32_t pan) {
    if (!enabled || infos_.isNull() || players_.isNull()) return nullptr;
    if (index < 0 || index >= players_->length()) return nullptr;
    // A missing player is tried again on each play, so a sound that found no room in the budget
    // earlier can succeed once others have gone idle.
    if (players_->get(index).isNull()) {
        try {
            loadPlayer(index);
        } catch (DExceptionBase& e) {
            // Exceptions of class Exception end here and the slot stays null, which the check
            // below turns into a null result. Others go on to the caller.
            kvt::lang::rethrowUnlessClass(e, ExceptionCode::Exception);
        }
    }
    DPlayerPtr player = players_->get(index);
    if (player.isNull()) return nullptr;
    DPlayerPtr started;
    try {
        started = player->start();
        if (started.isNull()) return nullptr;
        // Loop count and pan go to the instance that start returned, which need not be the table's
        // player when the sound is already running.
        started->setLoopCount(loop ? -1 : 1);
        started->setPan(pan);
    } catch (DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, ExceptionCode::Exception);
        return nullptr;
    }
    // Written only after a successful start, so a failed attempt does not protect the sound from
    // eviction.
    infos_->get(index)->lastUsed = static_cast<int64_t>(kvt::lang::currentTimeMillis());
    return started;
}

DPlayerPtr SoundManager::playOnce(int32_t index, int32_t pan) { return play(index, false, pan); }

void SoundManager::stop(int32_t value, bool byGroupB) {
    if (!players_.isNull() && !infos_.isNull()) {
        for (int32_t i = 0; i < players_->length(); ++i) {
            DPlayerPtr player = players_->get(i);
            if (player.isNull()) continue;
            // -1 skips the group test and so matches every made player; it cannot be used to
            // select a group numbered -1.
            if (value != -1) {
                PlayerInfoPtr info = infos_->get(i);
                if ((byGroupB ? info->groupB : info->groupA) != value) continue;
            }
            DPlayer::stopSameSource(player);
        }
    }
    // Outside the table check, so stop(-1, false) silences the channels even before the first init
    // or after releaseAll.
    if (value == -1) DPlayer::stopAll();
}

void SoundManager::releaseAll() {
    // Sounds are stopped before their players are closed. With both tables null afterwards, play
    // gives null and isPlaying false until init runs again.
    stop(-1, false);
    if (!players_.isNull()) {
        for (int32_t i = 0; i < players_->length(); ++i) {
            DPlayerPtr player = players_->get(i);
            if (!player.isNull()) player->close();
        }
    }
    players_ = nullptr;
    infos_ = nullptr;
}

void SoundManager::setSfxVolume(int32_t volume) {
    DPlayer::setSfxVolume(std::clamp(volume, 0, kMaxVolume));
}

void SoundManager::setMusicVolume(int32_t volume) {
    DPlayer::setMusicVolume(std::clamp(volume, 0, kMaxVolume));
}

int32_t SoundManager::getSfxVolume() { return DPlayer::getSfxVolume(); }

int32_t SoundManager::getMusicVolume() { return DPlayer::getMusicVolume(); }

bool SoundManager::isPlaying(int32_t index) {
    if (players_.isNull() || index < 0 || index >= players_->length()) return false;
    DPlayerPtr player = players_->get(index);
    return !player.isNull() && player->isPlaying();
}

DStringPtr SoundManager::findSoundFile(DStringPtr name) {
    if (name.isNull()) return nullptr;
    for (const char16_t* ending : {u".wav", u".mod"}) {
        DStringPtr file = name.plusLiteral(ending);
        // A length of 0 counts as found, because only a negative size means absent. The array's
        // order makes ".wav" win when both files exist.
        if (ResourceLookup::size(file) >= 0) return file;
    }
    return nullptr;
}

DPlayerPtr SoundManager::createPlayer(DStringPtr fileName) {
    if (fileName.isNull()) return nullptr;
    const char16_t* type = nullptr;
    if (fileName->endsWith(u".wav")) {
        type = u"audio/x-wav";
    } else if (fileName->endsWith(u".mod")) {
        type = u"audio/mod";
    } else {
        return nullptr;
    }
    DPlayerPtr player;
    try {
        player = DPlayer::createPlayer(ResourceLookup::open(fileName), type);
    } catch (DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, ExceptionCode::Exception);
        return nullptr;
    }
    if (player.isNull()) return nullptr;
    try {
        player->prefetch();
    } catch (DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, ExceptionCode::Exception);
    }
    return player;
}

// Returns false in lazy mode without touching the slot when eviction could not free enough, for
// example because the loaded sounds are all playing.
bool SoundManager::loadPlayer(int32_t index) {
    PlayerInfoPtr info = infos_->get(index);
    if (lazy_) {
        const int64_t size = info->size;
        int64_t used = loadedBytes();
        // Asks only for the shortfall. With 500000 bytes loaded, a 30000-byte sound and the 512000
        // budget, that is 18000; dropping an idle 20000-byte player leaves 480000 used and 32000
        // free, so the sound fits.
        if (used + size > budget_) used -= evictLeastRecentlyUsed(used - budget_ + size);
        if (budget_ - used < size) return false;
    }
    players_->set(index, createPlayer(info->fileName));
    return !players_->get(index).isNull();
}

int64_t SoundManager::evictLeastRecentlyUsed(int64_t bytes) {
    if (players_.isNull() || infos_.isNull()) return 0;
    int64_t freed = 0;
    // Each round drops one player, so there are no more rounds than sounds.
    for (int32_t round = 0; round < players_->length(); ++round) {
        int32_t victim = -1;
        PlayerInfoPtr chosen;
        for (int32_t i = 0; i < players_->length(); ++i) {
            if (players_->get(i).isNull() || isPlaying(i)) continue;
            PlayerInfoPtr info = infos_->get(i);
            // An earlier start time wins, and at equal times the larger size. If both are equal,
            // the lower index stays chosen because the comparisons are strict.
            if (victim < 0 || info->lastUsed < chosen->lastUsed ||
                (info->lastUsed == chosen->lastUsed && info->size > chosen->size)) {
                victim = i;
                chosen = info;
            }
        }
        // Only playing sounds or empty slots remain, so the result can be less than was asked for.
        // loadPlayer therefore checks the room again.
        if (victim < 0) break;
        players_->set(victim, nullptr);
        freed += chosen->size;
        if (freed >= bytes) break;
    }
    return freed;
}

int64_t SoundManager::loadedBytes() {
    if (players_.isNull() || infos_.isNull()) return 0;
    // Summed afresh from the table on each call, so no running total has to be kept in step when
    // players are made or dropped.
    int64_t used = 0;
    for (int32_t i = 0; i < players_->length(); ++i) {
        if (!players_->get(i).isNull()) used += infos_->get(i)->size;
    }
    return used;
}

}  // namespace gamelib
