/*
 * Keeps the controller's state between runs by writing fields to a byte stream and reading them
 * back in the same order. Savers fill a stream from newRecord and pass its bytes to writeRecord;
 * the game and progress loaders decode into a local struct, check it and only then copy it into
 * the rules. Saved game and progress have one store per mode, picked by logic->hardcore, so the
 * mode must be set before those calls. The language index lives in a user data file instead.
 * Failures of the Exception class end quietly here, others travel on.
 */
#include <array>
#include <cstdint>

#include "gamelib/SoundManager.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/io/DByteArrayOutputStream.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/io/DDataOutputStream.h"
#include "kvt/io/DFileInputStream.h"
#include "kvt/io/UserDataFile.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lang/DintArray.h"
#include "kvt/rms/DRecordStore.h"
#include "voyalis/Game.h"
#include "voyalis/GameLogic.h"

// The saved game, the progress, the settings and the language, kept between runs. Every
// record is record 1 of its store, big-endian; a record is taken only when it has its exact
// length and valid values, else it counts as absent and the live state stays as it is.

namespace voyalis {

using kvt::io::DByteArrayInputStream;
using kvt::io::DByteArrayOutputStream;
using kvt::io::DDataInputStream;
using kvt::io::DDataInputStreamPtr;
using kvt::io::DDataOutputStream;
using kvt::io::DDataOutputStreamPtr;
using kvt::lang::DbyteArrayPtr;
using kvt::lang::DExceptionBase;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using kvt::microedition::rms::DRecordStore;
using kvt::microedition::rms::DRecordStorePtr;
namespace ExceptionCode = kvt::lang::ExceptionCode;

namespace {

// Sets the score count in both record layouts, so a change of it also changes the length a record
// must have.
constexpr int32_t kLevels = GameLogic::kLevelCount;
constexpr const char16_t* kLanguageFile = u"/langid";

// The last open levels that opening stages can give, with the stage start each goes with.
struct OpenStage {
    int32_t lastOpen;
    int32_t stageStart;
};
// Together the rows cover levels 0 to 20 without a gap: each stageStart is the lastOpen before it
// plus 1. For example {3, 1} opens levels 1 to 3 and the next row starts at 4.
constexpr OpenStage kOpenStages[] = {
    {0, 0},   {3, 1},   {5, 4},   {6, 6},   {7, 7},   {10, 8},
    {12, 11}, {13, 13}, {14, 14}, {17, 15}, {19, 18}, {20, 20},
};

// Holds the decoded record until its checks pass, so that a refused one never touches the rules.
struct SavedGame {
    int32_t level;
    int32_t tour;
    // One sum for three fields of the rules: bonus 50, earlierTotal 1000 and levelPoints 200 are
    // stored as 1250, which loadGame puts into earlierTotal alone.
    int32_t total;
    int32_t finished;
    int32_t iq;
    std::array<int32_t, kLevels> scores;
};

struct Progress {
    int32_t lastOpen;
    int32_t stageStart;
    std::array<int32_t, kLevels> scores;
};

// Gives the stream to write to and, through bytes, a plain pointer to the buffer under it. That
// pointer owns nothing, so the returned stream must be held until toByteArray has been called.
DDataOutputStreamPtr newRecord(DByteArrayOutputStream*& bytes) {
    auto buffer = dnew<DByteArrayOutputStream>();
    bytes = buffer.ptr();
    return dnew<DDataOutputStream>(buffer);
}

// Record 1 := bytes, the store made when missing. A failure writes nothing.
void writeRecord(const char16_t* store, const DbyteArrayPtr& bytes) {
    try {
        DRecordStorePtr records = DRecordStore::openRecordStore(DStringPtr(store), true);
        // The first record added to a new store gets number 1; later saves overwrite that record,
        // so the store does not grow.
        if (records->getNumRecords() == 0) {
            records->addRecord(bytes, 0, bytes->length());
        } else {
            records->setRecord(1, bytes, 0, bytes->length());
        }
    } catch (DExceptionBase& e) {
        // A failed save does not stop the game; only errors outside the Exception class go
        // further.
        kvt::lang::rethrowUnlessClass(e, ExceptionCode::Exception);
    }
}

// A reader over record 1 when it has exactly length bytes; null when the store is missing,
// empty, unreadable or the record has another length.
DDataInputStreamPtr readRecord(const char16_t* store, int32_t length) {
    try {
        // Opened without creating, so a missing store throws and ends as null below.
        DRecordStorePtr records = DRecordStore::openRecordStore(DStringPtr(store), false);
        if (records->getNumRecords() < 1) return nullptr;
        DbyteArrayPtr bytes = records->getRecord(1);
        // With the exact length checked here, the callers' fixed number of reads cannot run past
        // the end.
        if (bytes.isNull() || bytes->length() != length) return nullptr;
        return dnew<DDataInputStream>(dnew<DByteArrayInputStream>(bytes));
    } catch (DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, ExceptionCode::Exception);
        return nullptr;
    }
}

// The lowest score accepted is -1: the values -1, 0 and 250 pass, while a single -2 refuses the
// whole record.
bool validScores(const std::array<int32_t, kLevels>& scores) {
    for (int32_t score : scores) {
        if (score < -1) return false;
    }
    return true;
}

void readScores(DDataInputStream& in, std::array<int32_t, kLevels>& scores) {
    for (int32_t& score : scores) score = in.readInt();
}

// Fills the array the rules already hold and does not replace it, so other holders of that array
// see the new scores.
void copyScores(const std::array<int32_t, kLevels>& scores, kvt::lang::DintArray& target) {
    for (int32_t i = 0; i < kLevels; ++i) target.at(i) = scores[static_cast<size_t>(i)];
}

}  // namespace

namespace {

// Only mode 0 is the normal game; any other value picks the hardcore store.
const char16_t* savedGameStore(int32_t hardcore) { return hardcore == 0 ? u"vysv" : u"vyhsv"; }
const char16_t* progressStore(int32_t hardcore) { return hardcore == 0 ? u"vyac" : u"vyhac"; }
constexpr const char16_t* kSettingsStore = u"vycfg";

}  // namespace

// Tells only that a record exists. Its length and values are first checked by loadGame, which may
// still refuse it.
bool Game::hasSavedGame() {
    try {
        DRecordStorePtr records =
            DRecordStore::openRecordStore(DStringPtr(savedGameStore(logic->hardcore)), false);
        return records->getNumRecords() > 0;
    } catch (DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, ExceptionCode::Exception);
        return false;
    }
}

// The order of the fields must match loadGame. Five numbers and 21 scores of 4 bytes each make 104
// bytes, the length kSavedGameBytes has to name.
void Game::saveGame() {
    DByteArrayOutputStream* bytes = nullptr;
    DDataOutputStreamPtr out = newRecord(bytes);
    out->writeInt(logic->level);
    out->writeInt(logic->tour);
    // Wrapping sum, as the rules add.
    out->writeInt(static_cast<int32_t>(static_cast<uint32_t>(logic->bonus) +
                                       static_cast<uint32_t>(logic->earlierTotal) +
                                       static_cast<uint32_t>(logic->levelPoints)));
    out->writeInt(logic->finishedLevelCount);
    out->writeInt(logic->iq);
    for (int32_t i = 0; i < kLevels; ++i) out->writeInt(logic->gameScores->at(i));
    writeRecord(savedGameStore(logic->hardcore), bytes->toByteArray());
}

bool Game::loadGame() {
    DDataInputStreamPtr in = readRecord(savedGameStore(logic->hardcore), kSavedGameBytes);
    if (in.isNull()) return false;
    SavedGame saved{};
    saved.level = in->readInt();
    saved.tour = in->readInt();
    saved.total = in->readInt();
    saved.finished = in->readInt();
    saved.iq = in->readInt();
    readScores(*in, saved.scores);
    // The tour is stored although it follows from the level by whole division; a pair that
    // disagrees marks a bad record.
    if (saved.level < 0 || saved.level >= kLevels ||
        saved.tour != saved.level / GameLogic::kLevelsPerTour || !validScores(saved.scores)) {
        return false;
    }
    logic->level = saved.level;
    logic->tour = saved.tour;
    logic->earlierTotal = saved.total;
    logic->finishedLevelCount = saved.finished;
    logic->iq = saved.iq;
    copyScores(saved.scores, *logic->gameScores);
    return true;
}

// Deleting a store that does not exist throws, and that is swallowed, so callers need not ask
// hasSavedGame first.
void Game::deleteSavedGame() {
    try {
        DRecordStore::deleteRecordStore(DStringPtr(savedGameStore(logic->hardcore)));
    } catch (DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, ExceptionCode::Exception);
    }
}

// Two numbers and 21 scores make 92 bytes, read back in this order by loadProgress.
void Game::saveProgress() {
    DByteArrayOutputStream* bytes = nullptr;
    DDataOutputStreamPtr out = newRecord(bytes);
    out->writeInt(logic->lastOpenLevel);
    out->writeInt(logic->stageStart);
    for (int32_t i = 0; i < kLevels; ++i) out->writeInt(logic->lastScores->at(i));
    writeRecord(progressStore(logic->hardcore), bytes->toByteArray());
}

// Callers run newGame first, so without a usable record the values it left stay in force.
void Game::loadProgress() {
    DDataInputStreamPtr in = readRecord(progressStore(logic->hardcore), kProgressBytes);
    if (in.isNull()) return;
    Progress progress{};
    progress.lastOpen = in->readInt();
    progress.stageStart = in->readInt();
    readScores(*in, progress.scores);
    bool stageKnown = false;
    for (const OpenStage& stage : kOpenStages) {
        // Both numbers must come from the same row: 5 with 4 is accepted, 5 with 1 is not.
        stageKnown = stageKnown || (stage.lastOpen == progress.lastOpen &&
                                    stage.stageStart == progress.stageStart);
    }
    if (!stageKnown || !validScores(progress.scores)) return;
    logic->lastOpenLevel = progress.lastOpen;
    logic->stageStart = progress.stageStart;
    copyScores(progress.scores, *logic->lastScores);
}

// One byte for each volume, effects first. Whether sound is on is not kept.
void Game::saveSettings() {
    DByteArrayOutputStream* bytes = nullptr;
    DDataOutputStreamPtr out = newRecord(bytes);
    // NOTE: the table keeps the volumes while sound is off; both ways they are its own.
    out->write(sounds->getSfxVolume());
    out->write(sounds->getMusicVolume());
    writeRecord(kSettingsStore, bytes->toByteArray());
}

// Needs the sound table to exist already; without a record its default volumes remain.
void Game::loadSettings() {
    DDataInputStreamPtr in = readRecord(kSettingsStore, kSettingsBytes);
    if (in.isNull()) return;
    // The byte is read as signed, so volumes up to 127 come back as they were written.
    const int32_t sfx = in->readByte();
    const int32_t music = in->readByte();
    sounds->setSfxVolume(sfx);
    sounds->setMusicVolume(music);
}

void Game::saveLanguage(int32_t index) {
    try {
        DByteArrayOutputStream* bytes = nullptr;
        DDataOutputStreamPtr out = newRecord(bytes);
        out->writeInt(index);
        kvt::io::replaceUserDataFile(DStringPtr(kLanguageFile), bytes->toByteArray());
    } catch (DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, ExceptionCode::Exception);
    }
}

// Gives the stored index, or -1 for a missing, unreadable or wrongly sized file. The index is not
// checked against the list here; initLanguages does that.
int32_t Game::loadLanguage() {
    try {
        kvt::io::DFileInputStreamPtr file = kvt::io::openUserDataFile(DStringPtr(kLanguageFile));
        // The one byte more than needed shows up a longer file: 4 bytes read end with length 4,
        // while a file of 5 or more reaches 5 and is refused.
        auto bytes = dnew<kvt::lang::DbyteArray>(kLanguageBytes + 1);
        int32_t length = 0;
        // A longer file is not ours either; bounded by the array.
        for (int32_t read = 0; read >= 0 && length <= kLanguageBytes;) {
            read = file->readArray(bytes, length, kLanguageBytes + 1 - length);
            if (read > 0) length += read;
            // A read of nothing that is not the end would otherwise repeat for ever.
            if (read == 0) break;
        }
        file->close();
        if (length != kLanguageBytes) return -1;
        auto in = dnew<DDataInputStream>(dnew<DByteArrayInputStream>(bytes));
        return in->readInt();
    } catch (DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, ExceptionCode::Exception);
        return -1;
    }
}

}  // namespace voyalis
