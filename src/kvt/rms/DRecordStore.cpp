/*
 * Maps record operations onto registry values: a store is a key, a record is a value named by its
 * id. Opening builds the key path and leaves the key in the store object, where the other
 * operations use it until the destructor closes it. Adding and replacing share one path: check the
 * key, cut the range to the array, settle the id, then write. Reading measures the record first
 * and then fetches exactly that many bytes. Registry failures surface as exceptions, except in the
 * id scan, which ends on them.
 */
#include "kvt/rms/DRecordStore.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lang/RuntimeProperties.h"
#include "platform/Registry.h"

namespace kvt::microedition::rms {

using kvt::lang::DbyteArray;
using kvt::lang::DbyteArrayPtr;
using kvt::lang::DInteger;
using kvt::lang::DStringPtr;
using kvt::lang::throwException;
namespace ExceptionCode = kvt::lang::ExceptionCode;

namespace {

// Record names are read into a buffer of this many units, terminator included.
constexpr uint32_t kNameUnits = 64;

// The running application's name; null when it does not answer.
DStringPtr applicationName() { return kvt::lang::getEngineAppProperty(DStringPtr(u"app.name")); }

// Digits are plain ASCII, so widening each char gives valid UTF-16: 12 becomes u"12".
std::u16string recordName(int32_t recordId) {
    std::string digits = std::to_string(recordId);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

DRecordStore::DRecordStore(DStringPtr name) : name_(std::move(name)) {}

DRecordStore::~DRecordStore() { platform::regCloseKey(key_); }

// With the application name "demo" and the store name "scores" the path ends in "demo\scores".
DStringPtr DRecordStore::keyPath(DStringPtr name) {
    return DStringPtr(u"Software\\Quillmarch\\")
        .plus(applicationName())
        .plusLiteral(u"\\")
        .plus(std::move(name));
}

DRecordStorePtr DRecordStore::openRecordStore(DStringPtr name, bool createIfMissing) {
    if (name.isNull()) throwException(ExceptionCode::IllegalArgumentException);
    // Built from a copy of the handle, because the next line moves name into the store.
    DStringPtr path = keyPath(name);
    DRecordStorePtr store = kvt::lang::dnew<DRecordStore>(std::move(name));
    // The key is opened straight into the store object, so its destructor also closes it if an
    // exception leaves this method.
    platform::RegStatus status = platform::regOpenKey(path->units(), &store->key_);
    if (status != platform::kRegSuccess && createIfMissing) {
        // Replaces the status of the failed open, so the checks below judge the last call made.
        status = platform::regCreateKey(path->units(), &store->key_);
    }
    if (status == platform::kRegKeyNotFound) {
        throwException(ExceptionCode::RecordStoreNotFoundException);
    }
    if (status != platform::kRegSuccess) throwException(ExceptionCode::RecordStoreException);
    return store;
}

void DRecordStore::deleteRecordStore(DStringPtr name) {
    // NOTE: a null name would otherwise spell the store "null" and delete that one.
    if (name.isNull()) throwException(ExceptionCode::IllegalArgumentException);
    DStringPtr path = keyPath(std::move(name));
    if (platform::regDeleteKey(path->units()) != platform::kRegSuccess) {
        throwException(ExceptionCode::RecordStoreNotFoundException);
    }
}

// Counts all values of the key, also one whose name is not a record id.
int32_t DRecordStore::getNumRecords() {
    uint32_t count = 0;
    if (platform::regQueryValueCount(key_, &count) != platform::kRegSuccess) {
        throwException(ExceptionCode::RecordStoreNotOpenException);
    }
    // A count above the int32_t range is capped, as the cast could otherwise turn it negative.
    constexpr auto kMost = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(count < kMost ? count : kMost);
}

// Scans the whole key and keeps the maximum, so the order of enumeration does not matter. Records
// 1, 2 and 7 give 8: the gap from 3 to 6 is not filled.
int32_t DRecordStore::getNextRecordID() {
    int32_t largest = 0;
    std::u16string name;
    // Bounded by the values of the key: the enumeration ends past the last one.
    for (uint32_t index = 0; index < std::numeric_limits<uint32_t>::max(); ++index) {
        platform::RegStatus status = platform::regEnumValue(key_, index, kNameUnits, &name);
        // A name too long to be an id is passed over: stopping there could hide
        // a larger id, and the next record would overwrite it.
        if (status == platform::kRegMoreData) continue;
        if (status != platform::kRegSuccess) break;
        // A name that does not start with a number counts as 0, as "%d" into a preset 0 reads it.
        int32_t id = DInteger::scanInt(name, 10, DInteger::OutOfRange::clamp).value_or(0);
        // Starting from 0 means that names read as 0 or less never win, so the smallest id
        // returned is 1.
        if (id > largest) largest = id;
    }
    // Adding 1 would overflow here. A name such as "99999999999" is clamped to this same maximum
    // and so also counts as a full store.
    if (largest == std::numeric_limits<int32_t>::max()) {
        throwException(ExceptionCode::RecordStoreFullException);
    }
    return largest + 1;
}

// The null case comes before the key check, so it answers even for a store without an open key.
int32_t DRecordStore::addRecord(DbyteArrayPtr data, int32_t offset, int32_t count) {
    if (data.isNull()) return getNextRecordID();
    requireOpenKey();
    // The range is checked before an id is sought, so a bad offset or count throws with nothing
    // written.
    count = bytesToWrite(data, offset, count);
    int32_t recordId = getNextRecordID();
    writeRecord(recordId, data, offset, count);
    return recordId;
}

void DRecordStore::setRecord(int32_t recordId, DbyteArrayPtr data, int32_t offset, int32_t count) {
    requireOpenKey();
    count = bytesToWrite(data, offset, count);
    uint32_t type = 0;
    // Asks only whether the value exists, with no buffer or size. Without this check the write
    // below would create a record under an id that was never handed out.
    if (platform::regQueryValue(key_, recordName(recordId), &type, nullptr, nullptr) !=
        platform::kRegSuccess) {
        throwException(ExceptionCode::InvalidRecordIDException);
    }
    writeRecord(recordId, data, offset, count);
}

int32_t DRecordStore::getRecordSize(int32_t recordId) {
    requireOpenKey();
    uint32_t type = 0;
    uint32_t size = 0;
    // With no data buffer the query reports just the size. A size above 2^31 - 1 is refused
    // because the return type cannot hold it.
    if (platform::regQueryValue(key_, recordName(recordId), &type, nullptr, &size) !=
            platform::kRegSuccess ||
        size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        throwException(ExceptionCode::RecordStoreException);
    }
    return static_cast<int32_t>(size);
}

DbyteArrayPtr DRecordStore::getRecord(int32_t recordId) {
    // Also makes the open-key check and throws for a missing record, so neither is repeated here.
    int32_t size = getRecordSize(recordId);
    DbyteArrayPtr record = kvt::lang::dnew<DbyteArray>(size);
    uint32_t type = 0;
    // Goes in as the room in the buffer and comes back as the size of the value, which is compared
    // below.
    auto read = static_cast<uint32_t>(size);
    auto* bytes = reinterpret_cast<uint8_t*>(record->data());
    // A record that changed size since it was measured is not handed out half filled.
    if (platform::regQueryValue(key_, recordName(recordId), &type, bytes, &read) !=
            platform::kRegSuccess ||
        read != static_cast<uint32_t>(size)) {
        throwException(ExceptionCode::RecordStoreException);
    }
    return record;
}

// An offset equal to the length is allowed and leaves 0 bytes to write. The caller must pass the
// returned count on, not its own.
int32_t DRecordStore::bytesToWrite(const DbyteArrayPtr& data, int32_t offset, int32_t count) {
    int32_t length = data->length();
    if (offset < 0 || count < 0 || offset > length) {
        throwException(ExceptionCode::RecordStoreException);
    }
    // Compared by subtraction because offset + count could overflow. With length 10, offset 4 and
    // count 20, 6 bytes remain and 6 is returned.
    return count > length - offset ? length - offset : count;
}

// Creates the value or replaces it, whichever applies, so the callers must have settled the id,
// the key and the range beforehand.
void DRecordStore::writeRecord(int32_t recordId, const DbyteArrayPtr& data, int32_t offset,
                               int32_t count) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(data->data());
    // When the array gives no data pointer, null is passed on rather than a pointer offset from
    // null.
    if (bytes != nullptr) bytes += offset;
    if (platform::regSetValue(key_, recordName(recordId), platform::kRegBinary, bytes,
                              static_cast<uint32_t>(count)) != platform::kRegSuccess) {
        throwException(ExceptionCode::RecordStoreException);
    }
}

// A store made by the constructor alone has a null key_; this reports it as not open before the
// registry is asked.
void DRecordStore::requireOpenKey() const {
    if (key_ == nullptr) throwException(ExceptionCode::RecordStoreNotOpenException);
}

}  // namespace kvt::microedition::rms
