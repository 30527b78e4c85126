#include "kvt/io/D7zipInputStream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "kvt/io/ArrayRange.h"
#include "kvt/io/ProgramFolder.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DTextCodec.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lang/SystemLog.h"
#include "platform/ArchiveReader.h"

namespace kvt::io {

using kvt::lang::DbyteArrayPtr;
using kvt::lang::DStringPtr;
using kvt::lang::throwException;
using kvt::lang::ExceptionCode::IndexOutOfBoundsException;
using kvt::lang::ExceptionCode::IOException;
using kvt::lang::ExceptionCode::NullPointerException;

namespace {

struct IndexRecord {
    int32_t hash;
    uint32_t entry;  // position in the reader's list of entries
};

// The process-wide archive: the reader and the name index over its entries,
// one bucket for each entry, each bucket's records in archive order.
struct Archive {
    platform::ArchiveReader reader;
    bool open = false;
    std::vector<std::vector<IndexRecord>> buckets;
};

Archive& archive() {
    static Archive instance;
    return instance;
}

// h := 31 * h + c over the bytes taken as signed 8-bit values, wrapping in 32 bits.
int32_t nameHash(const std::string& name) {
    uint32_t h = 0;
    for (char c : name) {
        h = 31u * h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
    }
    return static_cast<int32_t>(h);
}

size_t bucketOf(int32_t hash, size_t bucketCount) {
    return static_cast<uint32_t>(hash) % bucketCount;
}

// The name as the archive stores it: up to its first 0 unit, "\" as "/",
// without one leading "/", in UTF-8 (the archive's own names are UTF-8, so a
// name beyond ASCII finds its entry and no other).
std::string normalisedName(const kvt::lang::DString& name) {
    std::u16string units(name.cText());
    std::replace(units.begin(), units.end(), u'\\', u'/');
    if (!units.empty() && units[0] == u'/') units.erase(0, 1);
    return kvt::lang::textcodec::utf16ToUtf8(units);
}

// The entry named name, in archive order the first whose name is equal, or -1.
// The hash only picks the bucket and skips records quickly: names that share
// a hash are told apart by the names themselves.
int64_t findEntry(const Archive& a, const std::string& name) {
    if (a.buckets.empty()) return -1;
    const int32_t hash = nameHash(name);
    for (const IndexRecord& record : a.buckets[bucketOf(hash, a.buckets.size())]) {
        if (record.hash == hash && a.reader.entries()[record.entry].name == name) {
            return record.entry;
        }
    }
    return -1;
}

// An entry over the reader's size limit cannot be opened, so it counts as missing.
int64_t findOpenableEntry(const Archive& a, const std::string& name) {
    int64_t entry = findEntry(a, name);
    if (entry < 0) return -1;
    const auto& listed = a.reader.entries()[static_cast<size_t>(entry)];
    return listed.size <= platform::ArchiveReader::kDefaultMaxEntrySize ? entry : -1;
}

void requireOpenArchive(const DStringPtr& name) {
    if (!name) throwException(NullPointerException);
    if (!archive().open) throwException(IOException);
}

// The reader's line, already tagged, through the program's log.
void logArchiveFault(std::string_view error) {
    constexpr std::string_view kTag = "ARCHIVE: ";
    if (error.starts_with(kTag)) error.remove_prefix(kTag.size());
    kvt::lang::logLine("ARCHIVE", error);
}

}  // namespace

void D7zipInputStream::openArchive(DStringPtr name, DStringPtr password) {
    (void)password;
    closeArchive();
    if (!name) throwException(NullPointerException);
    const std::string path = programFilePath(*name);
    Archive& a = archive();
    platform::ArchiveStatus status = a.reader.open(path);
    if (status != platform::ArchiveStatus::Ok) {
        logArchiveFault(a.reader.lastError());
        throwException(IOException);
    }
    const auto& entries = a.reader.entries();
    // NOTE: an archive without file entries opens with an empty index; every
    // lookup in it finds nothing.
    a.buckets.assign(entries.size(), {});
    for (size_t i = 0; i < entries.size(); ++i) {
        const int32_t hash = nameHash(entries[i].name);
        a.buckets[bucketOf(hash, entries.size())].push_back({hash, static_cast<uint32_t>(i)});
    }
    a.open = true;
}

void D7zipInputStream::closeArchive() {
    Archive& a = archive();
    if (!a.open) return;
    a.reader.close();
    a.buckets.clear();
    a.buckets.shrink_to_fit();
    a.open = false;
}

D7zipInputStreamPtr D7zipInputStream::open(DStringPtr name) {
    requireOpenArchive(name);
    Archive& a = archive();
    const int64_t entry = findOpenableEntry(a, normalisedName(*name));
    if (entry < 0) throwException(IOException);
    std::vector<uint8_t> bytes;
    if (a.reader.extract(static_cast<size_t>(entry), bytes) != platform::ArchiveStatus::Ok) {
        logArchiveFault(a.reader.lastError());
        throwException(IOException);
    }
    return kvt::lang::dnew<D7zipInputStream>(std::move(bytes));
}

int32_t D7zipInputStream::entrySize(DStringPtr name) {
    requireOpenArchive(name);
    const Archive& a = archive();
    const int64_t entry = findOpenableEntry(a, normalisedName(*name));
    if (entry < 0) return -1;
    // The size limit lies far below 2^31.
    return static_cast<int32_t>(a.reader.entries()[static_cast<size_t>(entry)].size);
}

D7zipInputStream::D7zipInputStream(std::vector<uint8_t> bytes)
    : buffer_(std::move(bytes)), size_(static_cast<uint32_t>(buffer_.size())) {}

D7zipInputStream::~D7zipInputStream() = default;

void D7zipInputStream::finalize() { close(); }

int32_t D7zipInputStream::available() { return static_cast<int32_t>(size_ - position_); }

int32_t D7zipInputStream::readBuffer(int8_t* buffer, int32_t length) {
    if (buffer == nullptr) throwException(NullPointerException);
    if (length < 0) throwException(IndexOutOfBoundsException);
    const uint32_t n = std::min(static_cast<uint32_t>(length), size_ - position_);
    if (n > 0) std::memcpy(buffer, buffer_.data() + position_, n);
    position_ += n;
    return static_cast<int32_t>(n);
}

int32_t D7zipInputStream::readArray(DbyteArrayPtr array, int32_t offset, int32_t length) {
    checkArrayRange(*array, offset, length);
    const uint32_t n = std::min(static_cast<uint32_t>(length), size_ - position_);
    if (n > 0) std::memcpy(array->data() + offset, buffer_.data() + position_, n);
    position_ += n;
    return static_cast<int32_t>(n);
}

int32_t D7zipInputStream::read() {
    if (position_ >= size_) return -1;
    return buffer_[position_++];
}

void D7zipInputStream::close() {
    std::vector<uint8_t>().swap(buffer_);
    size_ = 0;
    position_ = 0;
}

void D7zipInputStream::reset() { position_ = 0; }

int64_t D7zipInputStream::skip(int64_t count) {
    if (count <= 0) return 0;
    const int64_t skipped = std::min<int64_t>(count, size_ - position_);
    position_ += static_cast<uint32_t>(skipped);
    return skipped;
}

}  // namespace kvt::io
