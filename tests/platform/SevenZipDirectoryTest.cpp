// The list of a small archive packed by tools/pack-data, read by the directory; then the
// same list cut short and spoiled, which must never be read past its end (ASan) nor give
// blocks outside the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/SevenZipDirectory.h"
#include "support/ArchiveFixtures.h"
#include "support/ProgramScratch.h"

namespace fs = std::filesystem;
using platform::SevenZipDirectory;
using platform::SevenZipItem;
using platform::SevenZipMethod;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the value from the highest byte down, so bytes 34 12 (hex) read with count 2 give 0x1234.
// Nothing is checked here: at + count must not pass the end of bytes, and count may be at most 8.
uint64_t littleEndian(const Bytes& bytes, size_t at, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return value;
}

// Packs three small sources afresh for each test and keeps the whole archive in file_ and its list
// alone in list_. The sources cover three kinds of entry: a long run of one letter that is worth
// compressing, an empty file that has no block, and noise that is stored as it is. The tests work
// on copies of both buffers.
class SevenZipDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // The random suffix keeps test processes running at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("seven-zip-directory-" + std::to_string(random()));
        sources_ = {
            {"a.txt", archivetest::text(std::string(3000, 'a') + "end")},
            {"empty.bin", {}},
            {"img/b.png", archivetest::noise(2000, 3)},
        };
        for (const auto& [name, bytes] : sources_) scratch::writeFile(root_ / "data" / name, bytes);
        // A failed ASSERT here skips the test body, but TearDown still runs and removes the
        // folder.
        ASSERT_TRUE(scratch::packData(root_ / "data", root_ / "game.dat", "a.txt empty.bin img"));
        file_ = scratch::readFile(root_ / "game.dat");
        // The size is checked first because the next two reads take bytes 12 to 27 of the file
        // without a check of their own.
        ASSERT_GT(file_.size(), SevenZipDirectory::kStartHeaderSize);
        const uint64_t offset = littleEndian(file_, 12, 8);
        const uint64_t size = littleEndian(file_, 20, 8);
        // The offset counts from the end of the start header, and the list must end exactly where
        // the file does. This also proves that the range copied below lies within file_.
        ASSERT_EQ(SevenZipDirectory::kStartHeaderSize + offset + size, file_.size());
        const auto begin = file_.begin() + static_cast<std::ptrdiff_t>(32 + offset);
        list_.assign(begin, begin + static_cast<std::ptrdiff_t>(size));
    }

    void TearDown() override {
        // The overload with an error code does not throw, so a failed cleanup can't fail the test.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Gives the real file size and an item limit of 100, far above the three entries, so that the
    // list alone decides the result.
    bool parse(const Bytes& list, SevenZipDirectory* directory) const {
        return directory->parse(list.data(), list.size(), file_.size(), 100);
    }

    fs::path root_;
    std::map<std::string, Bytes> sources_;
    Bytes file_;
    Bytes list_;
};

TEST_F(SevenZipDirectoryTest, FindsEveryEntryAndUnpacksItFromItsBlock) {
    SevenZipDirectory directory;
    ASSERT_TRUE(parse(list_, &directory));
    ASSERT_EQ(directory.items().size(), sources_.size());
    for (const SevenZipItem& item : directory.items()) {
        SCOPED_TRACE(item.name);
        ASSERT_EQ(sources_.count(item.name), 1u);
        // The packed names are the keys of sources_, with a forward slash for the folder, as in
        // img/b.png.
        const Bytes& expected = sources_.at(item.name);
        EXPECT_EQ(item.hasData, !expected.empty());
        if (!item.hasData) continue;
        EXPECT_EQ(item.method,
                  item.name == "img/b.png" ? SevenZipMethod::copy : SevenZipMethod::lzma);
        EXPECT_TRUE(item.crcDefined);
        // Must hold before the pointer into file_ is formed, since unpack gets only the start of
        // the block and takes its length from the item.
        ASSERT_LE(item.packOffset + item.packSize, file_.size());
        // Old contents show that unpack replaces what is in out and doesn't append to it.
        Bytes out = archivetest::text("stale");
        std::string detail;
        ASSERT_TRUE(SevenZipDirectory::unpack(item, file_.data() + item.packOffset, out, &detail))
            << detail;
        EXPECT_EQ(out, expected);
    }
}

TEST_F(SevenZipDirectoryTest, DamagedBlocksAreRefusedWithAReason) {
    SevenZipDirectory directory;
    ASSERT_TRUE(parse(list_, &directory));
    for (const SevenZipItem& item : directory.items()) {
        if (!item.hasData) continue;
        SCOPED_TRACE(item.name);
        struct Case {
            const char* what;
            size_t flipAt;
            uint64_t packSize;
        };
        // In the last case flipAt equals the length of the block, so no byte is flipped and only
        // the declared size is halved. For the stored entry a flipped byte leaves the length
        // right, so only the CRC can give it away.
        const std::vector<Case> cases = {
            {"a byte flipped in the middle", item.packSize / 2, item.packSize},
            {"the first byte flipped", 0, item.packSize},
            {"the data cut short", item.packSize, item.packSize / 2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // A new copy for each case keeps the flips from adding up and leaves file_ intact for
            // the next entry.
            Bytes packed(
                file_.begin() + static_cast<std::ptrdiff_t>(item.packOffset),
                file_.begin() + static_cast<std::ptrdiff_t>(item.packOffset + item.packSize));
            if (c.flipAt < packed.size()) packed[c.flipAt] ^= 0x40;
            SevenZipItem changed = item;
            changed.packSize = c.packSize;
            Bytes out = archivetest::text("stale");
            std::string detail;
            EXPECT_FALSE(SevenZipDirectory::unpack(changed, packed.data(), out, &detail));
            EXPECT_TRUE(out.empty());
            EXPECT_FALSE(detail.empty());
        }
        // A size far past what the data unpacks to.
        SevenZipItem oversized = item;
        // That is 209,715,200 bytes, against 3003 and 2000 in the two entries with data. The
        // packed bytes are intact here, so the declared size alone must lead to the refusal.
        oversized.size = uint64_t{200} << 20;
        Bytes out = archivetest::text("stale");
        std::string detail;
        EXPECT_FALSE(
            SevenZipDirectory::unpack(oversized, file_.data() + item.packOffset, out, &detail));
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(detail.empty());
    }
}

// LZMA properties as the list gives them: a first byte past the largest lc/lp/pb is
// refused; a dictionary below liblzma's least or far past the entry is no fault of the data.
TEST_F(SevenZipDirectoryTest, LzmaPropertiesOutOfRange) {
    SevenZipDirectory directory;
    ASSERT_TRUE(parse(list_, &directory));
    // Looked up by name, so the test doesn't depend on the order of the entries.
    const auto found = std::find_if(directory.items().begin(), directory.items().end(),
                                    [](const SevenZipItem& i) { return i.name == "a.txt"; });
    ASSERT_NE(found, directory.items().end());
    const SevenZipItem& item = *found;
    ASSERT_EQ(item.method, SevenZipMethod::lzma);
    struct Case {
        const char* what;
        std::array<uint8_t, 5> properties;
        bool unpacks;
    };
    // The first byte holds (pb * 5 + lp) * 9 + lc, at most (4 * 5 + 4) * 9 + 8 = 224, so 225 is
    // the first bad value. The other four are the dictionary size, low byte first: FF 0F 00 00 is
    // 4095, one below 4 KiB. The last three cases keep the entry's own first byte, so only the
    // dictionary differs.
    const std::vector<Case> cases = {
        {"lc/lp/pb past the largest", {225, 0, 0, 1, 0}, false},
        {"no dictionary", {item.lzmaProperties[0], 0, 0, 0, 0}, true},
        {"a dictionary under 4 KiB", {item.lzmaProperties[0], 0xFF, 0x0F, 0, 0}, true},
        {"the largest dictionary", {item.lzmaProperties[0], 0xFF, 0xFF, 0xFF, 0xFF}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SevenZipItem changed = item;
        changed.lzmaProperties = c.properties;
        Bytes out = archivetest::text("stale");
        std::string detail;
        EXPECT_EQ(SevenZipDirectory::unpack(changed, file_.data() + item.packOffset, out, &detail),
                  c.unpacks)
            << detail;
        // A refusal must also clear the old contents of out.
        EXPECT_EQ(out, c.unpacks ? sources_.at("a.txt") : Bytes());
        if (!c.unpacks) {
            EXPECT_EQ(detail, "bad LZMA properties");
        }
    }
}

// A list of one stored entry of "hello", as pack-data lays it out, with the names property
// and the records of CRCs given.
Bytes storedList(const Bytes& names, int crcRecords) {
    Bytes list = {0x01, 0x04, 0x06, 0x00, 0x01, 0x09, 0x05, 0x00,  // one block of 5 bytes
                  0x07, 0x0B, 0x01, 0x00, 0x01, 0x01, 0x00,        // stored
                  0x0C, 0x05, 0x00, 0x08};
    // Taken from the same function the directory offers, so the record matches the five bytes of
    // the block.
    const uint32_t crc = SevenZipDirectory::crc32(archivetest::text("hello").data(), 5);
    // Two records add 6 + 2 bytes: the first carries the four CRC bytes, low byte first, the
    // second only its two leading bytes.
    for (int i = 0; i < crcRecords; ++i) {
        list.insert(list.end(), {0x0A, 0x01});
        // A record after the first finds every CRC known already.
        for (int shift = 0; i == 0 && shift < 32; shift += 8) {
            list.push_back(static_cast<uint8_t>(crc >> shift));
        }
    }
    // The size byte counts the names and the one zero byte before them: 5 for the four bytes of a
    // plain "A". It is a single byte, and the format gives values from 0x80 on a longer form, so
    // names may hold at most 126 bytes.
    list.insert(list.end(),
                {0x00, 0x00, 0x05, 0x01, 0x11, static_cast<uint8_t>(names.size() + 1), 0x00});
    list.insert(list.end(), names.begin(), names.end());
    list.insert(list.end(), {0x00, 0x00});
    return list;
}

TEST(SevenZipHandBuiltListTest, NamesAndCrcRecords) {
    struct Case {
        const char* what;
        Bytes names;  // UTF-16LE
        int crcRecords;
        const char* name;  // null: refused
    };
    // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, the four UTF-8 bytes
    // expected.
    const std::vector<Case> cases = {
        {"a plain name", {'A', 0, 0, 0}, 1, "A"},
        {"a surrogate pair", {0x3D, 0xD8, 0x00, 0xDE, 0, 0}, 1, "\xF0\x9F\x98\x80"},
        {"an odd length", {'A', 0, 'B'}, 1, nullptr},
        {"no terminator", {'A', 0, 'B', 0}, 1, nullptr},
        {"a high surrogate alone", {0x00, 0xD8, 'A', 0, 0, 0}, 1, nullptr},
        {"a low surrogate alone", {0x00, 0xDC, 0, 0}, 1, nullptr},
        {"a second record of CRCs", {'A', 0, 0, 0}, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes list = storedList(c.names, c.crcRecords);
        SevenZipDirectory directory;
        // The block ends at 32 + 5 = 37, inside the given file size of 64, so neither that nor the
        // limit of 10 items can cause a refusal.
        ASSERT_EQ(directory.parse(list.data(), list.size(), 64, 10), c.name != nullptr);
        if (c.name == nullptr) {
            EXPECT_TRUE(directory.items().empty());
            continue;
        }
        // Stops the test before items()[0] is read from an empty list.
        ASSERT_EQ(directory.items().size(), 1u);
        const SevenZipItem& item = directory.items()[0];
        EXPECT_EQ(item.name, c.name);
        EXPECT_TRUE(item.hasData);
        EXPECT_EQ(item.packOffset, SevenZipDirectory::kStartHeaderSize);
        EXPECT_EQ(item.size, 5u);
        EXPECT_TRUE(item.crcDefined);
        EXPECT_EQ(item.crc, SevenZipDirectory::crc32(archivetest::text("hello").data(), 5));
    }
}

TEST_F(SevenZipDirectoryTest, ACutListIsRefused) {
    // Tries each length from zero to one byte short. Every cut is copied to a vector of its own,
    // so that ASan sees a read just past its end, which it would miss inside list_.
    for (size_t size = 0; size < list_.size(); ++size) {
        SevenZipDirectory directory;
        const Bytes cut(list_.begin(), list_.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(parse(cut, &directory)) << "cut to " << size << " bytes";
        EXPECT_TRUE(directory.items().empty());
    }
}

TEST_F(SevenZipDirectoryTest, ASpoiledListGivesNoBlockOutsideTheFile) {
    // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        Bytes spoiled = list_;
        // One, two or three writes in turn. A write may hit the same place twice or put back the
        // old value, so fewer bytes may really change.
        const int flips = 1 + round % 3;
        for (int i = 0; i < flips; ++i) {
            spoiled[random() % spoiled.size()] = static_cast<uint8_t>(random());
        }
        SevenZipDirectory directory;
        // Refusing a spoiled list is a good result; only the lists that are accepted have blocks
        // to check.
        if (!parse(spoiled, &directory)) continue;
        for (const SevenZipItem& item : directory.items()) {
            if (!item.hasData) continue;
            EXPECT_LE(item.packOffset, file_.size());
            // Subtracting avoids the sum of offset and size, which could wrap around for huge
            // spoiled values and seem to fit.
            EXPECT_LE(item.packSize, file_.size() - item.packOffset);
        }
    }
    SevenZipDirectory limited;
    // The list is intact, so only the arguments can fail it: three entries against a limit of 2,
    // then a stored block of 2000 bytes against a file of 64.
    EXPECT_FALSE(limited.parse(list_.data(), list_.size(), file_.size(), 2)) << "over maxItems";
    EXPECT_FALSE(limited.parse(list_.data(), list_.size(), 64, 100)) << "blocks past the end";
}

}  // namespace
