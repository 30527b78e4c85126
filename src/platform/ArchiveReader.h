#pragma once
// Reads the entries of a 7z archive into memory: the game's resource archive.
//
// The list of file entries (name, unpacked size, archive order; folders left
// out) is read once by open. extract unpacks one entry whole. In an archive of
// the layout tools/pack-data writes (list unpacked, one Copy or LZMA block an
// entry) every entry is read from its own block, in any order at the same cost.
// In any other, a pass that moves forward through the archive is kept between
// calls, so entries taken in archive order cost one pass; any other entry is
// reached by a fresh pass from the top, which skips the entries before it
// without unpacking them (in a non-solid archive).
// Every entry's CRC-32 is checked: a damaged entry is an error, never wrong
// bytes. Failures return a status and keep one line on it in lastError().
//
// Not thread-safe: one thread uses a reader at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class ArchiveStatus {
    Ok,
    NotOpen,      // no archive is open
    CannotOpen,   // the file is missing, unreadable or not a regular file
    NotSevenZip,  // the file does not begin with the 7z signature
    Corrupt,      // truncated or damaged: headers, packed data or a CRC
    TooLarge,     // an entry over the reader's maxEntrySize, or more than kMaxEntries entries
    NoSuchEntry,  // an index past the last entry
};

// A short English name of the status, for logs.
const char* archiveStatusName(ArchiveStatus status);

struct ArchiveEntry {
    std::string name;   // as stored: UTF-8, "/" between folders
    uint64_t size = 0;  // unpacked bytes, as the archive declares them
};

class ArchiveReader {
public:
    // An entry declared larger than this is refused by extract.
    static constexpr uint64_t kDefaultMaxEntrySize = uint64_t{256} << 20;
    // An archive listing more entries than this is refused by open.
    static constexpr size_t kMaxEntries = size_t{1} << 20;

    explicit ArchiveReader(uint64_t maxEntrySize = kDefaultMaxEntrySize);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Opens the archive at path and reads its list of entries. An archive that
    // is open is closed first; on failure none is open.
    ArchiveStatus open(const std::string& path);
    // Closes the archive; harmless when none is open.
    void close();
    bool isOpen() const;
    // Whether each entry is read from its own block (see above); false when none is open.
    bool readsEntriesInPlace() const;

    // The file entries in archive order; empty when none is open. Valid until
    // the next open or close.
    const std::vector<ArchiveEntry>& entries() const;

    // Unpacks entries()[index] whole into out, which it replaces. On failure
    // out is empty; the archive stays open, so other entries can still be read.
    ArchiveStatus extract(size_t index, std::vector<uint8_t>& out);

    // One line on the last failure, naming the file; empty after a success.
    const std::string& lastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
