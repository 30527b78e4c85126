// libarchive reads the archive's list at open; the file itself is read through
// our own callbacks over one descriptor held from open to close, so every read
// meets the same file even when the name is replaced on disk meanwhile. When the
// list is of the layout the game's packer writes (SevenZipDirectory), each entry
// is then read from its own block; other archives are read in libarchive passes.

#include "platform/ArchiveReader.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "platform/SevenZipDirectory.h"

namespace platform {

namespace {

constexpr unsigned char kSignature[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
// The signature, the version, the CRC and the place and size of the headers.
constexpr size_t kStartHeaderSize = 32;
constexpr size_t kReadBlock = 64 * 1024;
// A read interrupted by a signal is retried, a bounded number of times.
constexpr int kMaxInterruptedReads = 100;
// Data reads that return OK without bytes are tolerated this many times per
// entry, so a reader that makes no progress cannot hold us in a loop.
constexpr int kMaxIdleDataReads = 16;
// What extract sets aside for an entry before its bytes arrive.
constexpr uint64_t kFirstReserve = 1 << 20;

// The file as libarchive sees it: one position of its own per pass.
struct Source {
    int fd = -1;
    int64_t size = 0;
    int64_t offset = 0;
    std::vector<unsigned char> block;
};

la_ssize_t readSource(struct archive* archive, void* data, const void** buffer) {
    Source* source = static_cast<Source*>(data);
    *buffer = source->block.data();
    if (source->offset >= source->size) return 0;
    for (int attempt = 0; attempt < kMaxInterruptedReads; ++attempt) {
        ssize_t count = ::pread(source->fd, source->block.data(), source->block.size(),
                                static_cast<off_t>(source->offset));
        if (count >= 0) {
            source->offset += count;
            return count;
        }
        if (errno != EINTR) break;
    }
    archive_set_error(archive, errno, "read failed: %s", std::strerror(errno));
    return ARCHIVE_FATAL;
}

la_int64_t skipSource(struct archive*, void* data, la_int64_t request) {
    Source* source = static_cast<Source*>(data);
    if (request <= 0) return 0;
    int64_t left = source->size - source->offset;
    int64_t skipped = request < left ? request : left;
    if (skipped < 0) skipped = 0;
    source->offset += skipped;
    return skipped;
}

la_int64_t seekSource(struct archive* archive, void* data, la_int64_t offset, int whence) {
    Source* source = static_cast<Source*>(data);
    int64_t base = 0;
    switch (whence) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = source->offset;
            break;
        case SEEK_END:
            base = source->size;
            break;
        default:
            return ARCHIVE_FATAL;
    }
    // Both sides lie within [-2^63, 2^63) and the file is far smaller, so a
    // target outside the file is found without overflow.
    if ((offset < 0 && offset < -base) || (offset > 0 && offset > source->size - base)) {
        archive_set_error(archive, EINVAL, "seek outside the file");
        return ARCHIVE_FATAL;
    }
    source->offset = base + offset;
    return source->offset;
}

// 7z stores names in UTF-16, and libarchive converts them to the character set
// of the calling thread's locale: a name outside ASCII would be lost under the
// "C" locale that a program starts in. So libarchive is called under C.UTF-8
// on this thread only, whatever the process's locale (open and extract hold it,
// as the names are converted again when they are asked for).
class Utf8Names {
public:
    Utf8Names() {
        static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        if (utf8 != locale_t{}) previous_ = uselocale(utf8);
    }
    ~Utf8Names() {
        if (previous_ != locale_t{}) uselocale(previous_);
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    locale_t previous_{};
};

uint64_t littleEndian64(const unsigned char* bytes) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

// The file's length as the start header gives it (the end of the headers that it points
// to), 0 when the numbers make no sense.
uint64_t declaredLength(const unsigned char (&header)[kStartHeaderSize]) {
    uint64_t offset = littleEndian64(header + 12);
    uint64_t size = littleEndian64(header + 20);
    uint64_t limit = UINT64_MAX - kStartHeaderSize;
    if (offset > limit || size > limit - offset) return 0;
    return kStartHeaderSize + offset + size;
}

uint32_t littleEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

bool isFileEntry(struct archive_entry* entry) { return archive_entry_filetype(entry) == AE_IFREG; }

// Reads size bytes at offset whole; false on an error or an early end of the file.
bool readAt(int fd, uint8_t* into, size_t size, uint64_t offset) {
    size_t done = 0;
    int interrupted = 0;
    // Each round reads at least one byte, or is one of a bounded number of interruptions.
    while (done < size) {
        ssize_t count = ::pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
        if (count > 0) {
            done += static_cast<size_t>(count);
        } else if (count < 0 && errno == EINTR && ++interrupted < kMaxInterruptedReads) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

const char* archiveStatusName(ArchiveStatus status) {
    switch (status) {
        case ArchiveStatus::Ok:
            return "ok";
        case ArchiveStatus::NotOpen:
            return "no archive open";
        case ArchiveStatus::CannotOpen:
            return "cannot open";
        case ArchiveStatus::NotSevenZip:
            return "not a 7z archive";
        case ArchiveStatus::Corrupt:
            return "corrupt";
        case ArchiveStatus::TooLarge:
            return "too large";
        case ArchiveStatus::NoSuchEntry:
            return "no such entry";
    }
    return "unknown";
}

struct ArchiveReader::Impl {
    uint64_t maxEntrySize = 0;
    std::string path;
    int fd = -1;
    int64_t fileSize = 0;
    std::vector<ArchiveEntry> entries;
    // For each of entries, its position among all the archive's headers
    // (folders count too): the pass finds an entry by it.
    std::vector<size_t> headerNumbers;
    size_t headerCount = 0;
    std::string error;
    // Set at open when the file is shorter than its start header says.
    std::string cutShort;

    // The pass kept between extractions, and the number of the header that
    // its next archive_read_next_header returns.
    struct archive* pass = nullptr;
    Source passSource;
    size_t nextHeader = 0;
    // Whether the pass has unpacked any bytes yet.
    bool passHasUnpacked = false;

    // When the list is of the packer's layout: for each of entries, where its block lies.
    // Empty otherwise, and the passes read every entry.
    std::vector<SevenZipItem> blocks;
    std::vector<uint8_t> packed;

    ~Impl() { closeFile(); }

    // The line says in plain words what is wrong with the file, the detail in brackets.
    ArchiveStatus fail(ArchiveStatus status, const std::string& detail) {
        std::string name = path.substr(path.find_last_of('/') + 1);
        error =
            "ARCHIVE: [" + path + "] " + name + " " + failureWords(status) + " (" + detail + ")";
        return status;
    }

    static const char* failureWords(ArchiveStatus status) {
        switch (status) {
            case ArchiveStatus::CannotOpen:
                return "cannot be opened";
            case ArchiveStatus::NotSevenZip:
                return "is not a 7z archive";
            case ArchiveStatus::Corrupt:
                return "is incomplete or damaged";
            case ArchiveStatus::TooLarge:
                return "is too large to read";
            case ArchiveStatus::NotOpen:
                return "is not open";
            case ArchiveStatus::NoSuchEntry:
                return "has no such entry";
            case ArchiveStatus::Ok:
                break;
        }
        return "failed";
    }

    // libarchive's reason; when it gives none, what the start header tells.
    std::string libraryError(struct archive* archive) const {
        const char* text = archive_error_string(archive);
        if (text != nullptr) return text;
        return cutShort.empty() ? "libarchive gives no reason" : cutShort;
    }

    void endPass() {
        if (pass != nullptr) archive_read_free(pass);
        pass = nullptr;
        nextHeader = 0;
        passHasUnpacked = false;
    }

    void closeFile() {
        endPass();
        if (fd >= 0) ::close(fd);
        fd = -1;
        fileSize = 0;
        entries.clear();
        headerNumbers.clear();
        headerCount = 0;
        blocks.clear();
        std::vector<uint8_t>().swap(packed);
    }

    // Reads the list again ourselves and keeps where each entry's block lies, when the
    // layout is one we read and the list agrees with libarchive's on every entry.
    void findBlocks(const unsigned char (&header)[kStartHeaderSize]) {
        const uint64_t offset = littleEndian64(header + 12);
        const uint64_t size = littleEndian64(header + 20);
        const uint64_t end = declaredLength(header);
        if (end == 0 || end > static_cast<uint64_t>(fileSize) || size == 0) return;
        std::vector<uint8_t> list;
        try {
            list.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            return;
        }
        if (!readAt(fd, list.data(), list.size(), kStartHeaderSize + offset) ||
            SevenZipDirectory::crc32(list.data(), list.size()) != littleEndian32(header + 28)) {
            return;
        }
        SevenZipDirectory directory;
        if (!directory.parse(list.data(), list.size(), static_cast<uint64_t>(fileSize),
                             kMaxEntries + 1) ||
            directory.items().size() != headerCount) {
            return;
        }
        std::vector<SevenZipItem> found;
        found.reserve(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const SevenZipItem& item = directory.items()[headerNumbers[i]];
            const uint64_t itemSize = item.hasData ? item.size : 0;
            if (item.name != entries[i].name || itemSize != entries[i].size ||
                (item.hasData && !item.crcDefined)) {
                return;
            }
            found.push_back(item);
        }
        blocks = std::move(found);
    }

    // entries[index] from its own block.
    ArchiveStatus readBlock(size_t index, std::vector<uint8_t>& out) {
        const SevenZipItem& item = blocks[index];
        const std::string& name = entries[index].name;
        if (!item.hasData) return ArchiveStatus::Ok;
        try {
            packed.resize(static_cast<size_t>(item.packSize));
        } catch (const std::bad_alloc&) {
            return fail(ArchiveStatus::TooLarge, "no memory for entry " + name);
        }
        if (!readAt(fd, packed.data(), packed.size(), item.packOffset)) {
            return fail(ArchiveStatus::Corrupt, name + ": the file ends inside its data");
        }
        std::string detail;
        bool unpacked = false;
        try {
            unpacked = SevenZipDirectory::unpack(item, packed.data(), out, &detail);
        } catch (const std::bad_alloc&) {
            return fail(ArchiveStatus::TooLarge, "no memory for entry " + name);
        }
        // The largest blocks are not worth keeping between reads.
        if (packed.capacity() > kFirstReserve) std::vector<uint8_t>().swap(packed);
        return unpacked ? ArchiveStatus::Ok : fail(ArchiveStatus::Corrupt, name + ": " + detail);
    }

    // Starts a pass at the top of the archive; libarchive reads the headers here.
    ArchiveStatus beginPass() {
        endPass();
        passSource.fd = fd;
        passSource.size = fileSize;
        passSource.offset = 0;
        passSource.block.resize(kReadBlock);
        pass = archive_read_new();
        if (pass == nullptr) return fail(ArchiveStatus::CannotOpen, "out of memory");
        archive_read_support_format_7zip(pass);
        archive_read_set_callback_data(pass, &passSource);
        archive_read_set_read_callback(pass, readSource);
        archive_read_set_skip_callback(pass, skipSource);
        archive_read_set_seek_callback(pass, seekSource);
        if (archive_read_open1(pass) != ARCHIVE_OK) {
            ArchiveStatus status = fail(ArchiveStatus::Corrupt, libraryError(pass));
            endPass();
            return status;
        }
        return ArchiveStatus::Ok;
    }

    // The next header of the pass, or null at the end (status Ok) or on failure.
    ArchiveStatus nextHeaderOfPass(struct archive_entry** entry) {
        *entry = nullptr;
        int result = archive_read_next_header(pass, entry);
        if (result == ARCHIVE_EOF) {
            *entry = nullptr;
            return ArchiveStatus::Ok;
        }
        // A warning here is a name that does not convert to the locale's
        // character set; the UTF-8 name is what we use.
        if ((result != ARCHIVE_OK && result != ARCHIVE_WARN) || *entry == nullptr) {
            *entry = nullptr;
            return fail(ArchiveStatus::Corrupt, libraryError(pass));
        }
        ++nextHeader;
        return ArchiveStatus::Ok;
    }

    ArchiveStatus readIndex() {
        ArchiveStatus status = beginPass();
        if (status != ArchiveStatus::Ok) return status;
        // The pass ends at the end of the list or at the first header past the limit.
        for (size_t header = 0; header <= kMaxEntries; ++header) {
            struct archive_entry* entry = nullptr;
            status = nextHeaderOfPass(&entry);
            if (status != ArchiveStatus::Ok) return status;
            if (entry == nullptr) {
                headerCount = header;
                endPass();
                return ArchiveStatus::Ok;
            }
            if (header == kMaxEntries) break;
            // Folders are left out, and so would be links, which 7zz stores only on request.
            if (!isFileEntry(entry)) continue;
            const char* name = archive_entry_pathname_utf8(entry);
            if (name == nullptr || *name == '\0') {
                return fail(ArchiveStatus::Corrupt,
                            "entry " + std::to_string(header) + " has no readable name");
            }
            la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
            if (size < 0) {
                return fail(ArchiveStatus::Corrupt,
                            std::string("entry ") + name + " declares a negative size");
            }
            entries.push_back(ArchiveEntry{name, static_cast<uint64_t>(size)});
            headerNumbers.push_back(header);
        }
        return fail(ArchiveStatus::TooLarge,
                    "more than " + std::to_string(kMaxEntries) + " entries");
    }

    // Whether the pass can go on to entries[index] without unpacking other
    // entries. A pass that has not unpacked anything yet skips entries by
    // their packed sizes; once it has, libarchive skips an entry's data by
    // unpacking it, and a fresh pass is far cheaper.
    bool passCanReach(size_t index) const {
        if (pass == nullptr || nextHeader > headerNumbers[index]) return false;
        if (!passHasUnpacked) return true;
        for (size_t before = index; before > 0 && headerNumbers[before - 1] >= nextHeader;
             --before) {
            if (entries[before - 1].size > 0) return false;
        }
        return true;
    }

    // Moves the pass to the header of entries[index], in a fresh pass unless
    // the current one reaches it cheaply.
    ArchiveStatus seekPassTo(size_t index) {
        size_t target = headerNumbers[index];
        if (!passCanReach(index)) {
            ArchiveStatus status = beginPass();
            if (status != ArchiveStatus::Ok) return status;
        }
        struct archive_entry* entry = nullptr;
        // At most headerCount headers lie between the pass and its target.
        for (size_t step = 0; step <= headerCount && nextHeader <= target; ++step) {
            ArchiveStatus status = nextHeaderOfPass(&entry);
            if (status != ArchiveStatus::Ok) return status;
            if (entry == nullptr) break;
        }
        if (entry == nullptr || nextHeader != target + 1) {
            return fail(ArchiveStatus::Corrupt,
                        "entry " + entries[index].name + " not found again");
        }
        const char* name = archive_entry_pathname_utf8(entry);
        la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        if (!isFileEntry(entry) || name == nullptr || entries[index].name != name || size < 0 ||
            static_cast<uint64_t>(size) != entries[index].size) {
            return fail(ArchiveStatus::Corrupt,
                        "entry " + entries[index].name + " differs from the list read at open");
        }
        return ArchiveStatus::Ok;
    }

    ArchiveStatus readData(const ArchiveEntry& entry, std::vector<uint8_t>& out) {
        if (entry.size > 0) passHasUnpacked = true;
        // The buffer grows with the bytes that really come, so a damaged header
        // that declares a huge entry costs no more than the data behind it.
        try {
            out.reserve(static_cast<size_t>(std::min<uint64_t>(entry.size, kFirstReserve)));
        } catch (const std::bad_alloc&) {
            return fail(ArchiveStatus::TooLarge, "no memory for entry " + entry.name);
        }
        uint64_t filled = 0;
        int idle = 0;
        // Every round either adds at least one byte, of which there are at most
        // entry.size, or counts as idle: the loop is bounded.
        for (;;) {
            const void* block = nullptr;
            size_t length = 0;
            la_int64_t offset = 0;
            int result = archive_read_data_block(pass, &block, &length, &offset);
            if (result == ARCHIVE_EOF) break;
            // A bad CRC comes as a warning with the entry's last block.
            if (result != ARCHIVE_OK) {
                return fail(ArchiveStatus::Corrupt, entry.name + ": " + libraryError(pass));
            }
            if (offset < 0 || static_cast<uint64_t>(offset) != filled ||
                length > entry.size - filled) {
                return fail(ArchiveStatus::Corrupt,
                            entry.name + ": data does not match the declared size");
            }
            if (length == 0) {
                if (++idle > kMaxIdleDataReads) {
                    return fail(ArchiveStatus::Corrupt, entry.name + ": reading makes no progress");
                }
                continue;
            }
            const uint8_t* bytes = static_cast<const uint8_t*>(block);
            try {
                out.insert(out.end(), bytes, bytes + length);
            } catch (const std::bad_alloc&) {
                return fail(ArchiveStatus::TooLarge, "no memory for entry " + entry.name);
            }
            filled += length;
        }
        if (filled != entry.size) {
            return fail(ArchiveStatus::Corrupt, entry.name + ": shorter than declared");
        }
        return ArchiveStatus::Ok;
    }
};

ArchiveReader::ArchiveReader(uint64_t maxEntrySize) : impl_(std::make_unique<Impl>()) {
    impl_->maxEntrySize = maxEntrySize;
}

ArchiveReader::~ArchiveReader() = default;

ArchiveStatus ArchiveReader::open(const std::string& path) {
    Utf8Names names;
    Impl& impl = *impl_;
    impl.closeFile();
    impl.path = path;
    impl.error.clear();

    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return impl.fail(ArchiveStatus::CannotOpen, std::strerror(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return impl.fail(ArchiveStatus::CannotOpen, "not a regular file");
    }
    impl.fd = fd;
    impl.fileSize = status.st_size;

    unsigned char header[kStartHeaderSize] = {};
    ssize_t count = ::pread(fd, header, sizeof header, 0);
    if (count < static_cast<ssize_t>(sizeof kSignature) ||
        std::memcmp(header, kSignature, sizeof kSignature) != 0) {
        impl.closeFile();
        return impl.fail(ArchiveStatus::NotSevenZip, "no 7z signature");
    }
    uint64_t length = count == static_cast<ssize_t>(sizeof header) ? declaredLength(header) : 0;
    impl.cutShort.clear();
    if (length > static_cast<uint64_t>(impl.fileSize)) {
        impl.cutShort = "the file ends after " + std::to_string(impl.fileSize) + " of the " +
                        std::to_string(length) + " bytes its header names";
    }

    ArchiveStatus result = impl.readIndex();
    if (result != ArchiveStatus::Ok) {
        impl.closeFile();
        return result;
    }
    if (count == static_cast<ssize_t>(sizeof header)) impl.findBlocks(header);
    impl.error.clear();
    return ArchiveStatus::Ok;
}

void ArchiveReader::close() {
    impl_->closeFile();
    impl_->error.clear();
}

bool ArchiveReader::isOpen() const { return impl_->fd >= 0; }

bool ArchiveReader::readsEntriesInPlace() const { return !impl_->blocks.empty(); }

const std::vector<ArchiveEntry>& ArchiveReader::entries() const { return impl_->entries; }

ArchiveStatus ArchiveReader::extract(size_t index, std::vector<uint8_t>& out) {
    Utf8Names names;
    Impl& impl = *impl_;
    out.clear();
    if (!isOpen()) return impl.fail(ArchiveStatus::NotOpen, "no archive open");
    if (index >= impl.entries.size()) {
        return impl.fail(ArchiveStatus::NoSuchEntry, "no entry " + std::to_string(index));
    }
    const ArchiveEntry& entry = impl.entries[index];
    if (entry.size > impl.maxEntrySize) {
        return impl.fail(ArchiveStatus::TooLarge,
                         entry.name + ": " + std::to_string(entry.size) + " bytes");
    }
    ArchiveStatus status = ArchiveStatus::Ok;
    if (!impl.blocks.empty()) {
        status = impl.readBlock(index, out);
    } else {
        status = impl.seekPassTo(index);
        if (status == ArchiveStatus::Ok) status = impl.readData(entry, out);
    }
    if (status != ArchiveStatus::Ok) {
        // The pass may be anywhere after a failure; the next call starts afresh.
        impl.endPass();
        out.clear();
        return status;
    }
    impl.error.clear();
    return ArchiveStatus::Ok;
}

const std::string& ArchiveReader::lastError() const { return impl_->error; }

}  // namespace platform
