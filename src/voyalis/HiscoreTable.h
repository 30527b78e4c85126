#pragma once
// One ranked list of names and scores, best first, kept in record 1 of its own
// record store and sent to the score server under its online table id.
//
// Record 1, big-endian: int32 n; n text records (names); for each entry an
// int8 m and m int32 values (the first is the score); the last name as a text
// record. Loading and saving never report a failure: the game plays on with
// the table it has.

#include <cstdint>

#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DStringBuffer.h"
#include "kvt/lang/DintArray.h"
#include "kvt/lang/DintArray2d.h"
#include "voyalis/HiscoreTable.ptr.h"

namespace voyalis {

class HiscoreTable : public kvt::lang::DObject {
public:
    static constexpr int32_t kGameId = 27;

    HiscoreTable();

    // size entries of the default name with score 0.
    void init(kvt::lang::DStringPtr storeName, int32_t size, kvt::lang::DStringPtr defaultName,
              int32_t gameId, kvt::lang::DStringPtr onlineTableId);
    // Takes record 1 of the store when it holds a whole, well-formed table of
    // this size; anything else leaves the table as it is.
    void load();
    // Writes record 1, creating the store when missing; a failure is dropped.
    void save();

    // True when some entry scores lower than score.
    bool qualifies(int32_t score) const;
    // Enters below every entry of an equal or higher score; the last drops out.
    void insert(kvt::lang::DStringPtr name, kvt::lang::DintArrayPtr row);
    void add(kvt::lang::DStringPtr name, int32_t score);

    void setLastName(kvt::lang::DStringPtr name);
    kvt::lang::DStringPtr getLastName() const;

    // The request for the world table, or null when no score server is set.
    kvt::lang::DStringPtr buildSubmitUrl() const;
    // "%XX" for every byte of the text's modified UTF-8 form.
    static kvt::lang::DStringPtr percentEncode(kvt::lang::DStringPtr text);

    int32_t size() const { return size_; }
    kvt::lang::DStringArrayPtr names() const { return names_; }
    kvt::lang::DintArray2dPtr values() const { return values_; }
    // The score of entry i: the first value of its row, 0 for a row without one.
    int32_t scoreAt(int32_t i) const;
    kvt::lang::DStringPtr onlineTableId() const { return onlineTableId_; }
    kvt::lang::DStringBufferPtr replyBuffer() const { return replyBuffer_; }
    bool fetched() const { return fetched_; }
    void setFetched(bool fetched) { fetched_ = fetched; }

private:
    kvt::lang::DStringArrayPtr names_;
    kvt::lang::DintArray2dPtr values_;
    kvt::lang::DStringPtr storeName_;
    kvt::lang::DStringPtr defaultName_;
    kvt::lang::DStringPtr onlineTableId_;
    kvt::lang::DStringBufferPtr replyBuffer_;
    int32_t gameId_ = kGameId;
    int32_t size_ = 0;
    bool fetched_ = false;
    kvt::lang::DStringPtr lastName_;
};

}  // namespace voyalis
