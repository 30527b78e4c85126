// A stored high-score record may be damaged: loading any bytes must never
// crash, and the table must stay whole enough to build its submit address.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/rms/DRecordStore.h"
#include "voyalis/HiscoreTable.h"

using namespace kvt::lang;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once per process: later inputs reuse the same folder, and both variables are set before
    // the first store is opened.
    static const bool folderReady = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mundoro-fuzz-XXXXXX").string();
        // mkdtemp writes the real folder name over the X's in pattern, so the setenv that passes
        // it on must come after.
        if (mkdtemp(pattern.data()) == nullptr) abort();
        setenv("MUNDORO_DATA_DIR", pattern.c_str(), 1);
        setenv("MUNDORO_SCORE_SERVER", "scores.example.org", 1);
        return true;
    }();
    (void)folderReady;
    DStringPtr storeName(u"vyhs");
    {
        auto store = kvt::microedition::rms::DRecordStore::openRecordStore(storeName, true);
        DbyteArrayPtr record = dnew<DbyteArray>(static_cast<int32_t>(size));
        if (size != 0) std::memcpy(record->data(), data, size);
        // The first input adds a record; later ones overwrite record 1, so inputs don't pile up in
        // the shared folder.
        if (store->getNumRecords() > 0)
            store->setRecord(1, record, 0, record->length());
        else
            store->addRecord(record, 0, record->length());
    }
    auto table = dnew<voyalis::HiscoreTable>();
    table->init(storeName, 10, DStringPtr(u"NONAME"), 27, DStringPtr(u"voyal_1"));
    // No try block here: an exception that damaged bytes cause in the table ends the run as a
    // failure.
    table->load();
    if (table->buildSubmitUrl().isNull()) abort();
    table->add(DStringPtr(u"X"), 5);
    return 0;
}
