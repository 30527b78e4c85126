#pragma once
// A named store of numbered records, each an array of bytes, kept in the
// current user's registry: one key a store, under "Software\Quillmarch\<app
// name>\<store name>", and one binary value a record, named by its id in
// decimal. Record ids start at 1; a new record takes one more than the largest
// id present. The key stays open until the last reference to the store goes.
//
// Every exception thrown here is of the RecordStoreException family except
// IllegalArgumentException for a null store name. A failed operation leaves the
// records as they were. User-interface thread only.

#include <cstdint>

#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lang/DbyteArray.ptr.h"
#include "kvt/rms/DRecordStore.ptr.h"

namespace platform {
struct RegKeyState;
}

namespace kvt::microedition::rms {

class DRecordStore : public kvt::lang::DObject {
public:
    // A store of this name with no key open; openRecordStore makes the open ones.
    explicit DRecordStore(kvt::lang::DStringPtr name);
    ~DRecordStore() override;

    // Opens the store, creating it when asked. Null name: IllegalArgumentException;
    // no such store: RecordStoreNotFoundException; any other failure: RecordStoreException.
    static DRecordStorePtr openRecordStore(kvt::lang::DStringPtr name, bool createIfMissing);
    // Deletes the store with all its records; failure: RecordStoreNotFoundException.
    // Null name: IllegalArgumentException.
    static void deleteRecordStore(kvt::lang::DStringPtr name);
    // "Software\Quillmarch\" + the application's "app.name" + "\" + name, with
    // "null" for an absent name or application answer.
    static kvt::lang::DStringPtr keyPath(kvt::lang::DStringPtr name);

    // RecordStoreNotOpenException when the count cannot be read.
    int32_t getNumRecords();
    // One more than the largest id present; 1 for an empty store or one
    // without an open key. RecordStoreFullException when the largest id is 2^31 - 1.
    int32_t getNextRecordID();
    // Writes count bytes of data from offset as a new record and returns its id;
    // the count is cut at the array's end. Null data: returns the next id and
    // writes nothing. Negative offset or count, or an offset past the end:
    // RecordStoreException.
    int32_t addRecord(kvt::lang::DbyteArrayPtr data, int32_t offset, int32_t count);
    // Replaces record recordId with count bytes of data from offset, as for
    // addRecord. No such record: InvalidRecordIDException. Null data: NullPointerException.
    void setRecord(int32_t recordId, kvt::lang::DbyteArrayPtr data, int32_t offset, int32_t count);
    // A new array of the record's bytes; no such record: RecordStoreException.
    kvt::lang::DbyteArrayPtr getRecord(int32_t recordId);
    // No such record: RecordStoreException.
    int32_t getRecordSize(int32_t recordId);

private:
    // Checks offset and count against data and returns the count cut at its end.
    static int32_t bytesToWrite(const kvt::lang::DbyteArrayPtr& data, int32_t offset,
                                int32_t count);
    void writeRecord(int32_t recordId, const kvt::lang::DbyteArrayPtr& data, int32_t offset,
                     int32_t count);
    void requireOpenKey() const;

    kvt::lang::DStringPtr name_;
    platform::RegKeyState* key_ = nullptr;
};

}  // namespace kvt::microedition::rms
