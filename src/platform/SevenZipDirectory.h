#pragma once
// Where each item's data lies in a 7z archive, read from the archive's own list
// of entries, so that any entry can be unpacked without a pass over the ones
// before it.
//
// Only the layout the game's packer writes is understood: the list stored
// unpacked, every item with data in a block of its own (non-solid), each block
// one Copy or LZMA coder. parse refuses anything else (compressed list, solid
// blocks, other coders, filters, external data); that says nothing about whether
// the archive is sound, only that another reader must read it.
//
// Not thread-safe; a directory holds no file, only numbers from it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class SevenZipMethod { copy, lzma };

struct SevenZipItem {
    std::string name;      // UTF-8, as stored
    bool hasData = false;  // false: an empty file or a folder, no block
    SevenZipMethod method = SevenZipMethod::copy;
    uint64_t packOffset = 0;  // from the start of the file
    uint64_t packSize = 0;    // bytes of the block in the file
    uint64_t size = 0;        // unpacked bytes
    bool crcDefined = false;
    uint32_t crc = 0;  // CRC-32 of the unpacked bytes, when defined
    std::array<uint8_t, 5> lzmaProperties{};
};

class SevenZipDirectory {
public:
    // The start header's size: blocks are placed from its end.
    static constexpr uint64_t kStartHeaderSize = 32;

    // Reads the list of entries (the "next header" bytes, whose CRC the caller has
    // checked) of a file of fileSize bytes. True with items filled in the list's
    // order; false when the layout is not the one above or the numbers do not fit
    // the file, with items empty. At most maxItems items are accepted.
    bool parse(const uint8_t* bytes, size_t size, uint64_t fileSize, size_t maxItems);

    const std::vector<SevenZipItem>& items() const { return items_; }
    void clear() { items_.clear(); }

    // Unpacks an item's block (packed: its packSize bytes) into out, which it
    // replaces, and checks the size and the CRC-32. False with out empty and a
    // short reason in *detail when the data is damaged. The output grows with
    // what the data unpacks to, not with the declared size; std::bad_alloc is
    // passed on.
    static bool unpack(const SevenZipItem& item, const uint8_t* packed, std::vector<uint8_t>& out,
                       std::string* detail);

    // The CRC-32 used throughout the format.
    static uint32_t crc32(const uint8_t* bytes, size_t size);

private:
    std::vector<SevenZipItem> items_;
};

}  // namespace platform
