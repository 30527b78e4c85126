#pragma once
// One entry of the resource archive, unpacked whole into memory, and the
// process-wide archive it comes from.
//
// At most one archive is open in the process: the game opens it at start-up
// and keeps it for the run. Entries are found through a name index built at
// open. Entry names are normalised first: "\" becomes "/" and one leading "/"
// is dropped, so "/img/a.png", "img/a.png" and "\img\a.png" name one entry;
// case counts, and the name ends at its first 0 unit. An entry stream owns its
// bytes and stays usable after the archive is closed. Only the user-interface
// thread uses the archive.

#include <cstdint>
#include <vector>

#include "kvt/io/D7zipInputStream.ptr.h"
#include "kvt/io/DInputStream.h"
#include "kvt/lang/DString.h"

namespace kvt::io {

class D7zipInputStream : public DInputStream {
public:
    // Opens the archive name below the program's folder (see ProgramFolder.h),
    // closing the one that is open first. The password is not used. A null
    // name throws NullPointerException; a missing, damaged or foreign file
    // throws IOException, and then no archive is open.
    static void openArchive(kvt::lang::DStringPtr name, kvt::lang::DStringPtr password);
    // Nothing when no archive is open.
    static void closeArchive();
    // A new stream over exactly the entry's bytes. A null name throws
    // NullPointerException; no open archive, a missing entry and a damaged one
    // (its CRC-32 does not match) throw IOException.
    static D7zipInputStreamPtr open(kvt::lang::DStringPtr name);
    // The entry's unpacked size, or -1 when there is no such entry. A null name
    // throws NullPointerException, no open archive IOException.
    static int32_t entrySize(kvt::lang::DStringPtr name);

    // A stream over these bytes; the archive's streams come from open.
    explicit D7zipInputStream(std::vector<uint8_t> bytes);
    ~D7zipInputStream() override;

    // Calls close.
    void finalize() override;
    int32_t available() override;
    // Both bulk reads copy what is left, up to length, and give 0 at the end.
    int32_t readBuffer(int8_t* buffer, int32_t length) override;
    int32_t readArray(kvt::lang::DbyteArrayPtr array, int32_t offset, int32_t length) override;
    int32_t read() override;
    // Frees the bytes: the stream is then at its end.
    void close() override;
    void reset() override;
    // A negative count skips nothing.
    int64_t skip(int64_t count) override;

private:
    std::vector<uint8_t> buffer_;
    uint32_t size_;
    uint32_t position_ = 0;
};

}  // namespace kvt::io
