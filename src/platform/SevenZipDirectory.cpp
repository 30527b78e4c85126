// The 7z list of entries as the format describes it: numbers in a variable-length
// form, records introduced by property ids and ended by kEnd. Every read is checked
// against the end of the bytes, and every count against the bytes left, so damaged or
// hostile numbers end the parse instead of a loop or a huge allocation.

#include "platform/SevenZipDirectory.h"

#include <lzma.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/Utf8.h"

namespace platform {

namespace {

enum PropertyId : uint64_t {
    kEnd = 0x00,
    kHeader = 0x01,
    kMainStreamsInfo = 0x04,
    kFilesInfo = 0x05,
    kPackInfo = 0x06,
    kUnpackInfo = 0x07,
    kSubStreamsInfo = 0x08,
    kSize = 0x09,
    kCrc = 0x0A,
    kFolder = 0x0B,
    kCodersUnpackSize = 0x0C,
    kNumUnpackStream = 0x0D,
    kEmptyStream = 0x0E,
    kName = 0x11,
};

constexpr uint8_t kCopyId[] = {0x00};
constexpr uint8_t kLzmaId[] = {0x03, 0x01, 0x01};
constexpr size_t kLzmaPropertiesSize = 5;
// What an LZMA entry's buffer starts with; it grows with the bytes that really come, so
// that a list declaring a huge entry costs no more than its data unpacks to.
constexpr size_t kFirstOutput = size_t{1} << 20;

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t left() const { return size_ - at_; }

    bool byte(uint8_t* value) {
        if (at_ >= size_) return false;
        *value = data_[at_++];
        return true;
    }

    // The format's NUMBER: the high bits of the first byte say how many bytes follow.
    bool number(uint64_t* value) {
        uint8_t first = 0;
        if (!byte(&first)) return false;
        uint64_t result = 0;
        uint8_t mask = 0x80;
        for (int i = 0; i < 8; ++i) {
            if ((first & mask) == 0) {
                uint64_t high = first & (mask - 1u);
                *value = result | (high << (8 * i));
                return true;
            }
            uint8_t next = 0;
            if (!byte(&next)) return false;
            result |= static_cast<uint64_t>(next) << (8 * i);
            mask >>= 1;
        }
        *value = result;
        return true;
    }

    // A count of things that take at least one byte each: no more than are left.
    bool count(uint64_t* value) { return number(value) && *value <= left(); }

    bool uint32(uint32_t* value) {
        if (left() < 4) return false;
        *value = static_cast<uint32_t>(data_[at_]) | static_cast<uint32_t>(data_[at_ + 1]) << 8 |
                 static_cast<uint32_t>(data_[at_ + 2]) << 16 |
                 static_cast<uint32_t>(data_[at_ + 3]) << 24;
        at_ += 4;
        return true;
    }

    bool expect(uint64_t id) {
        uint64_t found = 0;
        return number(&found) && found == id;
    }

    // n bits, the first in the top bit of the first byte.
    bool bits(uint64_t n, std::vector<bool>* out) {
        if (n > left() * 8) return false;
        out->assign(n, false);
        uint8_t current = 0;
        for (uint64_t i = 0; i < n; ++i) {
            if (i % 8 == 0 && !byte(&current)) return false;
            (*out)[i] = (current & (0x80 >> (i % 8))) != 0;
        }
        return true;
    }

    // n CRCs, each maybe defined.
    bool digests(uint64_t n, std::vector<bool>* defined, std::vector<uint32_t>* crcs) {
        uint8_t allDefined = 0;
        if (!byte(&allDefined)) return false;
        if (allDefined != 0) {
            if (n > left()) return false;
            defined->assign(n, true);
        } else if (!bits(n, defined)) {
            return false;
        }
        crcs->assign(n, 0);
        for (uint64_t i = 0; i < n; ++i) {
            if ((*defined)[i] && !uint32(&(*crcs)[i])) return false;
        }
        return true;
    }

    bool skip(uint64_t n) {
        if (n > left()) return false;
        at_ += n;
        return true;
    }

    const uint8_t* here() const { return data_ + at_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

struct Block {
    SevenZipMethod method = SevenZipMethod::copy;
    std::array<uint8_t, 5> lzmaProperties{};
    uint64_t size = 0;
    bool crcDefined = false;
    uint32_t crc = 0;
};

// One coder, one stream in and out, Copy or LZMA: anything else is refused.
bool readFolder(Bytes& in, Block* block) {
    uint64_t coders = 0;
    uint8_t flags = 0;
    if (!in.number(&coders) || coders != 1 || !in.byte(&flags)) return false;
    const size_t idSize = flags & 0x0F;
    const bool complex = (flags & 0x10) != 0;
    const bool withProperties = (flags & 0x20) != 0;
    if ((flags & 0xC0) != 0 || complex || idSize > in.left()) return false;
    std::basic_string_view<uint8_t> id(in.here(), idSize);
    in.skip(idSize);
    uint64_t propertiesSize = 0;
    const uint8_t* properties = nullptr;
    if (withProperties) {
        if (!in.number(&propertiesSize)) return false;
        properties = in.here();
        if (!in.skip(propertiesSize)) return false;
    }
    if (id == std::basic_string_view<uint8_t>(kCopyId, sizeof kCopyId) && propertiesSize == 0) {
        block->method = SevenZipMethod::copy;
        return true;
    }
    if (id == std::basic_string_view<uint8_t>(kLzmaId, sizeof kLzmaId) &&
        propertiesSize == kLzmaPropertiesSize) {
        block->method = SevenZipMethod::lzma;
        std::copy(properties, properties + kLzmaPropertiesSize, block->lzmaProperties.begin());
        return true;
    }
    return false;
}

struct Streams {
    uint64_t packPosition = 0;
    std::vector<uint64_t> packSizes;
    std::vector<Block> blocks;
};

// The end of a record, after which count CRCs may come first; defined stays empty
// without them.
bool digestsThenEnd(Bytes& in, uint64_t count, std::vector<bool>* defined,
                    std::vector<uint32_t>* crcs) {
    defined->clear();
    for (;;) {
        uint64_t id = 0;
        if (!in.number(&id)) return false;
        if (id == kEnd) return true;
        if (id != kCrc || !in.digests(count, defined, crcs)) return false;
    }
}

bool readPackInfo(Bytes& in, Streams* streams) {
    uint64_t count = 0;
    if (!in.number(&streams->packPosition) || !in.count(&count) || !in.expect(kSize)) {
        return false;
    }
    streams->packSizes.assign(count, 0);
    for (uint64_t& size : streams->packSizes) {
        if (!in.number(&size)) return false;
    }
    std::vector<bool> defined;
    std::vector<uint32_t> crcs;
    return digestsThenEnd(in, count, &defined, &crcs);
}

bool readUnpackInfo(Bytes& in, Streams* streams) {
    uint64_t count = 0;
    uint8_t external = 1;
    if (!in.expect(kFolder) || !in.count(&count) || !in.byte(&external) || external != 0) {
        return false;
    }
    streams->blocks.assign(count, Block{});
    for (Block& block : streams->blocks) {
        if (!readFolder(in, &block)) return false;
    }
    if (!in.expect(kCodersUnpackSize)) return false;
    for (Block& block : streams->blocks) {
        if (!in.number(&block.size)) return false;
    }
    std::vector<bool> defined;
    std::vector<uint32_t> crcs;
    if (!digestsThenEnd(in, count, &defined, &crcs)) return false;
    for (uint64_t i = 0; i < defined.size(); ++i) {
        streams->blocks[i].crcDefined = defined[i];
        streams->blocks[i].crc = crcs[i];
    }
    return true;
}

// One entry a block: every block holds exactly one stream, whose CRC is the block's
// unless the block has none.
bool readSubStreamsInfo(Bytes& in, Streams* streams) {
    uint64_t id = 0;
    if (!in.number(&id)) return false;
    if (id == kNumUnpackStream) {
        for (size_t i = 0; i < streams->blocks.size(); ++i) {
            uint64_t n = 0;
            if (!in.number(&n) || n != 1) return false;
        }
        if (!in.number(&id)) return false;
    }
    // With one stream a block there are no sizes to list.
    if (id == kSize && !in.number(&id)) return false;
    // One record of CRCs at most, as the format has it: were more taken, each would cost a
    // look at every block for two bytes of the list.
    if (id == kCrc) {
        uint64_t unknown = 0;
        for (const Block& block : streams->blocks) unknown += block.crcDefined ? 0 : 1;
        std::vector<bool> defined;
        std::vector<uint32_t> crcs;
        if (!in.digests(unknown, &defined, &crcs)) return false;
        size_t next = 0;
        for (Block& block : streams->blocks) {
            if (block.crcDefined) continue;
            block.crcDefined = defined[next];
            block.crc = crcs[next];
            ++next;
        }
        if (!in.number(&id)) return false;
    }
    return id == kEnd;
}

bool readStreamsInfo(Bytes& in, Streams* streams) {
    uint64_t id = 0;
    if (!in.number(&id)) return false;
    if (id == kPackInfo) {
        if (!readPackInfo(in, streams) || !in.number(&id)) return false;
    }
    if (id == kUnpackInfo) {
        if (!readUnpackInfo(in, streams) || !in.number(&id)) return false;
    }
    if (id == kSubStreamsInfo) {
        if (!readSubStreamsInfo(in, streams) || !in.number(&id)) return false;
    }
    // One packed stream a block, in order.
    return id == kEnd && streams->packSizes.size() == streams->blocks.size();
}

struct Files {
    std::vector<bool> emptyStream;
    std::vector<std::string> names;
};

bool readNames(Bytes in, uint64_t count, std::vector<std::string>* names) {
    uint8_t external = 1;
    if (!in.byte(&external) || external != 0) return false;
    names->clear();
    std::u16string units;
    for (uint64_t i = 0; i < count; ++i) {
        units.clear();
        for (;;) {
            uint8_t low = 0;
            uint8_t high = 0;
            if (!in.byte(&low) || !in.byte(&high)) return false;
            char16_t unit = static_cast<char16_t>(low | high << 8);
            if (unit == 0) break;
            units.push_back(unit);
        }
        std::optional<std::string> name = utf16ToUtf8(units);
        if (!name) return false;
        names->push_back(std::move(*name));
    }
    return true;
}

bool readFilesInfo(Bytes& in, size_t maxItems, Files* files) {
    uint64_t count = 0;
    if (!in.count(&count) || count > maxItems) return false;
    files->emptyStream.assign(count, false);
    for (;;) {
        uint64_t id = 0;
        uint64_t size = 0;
        if (!in.number(&id)) return false;
        if (id == kEnd) break;
        if (!in.number(&size) || size > in.left()) return false;
        Bytes property(in.here(), size);
        if (id == kEmptyStream && !property.bits(count, &files->emptyStream)) return false;
        if (id == kName && !readNames(property, count, &files->names)) return false;
        // Times, attributes and the rest say nothing about where the data lies.
        in.skip(size);
    }
    return files->names.size() == count;
}

}  // namespace

bool SevenZipDirectory::parse(const uint8_t* bytes, size_t size, uint64_t fileSize,
                              size_t maxItems) {
    items_.clear();
    Bytes in(bytes, size);
    Streams streams;
    Files files;
    uint64_t id = 0;
    if (!in.expect(kHeader) || !in.number(&id)) return false;
    if (id == kMainStreamsInfo) {
        if (!readStreamsInfo(in, &streams) || !in.number(&id)) return false;
    }
    if (id == kFilesInfo) {
        if (!readFilesInfo(in, maxItems, &files) || !in.number(&id)) return false;
    }
    if (id != kEnd) return false;

    // The blocks lie one after the other from the pack position on, inside the file.
    if (streams.packPosition > fileSize) return false;
    uint64_t offset = kStartHeaderSize + streams.packPosition;
    std::vector<SevenZipItem> items(files.names.size());
    size_t block = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        SevenZipItem& item = items[i];
        item.name = std::move(files.names[i]);
        if (files.emptyStream[i]) continue;
        if (block >= streams.blocks.size()) return false;
        const Block& b = streams.blocks[block];
        const uint64_t packSize = streams.packSizes[block];
        if (offset > fileSize || packSize > fileSize - offset) return false;
        item.hasData = true;
        item.method = b.method;
        item.packOffset = offset;
        item.packSize = packSize;
        item.size = b.size;
        item.crcDefined = b.crcDefined;
        item.crc = b.crc;
        item.lzmaProperties = b.lzmaProperties;
        offset += packSize;
        ++block;
    }
    if (block != streams.blocks.size()) return false;
    items_ = std::move(items);
    return true;
}

uint32_t SevenZipDirectory::crc32(const uint8_t* bytes, size_t size) {
    return lzma_crc32(bytes, size, 0);
}

namespace {

bool decodeLzma(const SevenZipItem& item, const uint8_t* packed, std::vector<uint8_t>& out,
                std::string* detail) {
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, item.lzmaProperties.data(),
                               item.lzmaProperties.size()) != LZMA_OK) {
        *detail = "bad LZMA properties";
        return false;
    }
    // No distance reaches back further than the entry itself. The declared size may lie
    // below the least one liblzma takes.
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    const uint64_t needed = std::min<uint64_t>(item.size, options->dict_size);
    options->dict_size = static_cast<uint32_t>(std::max<uint64_t>(needed, LZMA_DICT_SIZE_MIN));
    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_ret ret = lzma_raw_decoder(&stream, filters);
    std::free(filters[0].options);
    if (ret != LZMA_OK) {
        *detail = ret == LZMA_MEM_ERROR ? "no memory to unpack" : "cannot start unpacking";
        return false;
    }
    // Ends the decoder also when the buffer cannot grow.
    struct End {
        lzma_stream* stream;
        ~End() { lzma_end(stream); }
    } end{&stream};
    const auto size = static_cast<size_t>(item.size);
    out.resize(std::min(size, kFirstOutput));
    stream.next_in = packed;
    stream.avail_in = static_cast<size_t>(item.packSize);
    size_t filled = 0;
    // Every round unpacks or takes at least one byte, or is the last.
    for (;;) {
        if (filled == out.size()) {
            if (filled == size) break;
            out.resize(std::min(size, filled * 2));
        }
        stream.next_out = out.data() + filled;
        stream.avail_out = out.size() - filled;
        const size_t inBefore = stream.avail_in;
        ret = lzma_code(&stream, LZMA_RUN);
        const size_t produced = out.size() - filled - stream.avail_out;
        filled += produced;
        if (ret != LZMA_OK || (produced == 0 && stream.avail_in == inBefore)) break;
    }
    const bool whole = filled == size;
    if (!whole)
        *detail = ret == LZMA_OK || ret == LZMA_STREAM_END || ret == LZMA_BUF_ERROR
                      ? "packed data ends early"
                      : "packed data is damaged";
    return whole;
}

}  // namespace

bool SevenZipDirectory::unpack(const SevenZipItem& item, const uint8_t* packed,
                               std::vector<uint8_t>& out, std::string* detail) {
    out.clear();
    if (item.method == SevenZipMethod::copy && item.packSize != item.size) {
        *detail = "stored size does not match the declared size";
        return false;
    }
    bool ok = true;
    if (item.method == SevenZipMethod::copy) {
        out.assign(packed, packed + item.size);
    } else {
        ok = decodeLzma(item, packed, out, detail);
    }
    if (ok && item.crcDefined && crc32(out.data(), out.size()) != item.crc) {
        *detail = "CRC error";
        ok = false;
    }
    if (!ok) std::vector<uint8_t>().swap(out);
    return ok;
}

}  // namespace platform
