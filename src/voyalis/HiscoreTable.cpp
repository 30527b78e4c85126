/*
 * Keeps a ranking of fixed size, stores it in a record store and writes it into the query sent to
 * the score server. names_ and values_ run in parallel: entry i has its name in one and a row of
 * numbers in the other, with the score first. init sets the size and the store name, so it has to
 * run before load, which accepts only a record of that size. insert keeps the highest score first,
 * and qualifies applies the same comparison beforehand. Store errors are not reported to the
 * caller.
 */
#include "voyalis/HiscoreTable.h"

#include <algorithm>
#include <optional>

#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/io/DByteArrayOutputStream.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/io/DDataOutputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DObjectArray.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DStringBuffer.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lang/DintArray.h"
#include "kvt/lang/DintArray2d.h"
#include "kvt/rms/DRecordStore.h"
#include "voyalis/ScoreServerAddress.h"

namespace voyalis {

using kvt::lang::DExceptionBase;
using kvt::lang::DintArray;
using kvt::lang::DintArray2d;
using kvt::lang::DintArrayPtr;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using kvt::microedition::rms::DRecordStore;
namespace ExceptionCode = kvt::lang::ExceptionCode;

namespace {

DintArrayPtr rowOf(int32_t score) {
    DintArrayPtr row = dnew<DintArray>(1);
    row->at(0) = score;
    return row;
}

}  // namespace

HiscoreTable::HiscoreTable()
    : names_(dnew<kvt::lang::DStringArray>(0)),
      values_(dnew<DintArray2d>(0)),
      replyBuffer_(dnew<kvt::lang::DStringBuffer>()),
      lastName_(u"") {}

void HiscoreTable::init(DStringPtr storeName, int32_t size, DStringPtr defaultName, int32_t gameId,
                        DStringPtr onlineTableId) {
    // A negative size becomes 0, a table in which no score qualifies.
    size_ = size < 0 ? 0 : size;
    names_ = dnew<kvt::lang::DStringArray>(size_);
    values_ = dnew<DintArray2d>(size_);
    for (int32_t i = 0; i < size_; ++i) {
        names_->set(i, defaultName);
        // Each entry gets a row of its own. Since a score must beat an entry to replace it, a game
        // that ends with 0 does not enter a fresh table.
        values_->set(i, rowOf(0));
    }
    storeName_ = std::move(storeName);
    defaultName_ = std::move(defaultName);
    gameId_ = gameId;
    onlineTableId_ = std::move(onlineTableId);
    replyBuffer_ = dnew<kvt::lang::DStringBuffer>();
    fetched_ = false;
    lastName_ = DStringPtr(u"");
}

void HiscoreTable::load() {
    // Parsed into new arrays and taken only when the record is whole, so a
    // damaged store can never leave a table with missing names or rows.
    try {
        // The store is not created here: when it is missing, opening it throws and the table stays
        // as init left it.
        auto store = DRecordStore::openRecordStore(storeName_, false);
        if (store->getNumRecords() < 1) return;
        auto input = dnew<kvt::io::DDataInputStream>(
            dnew<kvt::io::DByteArrayInputStream>(store->getRecord(1)));
        int32_t count = input->readInt();
        // A record written for a table of another size is ignored as a whole.
        if (count != size_) return;
        auto names = dnew<kvt::lang::DStringArray>(count);
        for (int32_t i = 0; i < count; ++i) names->set(i, input->readUTF());
        auto values = dnew<DintArray2d>(count);
        for (int32_t i = 0; i < count; ++i) {
            // The width is a signed byte, so 1 to 127 are accepted. save writes 0 for a missing
            // row, and a record holding such a row is not taken.
            int32_t width = input->readByte();
            if (width < 1) return;
            DintArrayPtr row = dnew<DintArray>(width);
            for (int32_t k = 0; k < width; ++k) row->at(k) = input->readInt();
            values->set(i, row);
        }
        DStringPtr lastName = input->readUTF();
        names_ = names;
        values_ = values;
        lastName_ = lastName;
    } catch (DExceptionBase& e) {
        rethrowUnlessClass(e, ExceptionCode::Exception);
    }
}

void HiscoreTable::save() {
    try {
        auto bytes = dnew<kvt::io::DByteArrayOutputStream>();
        auto output = dnew<kvt::io::DDataOutputStream>(bytes);
        // The layout is the count, the names, then each row as a width byte and its integers, and
        // the last name at the end. load reads in just this order, so the two must change
        // together.
        output->writeInt(names_->length());
        for (int32_t i = 0; i < names_->length(); ++i) output->writeUTF(names_->get(i));
        for (int32_t i = 0; i < values_->length(); ++i) {
            DintArrayPtr row = values_->get(i);
            int32_t width = row.isNull() ? 0 : row->length();
            output->write(width);
            for (int32_t k = 0; k < width; ++k) output->writeInt(row->at(k));
        }
        output->writeUTF(lastName_);
        kvt::lang::DbyteArrayPtr record = bytes->toByteArray();
        auto store = DRecordStore::openRecordStore(storeName_, true);
        // The table lives in record 1: the first save adds it, as a new store numbers its records
        // from 1, and later ones overwrite it.
        if (store->getNumRecords() > 0) {
            store->setRecord(1, record, 0, record->length());
        } else {
            store->addRecord(record, 0, record->length());
        }
    } catch (DExceptionBase& e) {
        rethrowUnlessClass(e, ExceptionCode::Exception);
    }
}

// A missing or empty row counts as 0, so callers need no check of their own.
int32_t HiscoreTable::scoreAt(int32_t i) const {
    DintArrayPtr row = values_->get(i);
    return row.isNull() || row->length() < 1 ? 0 : row->at(0);
}

// The comparison is strict: with 300, 200 and 100 in the table, 101 qualifies and 100 does not.
bool HiscoreTable::qualifies(int32_t score) const {
    for (int32_t i = 0; i < size_ && i < values_->length(); ++i) {
        if (scoreAt(i) < score) return true;
    }
    return false;
}

void HiscoreTable::insert(DStringPtr name, DintArrayPtr row) {
    if (row.isNull() || row->length() < 1) return;
    const int32_t score = row->at(0);
    // The smallest of the three lengths, so that shifting stays inside both arrays even if they
    // differ.
    const int32_t entries = std::min(size_, std::min(names_->length(), values_->length()));
    int32_t place = -1;
    for (int32_t i = 0; i < entries; ++i) {
        DintArrayPtr present = values_->get(i);
        // The first entry that is strictly lower gives the place, so a new score goes behind equal
        // ones already there.
        if (!present.isNull() && present->length() > 0 && present->at(0) < score) {
            place = i;
            break;
        }
    }
    if (place < 0) return;
    // Everything from the place on moves down by one and the last entry drops out. Adding 250 to
    // 300, 200, 100 gives place 1 and moved 1: 200 goes to the end, 100 is lost and 250 takes the
    // gap. At the last place moved is 0.
    const int32_t moved = entries - place - 1;
    kvt::lang::arraycopy(names_, place, names_, place + 1, moved);
    kvt::lang::arraycopy(values_, place, values_, place + 1, moved);
    names_->set(place, name);
    values_->set(place, row);
}

void HiscoreTable::add(DStringPtr name, int32_t score) { insert(std::move(name), rowOf(score)); }

void HiscoreTable::setLastName(DStringPtr name) {
    // Null is turned into an empty string so that save has a string to write.
    lastName_ = name.isNull() ? DStringPtr(u"") : name;
}

DStringPtr HiscoreTable::getLastName() const { return lastName_; }

// Encodes every byte, letters and digits included, so no character needs a rule of its own: "A"
// becomes %41 and "é" becomes %C3%A9.
DStringPtr HiscoreTable::percentEncode(DStringPtr text) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    auto encoded = dnew<kvt::lang::DStringBuffer>();
    try {
        auto bytes = dnew<kvt::io::DByteArrayOutputStream>();
        dnew<kvt::io::DDataOutputStream>(bytes)->writeUTF(text);
        kvt::lang::DbyteArrayPtr record = bytes->toByteArray();
        // writeUTF puts a two-byte length in front of the text, so the text's own bytes start at
        // 2.
        for (int32_t i = 2; i < record->length(); ++i) {
            // Made unsigned before the shift so that both halves index kHex within 0 to 15: the
            // byte -61 becomes 195, which gives 12 and 3, or "C3".
            auto b = static_cast<uint8_t>(record->at(i));
            encoded->appendChar(u'%').appendChar(kHex[b >> 4]).appendChar(kHex[b & 15]);
        }
    } catch (DExceptionBase& e) {
        rethrowUnlessClass(e, ExceptionCode::Exception);
    }
    return encoded->toString();
}

DStringPtr HiscoreTable::buildSubmitUrl() const {
    std::optional<ScoreServerAddress> server = ScoreServerAddress::fromSetting();
    // The null address is what HiscoreExchange::start reports as unavailable.
    if (!server) return nullptr;
    auto url = dnew<kvt::lang::DStringBuffer>();
    url->append(kvt::lang::DString::fromUtf8("http://" + server->authority()));
    url->appendLiteral(u"/servlet/submit_scores_pos?id=")
        .append(kvt::lang::DInteger::toString(gameId_));
    url->appendLiteral(u"&table=").append(onlineTableId_);
    // This is the size of the table, not the number of pairs that follow, which can be smaller
    // once repeated names are skipped.
    url->appendLiteral(u"&count=").append(kvt::lang::DInteger::toString(size_));
    url->appendLiteral(u"&tmp=").append(percentEncode(defaultName_));
    // Numbers the pairs without gaps, apart from the table index i. Ann 300, Bob 200, Ann 100 is
    // sent as n0 Ann with s0 300 and n1 Bob with s1 200.
    int32_t sent = 0;
    const int32_t entries = std::min(size_, names_->length());
    for (int32_t i = 0; i < entries; ++i) {
        DStringPtr name = names_->get(i);
        bool seen = false;
        // Looks for the same name higher up. With the highest score first, the entry that is sent
        // is that name's best. A null name never counts as a repeat.
        for (int32_t j = 0; j < i && !seen; ++j) {
            DStringPtr earlier = names_->get(j);
            seen = !name.isNull() && !earlier.isNull() && earlier->equalsString(name);
        }
        if (seen) continue;
        DStringPtr index = kvt::lang::DInteger::toString(sent);
        url->appendLiteral(u"&n").append(index)->appendLiteral(u"=").append(percentEncode(name));
        url->appendLiteral(u"&s").append(index)->appendLiteral(u"=").append(
            kvt::lang::DInteger::toString(scoreAt(i)));
        ++sent;
    }
    return url->toString();
}

}  // namespace voyalis
