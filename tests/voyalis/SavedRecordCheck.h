/*
 * Goes through the stores in a fixed order and stops at the first fault, described in a text that
 * starts with the store's name. For each record store, fault() hands the name and a matching
 * validator to check(), which reads record 1 and runs the validator on its bytes. The validators
 * read the fields in stored order, and a record that ends too early raises an exception that
 * check() turns into a fault. The language file is a plain file and is read apart from the others.
 */
#pragma once
// Whether every store the game writes in the user's data folder is absent or holds a record
// the game takes as it stands: the saved games, the progress, the settings, the two local
// tables and the language file. Read through the runtime's own record stores, so the check
// sees what a new start would see.

#include <cstdint>
#include <string>
#include <vector>

#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/io/DFileInputStream.h"
#include "kvt/io/UserDataFile.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/rms/DRecordStore.h"
#include "voyalis/Game.h"
#include "voyalis/GameLogic.h"

namespace voyalis::test {

// The first fault found, or empty when every store is whole and valid or absent.
class SavedRecordCheck {
public:
    // An empty string from a check means no fault. Since the first fault ends the run,
    // recordsFound then covers only the stores up to that one.
    std::string fault() {
        for (const char16_t* store : {u"vysv", u"vyhsv"}) {
            if (std::string why = check(store, &SavedRecordCheck::savedGame); !why.empty()) {
                return why;
            }
        }
        for (const char16_t* store : {u"vyac", u"vyhac"}) {
            if (std::string why = check(store, &SavedRecordCheck::progress); !why.empty()) {
                return why;
            }
        }
        if (std::string why = check(u"vycfg", &SavedRecordCheck::settings); !why.empty()) {
            return why;
        }
        for (const char16_t* store : {u"vyhs", u"vyhsHardcore"}) {
            if (std::string why = check(store, &SavedRecordCheck::table); !why.empty()) {
                return why;
            }
        }
        return languageFile();
    }

    // Stores found holding a record over the checks so far, by name.
    int64_t recordsFound = 0;

    // The language file alone: absent, or as long as the game writes it.
    static std::string languageFile() {
        try {
            auto file = kvt::io::openUserDataFile(kvt::lang::DStringPtr(u"/langid"));
            // One byte more than a valid file holds, so a file that is too long is noticed without
            // reading all of it. The length reported is therefore at most kLanguageBytes + 1.
            auto bytes = kvt::lang::dnew<kvt::lang::DbyteArray>(Game::kLanguageBytes + 1);
            int32_t length = 0;
            // A read may return fewer bytes than asked for, so the pieces are added up. The loop
            // ends at the end of the file (a negative result), on a read of 0, or once the length
            // is past the valid one.
            for (int32_t read = 0; read >= 0 && length <= Game::kLanguageBytes;) {
                read = file->readArray(bytes, length, Game::kLanguageBytes + 1 - length);
                if (read > 0) length += read;
                if (read == 0) break;
            }
            file->close();
            if (length != Game::kLanguageBytes) {
                return "/langid: " + std::to_string(length) + " bytes";
            }
        } catch (kvt::lang::DExceptionBase&) {
            // An absent file is a first start's.
        }
        return {};
    }

private:
    using Reader = kvt::io::DDataInputStream;
    using Validator = std::string (SavedRecordCheck::*)(const kvt::lang::DbyteArrayPtr&);

    // Opening and validating have separate try blocks, so that a store that cannot be read and a
    // record that ends too early give different messages.
    std::string check(const char16_t* store, Validator validate) {
        const std::string name = kvt::lang::DStringPtr(store)->toUtf8();
        kvt::lang::DbyteArrayPtr bytes;
        try {
            // With false the store is not created when it is missing, so checking leaves the data
            // folder as it was.
            auto records = kvt::microedition::rms::DRecordStore::openRecordStore(
                kvt::lang::DStringPtr(store), false);
            // A store without records counts as absent: it is no fault and does not raise
            // recordsFound.
            if (records->getNumRecords() < 1) return {};
            bytes = records->getRecord(1);
        } catch (kvt::lang::DExceptionBase& e) {
            // Absent is fine; a store that cannot be read is not.
            if (e.isA(kvt::lang::ExceptionCode::RecordStoreNotFoundException)) return {};
            return name + ": " + describe(e);
        }
        if (bytes.isNull()) return name + ": record 1 is unreadable";
        // Counted before validation, so a record found faulty is included.
        ++recordsFound;
        try {
            std::string why = (this->*validate)(bytes);
            return why.empty() ? why : name + ": " + why;
        } catch (kvt::lang::DExceptionBase& e) {
            return name + ": " + std::to_string(bytes->length()) + " bytes cut short (" +
                   describe(e) + ")";
        }
    }

    static std::string describe(const kvt::lang::DExceptionBase& e) {
        return kvt::lang::DStringPtr(kvt::lang::exceptionName(e.code()))->toUtf8() + " " +
               kvt::lang::DStringPtr(e.message())->toUtf8();
    }

    static kvt::io::DDataInputStreamPtr reader(const kvt::lang::DbyteArrayPtr& bytes) {
        return kvt::lang::dnew<Reader>(kvt::lang::dnew<kvt::io::DByteArrayInputStream>(bytes));
    }

    // Reads on from the stream's current position, so the caller must have taken the fields before
    // the scores already. A score of -1 is accepted as the lowest value.
    static std::string scoresValid(Reader& in) {
        for (int32_t i = 0; i < GameLogic::kLevelCount; ++i) {
            if (in.readInt() < -1) return "a level score below -1";
        }
        return {};
    }

    std::string savedGame(const kvt::lang::DbyteArrayPtr& bytes) {
        // The length must match exactly before any field is read, so extra bytes are a fault as
        // well as missing ones.
        if (bytes->length() != Game::kSavedGameBytes) {
            return std::to_string(bytes->length()) + " bytes";
        }
        auto in = reader(bytes);
        const int32_t level = in->readInt();
        const int32_t tour = in->readInt();
        // These three values are read only to reach the scores behind them; they are not checked.
        for (int i = 0; i < 3; ++i) in->readInt();
        // Levels count from 0 and the tour must follow from the level by whole division: with
        // seven levels a tour, level 13 belongs to tour 1 and level 14 to tour 2.
        if (level < 0 || level >= GameLogic::kLevelCount ||
            tour != level / GameLogic::kLevelsPerTour) {
            return "level " + std::to_string(level) + " of tour " + std::to_string(tour);
        }
        return scoresValid(*in);
    }

    std::string progress(const kvt::lang::DbyteArrayPtr& bytes) {
        if (bytes->length() != Game::kProgressBytes) {
            return std::to_string(bytes->length()) + " bytes";
        }
        auto in = reader(bytes);
        const int32_t lastOpen = in->readInt();
        const int32_t stageStart = in->readInt();
        // Both are level numbers from 0, and the start may equal the last open level but not pass
        // it.
        if (lastOpen < 0 || lastOpen >= GameLogic::kLevelCount || stageStart < 0 ||
            stageStart > lastOpen) {
            return "open levels " + std::to_string(stageStart) + ".." + std::to_string(lastOpen);
        }
        return scoresValid(*in);
    }

    std::string settings(const kvt::lang::DbyteArrayPtr& bytes) {
        if (bytes->length() != Game::kSettingsBytes) {
            return std::to_string(bytes->length()) + " bytes";
        }
        // Only the first two bytes are range-checked, each as a volume from 0 to 64 inclusive.
        for (int32_t i = 0; i < 2; ++i) {
            const int32_t volume = bytes->at(i);
            if (volume < 0 || volume > 64) return "volume " + std::to_string(volume);
        }
        return {};
    }

    // The strings make the record's length vary, so there is no length check up front. A short
    // record shows up as an exception caught in check(), a long one by the bytes left over at the
    // end.
    std::string table(const kvt::lang::DbyteArrayPtr& bytes) {
        auto in = reader(bytes);
        const int32_t count = in->readInt();
        if (count != 10) return std::to_string(count) + " rows";
        for (int32_t i = 0; i < count; ++i) in->readUTF();
        for (int32_t i = 0; i < count; ++i) {
            // Each row has its own count of ints, given by the byte before them. Zero and negative
            // counts are refused here, before the loop that relies on the count.
            const int32_t width = in->readByte();
            if (width < 1) return "row " + std::to_string(i) + " has no score";
            for (int32_t k = 0; k < width; ++k) in->readInt();
        }
        in->readUTF();
        if (in->available() != 0) return std::to_string(in->available()) + " bytes left over";
        return {};
    }
};

}  // namespace voyalis::test
