// The archive fixtures are packed at test time by tools/pack-data, the tool
// that makes game.dat, from files the tests write.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/ArchiveReader.h"
#include "support/ArchiveFixtures.h"
#include "support/ProgramScratch.h"

namespace fs = std::filesystem;
using platform::ArchiveReader;
using platform::ArchiveStatus;

namespace {

using Bytes = std::vector<uint8_t>;

using archivetest::noise;
using archivetest::text;
using scratch::quoted;
using scratch::readFile;
using scratch::writeFile;

// Gives each test its own folder with a small tree of source files. sources_ is both what gets
// written to disk and what extracted entries are compared with, so a new file there is covered by
// the tests that walk the entries.
class ArchiveReaderTest : public ::testing::Test {
protected:
    // The accented name is split into separate literals because a hex escape takes in every hex
    // digit that follows, and the a of "and" is one.
    void SetUp() override {
        // Two random numbers in the folder name keep tests that run at the same time out of each
        // other's files.
        std::random_device random;
        root_ = fs::temp_directory_path() /
                ("archive-reader-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(root_);
        // Folders in the list below become folder entries, which the reader leaves out.
        sources_ = {
            {"A.txt", text("z\n")},
            {"empty.bin", {}},
            {"img/a.png", noise(3000, 1)},
            {"img/sub/deep.txt", text("line one\r\nline two\r\n")},
            {"snd/music.mod", noise(200000, 2)},
            {"txt/lang.dat", text(std::string(5000, 'x') + "tail")},
            {"txt/\xC3\xB1"
             "and\xC3\xBA.dat",
             text("a name beyond ASCII")},
        };
        // Only root_ exists so far, so writeFile has to create data and the nested folders as
        // well.
        for (const auto& [name, bytes] : sources_) writeFile(data() / name, bytes);
    }

    void TearDown() override {
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Archives go beside this folder, directly in root_, so an archive is not among the files
    // being packed.
    fs::path data() const { return root_ / "data"; }

    // Runs tools/pack-data on the data folder; true when it succeeds.
    bool pack(const fs::path& out, const std::string& entries = "A.txt empty.bin img snd txt") {
        return scratch::packData(data(), out, entries);
    }

    // Packs with 7zz directly, for kinds of archive that pack-data never makes.
    bool packWith7zz(const fs::path& out, const std::string& switches) {
        // The cd makes the stored names relative, such as img/a.png, which is how sources_ spells
        // them. The switches are left unquoted so that the shell splits them into separate
        // arguments. 7zz adds to an archive that already exists, so out must be a new path.
        std::string command = "cd " + quoted(data()) + " && 7zz a -t7z " + switches +
                              " -bso0 -bsp0 " + quoted(out) + " A.txt empty.bin img snd txt";
        return std::system(command.c_str()) == 0;
    }

    // Packs afresh on every call and overwrites game.dat. It uses EXPECT_TRUE because the ASSERT
    // macros return without a value and cannot stand in a function that returns one; after a
    // failure the caller's own open reports the rest.
    fs::path packed() {
        fs::path out = root_ / "game.dat";
        EXPECT_TRUE(pack(out)) << "pack-data failed";
        return out;
    }

    // The expected bytes of a stored name, or null for a name we never wrote.
    const Bytes* source(const std::string& name) const {
        // The pointer leads into sources_, which does not change after SetUp, so it stays valid
        // for the whole test.
        auto found = sources_.find(name);
        return found == sources_.end() ? nullptr : &found->second;
    }

    fs::path root_;
    // Keyed by the stored name: relative to data(), with forward slashes.
    std::map<std::string, Bytes> sources_;
};

TEST_F(ArchiveReaderTest, ListsFileEntriesWithTheirSizesAndNoFolders) {
    ArchiveReader reader;
    ASSERT_EQ(reader.open(packed().string()), ArchiveStatus::Ok) << reader.lastError();
    std::map<std::string, uint64_t> listed;
    for (const auto& entry : reader.entries()) {
        // emplace reports false for a name that is already there. Without this check the map would
        // hide an entry listed twice.
        EXPECT_TRUE(listed.emplace(entry.name, entry.size).second)
            << "listed twice: " << entry.name;
    }
    std::map<std::string, uint64_t> expected;
    // Comparing whole maps catches a missing entry, an extra one and a wrong size alike: seven
    // files, from 0 bytes for empty.bin to 200000 for snd/music.mod.
    for (const auto& [name, bytes] : sources_) expected[name] = bytes.size();
    EXPECT_EQ(listed, expected) << "exactly the files, no folder entries (img, img/sub, snd, txt)";
}

TEST_F(ArchiveReaderTest, EveryEntryEqualsItsSourceInAnyOrder) {
    ArchiveReader reader;
    ASSERT_EQ(reader.open(packed().string()), ArchiveStatus::Ok) << reader.lastError();
    const size_t count = reader.entries().size();
    // Has to stop the test on a mismatch, since the mixed order below uses fixed indices up to 3.
    ASSERT_EQ(count, sources_.size());
    // Archive order runs one pass forward; reverse order starts again for
    // every entry; the mixed order repeats entries and jumps both ways.
    std::vector<std::vector<size_t>> orders(3);
    for (size_t i = 0; i < count; ++i) orders[0].push_back(i);
    for (size_t i = count; i > 0; --i) orders[1].push_back(i - 1);
    // With seven entries this is 2, 2, 0, 6, 1, 1, 6, 3. The same reader serves all three orders,
    // so each order also starts from wherever the one before it left the reader.
    orders[2] = {2, 2, 0, count - 1, 1, 1, count - 1, 3};
    for (size_t o = 0; o < orders.size(); ++o) {
        for (size_t index : orders[o]) {
            const auto& entry = reader.entries()[index];
            SCOPED_TRACE("order " + std::to_string(o) + ", entry " + entry.name);
            // Starting with old content shows that extract replaces the buffer and does not append
            // to it.
            Bytes out = text("stale bytes that must go");
            ASSERT_EQ(reader.extract(index, out), ArchiveStatus::Ok) << reader.lastError();
            const Bytes* expected = source(entry.name);
            ASSERT_NE(expected, nullptr);
            EXPECT_EQ(out, *expected);
            EXPECT_TRUE(reader.lastError().empty());
        }
    }
}

TEST_F(ArchiveReaderTest, EmptyEntryGivesNoBytes) {
    ArchiveReader reader;
    ASSERT_EQ(reader.open(packed().string()), ArchiveStatus::Ok) << reader.lastError();
    for (size_t i = 0; i < reader.entries().size(); ++i) {
        // Looked up by name, as the position of an entry in the archive is up to the packer.
        // Running off the end of the loop means the reader dropped the empty entry, which is a
        // failure.
        if (reader.entries()[i].name != "empty.bin") continue;
        EXPECT_EQ(reader.entries()[i].size, 0u);
        Bytes out = text("stale");
        ASSERT_EQ(reader.extract(i, out), ArchiveStatus::Ok) << reader.lastError();
        EXPECT_TRUE(out.empty());
        return;
    }
    FAIL() << "empty.bin is not listed";
}

TEST_F(ArchiveReaderTest, MissingEntriesAndFilesAreReported) {
    ArchiveReader reader;
    Bytes out = text("stale");
    // Even without an open archive extract has to clear the buffer, so a caller that ignores the
    // status cannot take old bytes for an entry.
    EXPECT_EQ(reader.extract(0, out), ArchiveStatus::NotOpen);
    EXPECT_TRUE(out.empty());

    EXPECT_EQ(reader.open((root_ / "no-such.dat").string()), ArchiveStatus::CannotOpen);
    EXPECT_NE(reader.lastError().find("no-such.dat"), std::string::npos) << reader.lastError();
    // The folder exists, so being present is not enough: a path that is not a readable file gives
    // the same status as a missing one.
    EXPECT_EQ(reader.open(data().string()), ArchiveStatus::CannotOpen) << "a folder";

    // The same reader is used again after two failed opens, which must not keep it from opening a
    // good archive.
    ASSERT_EQ(reader.open(packed().string()), ArchiveStatus::Ok) << reader.lastError();
    out = text("stale");
    // The entry count is the first index past the end. The refusal clears the buffer but leaves
    // the archive open, as the next extract shows.
    EXPECT_EQ(reader.extract(reader.entries().size(), out), ArchiveStatus::NoSuchEntry);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(reader.extract(0, out), ArchiveStatus::Ok) << "still open after a bad index";

    // Closing also empties the list, and extract then answers as it did before the first open.
    reader.close();
    EXPECT_FALSE(reader.isOpen());
    EXPECT_TRUE(reader.entries().empty());
    EXPECT_EQ(reader.extract(0, out), ArchiveStatus::NotOpen);
}

TEST_F(ArchiveReaderTest, EntryOverTheSizeLimitIsRefused) {
    // The limit sits between the sizes of the fixtures: img/a.png with 3000 bytes passes, while
    // txt/lang.dat with 5004 and snd/music.mod with 200000 are refused. It works per entry, so
    // open succeeds and the entries after a refused one can still be read.
    ArchiveReader reader(/*maxEntrySize=*/4000);
    ASSERT_EQ(reader.open(packed().string()), ArchiveStatus::Ok) << reader.lastError();
    for (size_t i = 0; i < reader.entries().size(); ++i) {
        const auto& entry = reader.entries()[i];
        SCOPED_TRACE(entry.name);
        Bytes out;
        ArchiveStatus status = reader.extract(i, out);
        if (entry.size > 4000) {
            EXPECT_EQ(status, ArchiveStatus::TooLarge);
            EXPECT_TRUE(out.empty());
        } else {
            EXPECT_EQ(status, ArchiveStatus::Ok) << reader.lastError();
            EXPECT_EQ(out, *source(entry.name));
        }
    }
}

TEST_F(ArchiveReaderTest, OpeningAnotherArchiveReplacesTheFirst) {
    fs::path first = packed();
    fs::path second = root_ / "second.dat";
    // Holds a single entry, so anything left over from the first archive would show in the count.
    ASSERT_TRUE(pack(second, "img/a.png"));
    ArchiveReader reader;
    ASSERT_EQ(reader.open(first.string()), ArchiveStatus::Ok) << reader.lastError();
    // There is no close in between: open itself has to let go of the first archive and its list.
    ASSERT_EQ(reader.open(second.string()), ArchiveStatus::Ok) << reader.lastError();
    ASSERT_EQ(reader.entries().size(), 1u);
    EXPECT_EQ(reader.entries()[0].name, "img/a.png");
    Bytes out;
    ASSERT_EQ(reader.extract(0, out), ArchiveStatus::Ok) << reader.lastError();
    EXPECT_EQ(out, *source("img/a.png"));

    // The second archive is still open here. A failed open must drop it too, or a caller could go
    // on reading the old entries under the new path.
    EXPECT_NE(reader.open((root_ / "no-such.dat").string()), ArchiveStatus::Ok);
    EXPECT_FALSE(reader.isOpen()) << "a failed open leaves no archive open";
    EXPECT_TRUE(reader.entries().empty());
}

TEST_F(ArchiveReaderTest, DamagedOrForeignFilesFailToOpen) {
    const Bytes good = readFile(packed());
    // Guards the offsets used below: the slices of up to 32 bytes and the flips counted back from
    // the end must stay inside the archive.
    ASSERT_GT(good.size(), 1000u);
    struct Case {
        const char* what;
        Bytes bytes;
        ArchiveStatus expected;
    };
    Bytes headerFlipped = good;
    // Changes ten bytes close to the end, where 7z keeps the headers that list the entries, and
    // leaves the packed data alone.
    for (size_t i = good.size() - 20; i < good.size() - 10; ++i) headerFlipped[i] ^= 0x5A;
    Bytes startHeaderFlipped = good;
    startHeaderFlipped[12] ^= 0x01;  // the offset of the headers, guarded by its CRC
    // The six signature bytes draw the line between the two statuses. A file that has them and
    // then breaks off is a damaged archive; one with only four of them, or with other content, is
    // not an archive of this kind.
    const std::vector<Case> cases = {
        {"truncated to half", Bytes(good.begin(), good.begin() + good.size() / 2),
         ArchiveStatus::Corrupt},
        {"truncated by one byte", Bytes(good.begin(), good.end() - 1), ArchiveStatus::Corrupt},
        {"only the start header", Bytes(good.begin(), good.begin() + 32), ArchiveStatus::Corrupt},
        {"only the signature", Bytes(good.begin(), good.begin() + 6), ArchiveStatus::Corrupt},
        {"shorter than the signature", Bytes(good.begin(), good.begin() + 4),
         ArchiveStatus::NotSevenZip},
        {"headers flipped", headerFlipped, ArchiveStatus::Corrupt},
        {"start header flipped", startHeaderFlipped, ArchiveStatus::Corrupt},
        {"empty file", {}, ArchiveStatus::NotSevenZip},
        {"text", text("just some text, no archive at all\n"), ArchiveStatus::NotSevenZip},
        {"gzip",
         {0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         ArchiveStatus::NotSevenZip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path path = root_ / "damaged.dat";
        writeFile(path, c.bytes);
        ArchiveReader reader;
        EXPECT_EQ(reader.open(path.string()), c.expected) << reader.lastError();
        // Whatever the damage, a failed open must leave no half-read list behind.
        EXPECT_FALSE(reader.isOpen());
        EXPECT_TRUE(reader.entries().empty());
        EXPECT_NE(reader.lastError().find("damaged.dat"), std::string::npos) << reader.lastError();
        // The leading bracket and space make the search strict: the bare file name has to follow
        // straight after the bracketed prefix, without its folder.
        const char* words = c.expected == ArchiveStatus::Corrupt
                                ? "] damaged.dat is incomplete or damaged ("
                                : "] damaged.dat is not a 7z archive (";
        EXPECT_NE(reader.lastError().find(words), std::string::npos) << reader.lastError();
        // This text must be absent: the reason in the message has to say something about the file.
        EXPECT_EQ(reader.lastError().find("unknown libarchive error"), std::string::npos)
            << reader.lastError();
    }
}

TEST_F(ArchiveReaderTest, ACutFileSaysHowMuchOfItIsThere) {
    // The bytes have to be in memory before the cut version is written, since that goes to the
    // same path, game.dat.
    const Bytes good = readFile(packed());
    fs::path path = root_ / "game.dat";
    writeFile(path, Bytes(good.begin(), good.begin() + good.size() / 2));
    ArchiveReader reader;
    EXPECT_EQ(reader.open(path.string()), ArchiveStatus::Corrupt);
    // The message gives both lengths, the bytes present and the full length. The full length can
    // still be known because the start header sits in the first 32 bytes and says where the
    // headers at the end lie. An archive of 1001 bytes would read as 500 of 1001, as the halving
    // rounds down.
    EXPECT_NE(reader.lastError().find("] game.dat is incomplete or damaged (the file ends after " +
                                      std::to_string(good.size() / 2) + " of the " +
                                      std::to_string(good.size()) + " bytes its header names)"),
              std::string::npos)
        << reader.lastError();
}

// Damage inside the packed data is found by the decoder or by the entry's
// CRC-32 when it is read; whatever is handed out is the true content. In a
// stored archive the CRC-32 is the only thing that can notice.
TEST_F(ArchiveReaderTest, DamagedDataIsAnErrorNeverWrongBytes) {
    fs::path stored = root_ / "stored.dat";
    // Copy stores the bytes without compression and -ms=off gives each file its own block, so no
    // decoder can stumble over the damage.
    ASSERT_TRUE(packWith7zz(stored, "-m0=Copy -ms=off"));
    for (const fs::path& archive : {packed(), stored}) {
        const Bytes good = readFile(archive);
        // In the stored archive the sources add up to 208045 bytes, of which snd/music.mod takes
        // 200000. A third, a half and two thirds of the way in therefore all fall inside that one
        // entry.
        for (size_t at : {good.size() / 3, good.size() / 2, good.size() * 2 / 3}) {
            SCOPED_TRACE(archive.filename().string() + ", bytes flipped at " + std::to_string(at));
            Bytes damaged = good;
            // XOR with 0xFF changes every bit, so each of the four bytes is sure to differ from
            // the original.
            for (size_t i = at; i < at + 4; ++i) damaged[i] ^= 0xFF;
            fs::path path = root_ / "damaged.dat";
            writeFile(path, damaged);
            ArchiveReader reader;
            ArchiveStatus opened = reader.open(path.string());
            // Refusing the archive at open is a valid outcome as well, provided the status is
            // Corrupt. Only an archive that opens has its entries checked.
            if (opened != ArchiveStatus::Ok) {
                EXPECT_EQ(opened, ArchiveStatus::Corrupt) << reader.lastError();
                continue;
            }
            int failures = 0;
            for (size_t i = 0; i < reader.entries().size(); ++i) {
                const auto& entry = reader.entries()[i];
                Bytes out;
                ArchiveStatus status = reader.extract(i, out);
                // An entry away from the damage may still succeed, and then has to match its
                // source in full.
                if (status == ArchiveStatus::Ok) {
                    EXPECT_EQ(out, *source(entry.name)) << entry.name << ": wrong bytes handed out";
                } else {
                    EXPECT_EQ(status, ArchiveStatus::Corrupt) << entry.name;
                    EXPECT_TRUE(out.empty());
                    // The entry name has to follow the bracket directly, so the message tells
                    // which entry is damaged and not only which archive.
                    EXPECT_NE(reader.lastError().find("damaged.dat is incomplete or damaged (" +
                                                      entry.name),
                              std::string::npos)
                        << reader.lastError();
                    ++failures;
                }
            }
            // Without this count, a reader that returned Ok for every entry would be judged by the
            // byte comparison alone; at least one entry has to be refused.
            EXPECT_GE(failures, 1) << "the damage went unnoticed";
        }
    }
}

// With -ms=on the files share one block, so reading a late entry means decoding the earlier ones.
// An error is accepted here as long as it comes with a message and an empty buffer; the layout
// test below is stricter and demands Ok for a solid archive too.
TEST_F(ArchiveReaderTest, SolidArchiveGivesRightBytesOrAnError) {
    fs::path out = root_ / "solid.dat";
    ASSERT_TRUE(packWith7zz(out, "-m0=LZMA -ms=on"));
    ArchiveReader reader;
    ASSERT_EQ(reader.open(out.string()), ArchiveStatus::Ok) << reader.lastError();
    ASSERT_EQ(reader.entries().size(), sources_.size());
    // Backwards, so each entry is reached through the ones before it in the block.
    for (size_t i = reader.entries().size(); i > 0; --i) {
        const auto& entry = reader.entries()[i - 1];
        SCOPED_TRACE(entry.name);
        Bytes bytes = text("stale");
        ArchiveStatus status = reader.extract(i - 1, bytes);
        if (status == ArchiveStatus::Ok) {
            EXPECT_EQ(bytes, *source(entry.name));
        } else {
            EXPECT_TRUE(bytes.empty());
            EXPECT_FALSE(reader.lastError().empty());
        }
    }
}

// Archives of other layouts than pack-data's are read by passes; pack-data's layouts, and
// a stored one with its list unpacked, from each entry's own block. Either way every
// entry comes out right in any order.
TEST_F(ArchiveReaderTest, EveryLayoutGivesEveryEntryInAnyOrder) {
    struct Case {
        const char* switches;  // empty: pack-data
        // What readsEntriesInPlace must answer: true when entries are read from their own blocks,
        // false when the reader runs passes over the archive.
        bool inPlace;
    };
    // Apart from pack-data's output, only the archive that is stored, not solid and has a plain
    // list (-mhc=off) counts as readable in place. The LZMA and LZMA2 ones, the one with a BCJ
    // filter before LZMA and the solid one are read by passes.
    const std::vector<Case> cases = {
        {"", true},
        {"-m0=Copy -ms=off -mhc=off", true},
        {"-m0=LZMA -ms=off", false},  // the list itself packed
        {"-m0=LZMA2 -ms=off -mhc=off", false},
        {"-m0=BCJ -m1=LZMA -ms=off -mhc=off", false},
        {"-m0=LZMA -ms=on -mhc=off", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.switches != '\0' ? c.switches : "pack-data");
        fs::path out = root_ / "layout.dat";
        // Every case uses the same path, and 7zz would add to the archive of the case before.
        // Removing a file that is not there is no error, so the first round passes as well.
        fs::remove(out);
        ASSERT_TRUE(*c.switches != '\0' ? packWith7zz(out, c.switches) : pack(out));
        ArchiveReader reader;
        ASSERT_EQ(reader.open(out.string()), ArchiveStatus::Ok) << reader.lastError();
        // Checks which way of reading was chosen. Without this a layout could fall back to passes
        // unnoticed, as the bytes would come out the same.
        EXPECT_EQ(reader.readsEntriesInPlace(), c.inPlace);
        const size_t count = reader.entries().size();
        ASSERT_EQ(count, sources_.size());
        std::vector<size_t> order;
        for (size_t i = count; i > 0; --i) order.push_back(i - 1);
        // With seven entries the whole order is 6 down to 0 and then 1, 6, 0, 0, 3: backwards
        // steps, a jump to the end, a return to the start, a repeat and the middle.
        order.insert(order.end(), {1, count - 1, 0, 0, count / 2});
        for (size_t index : order) {
            const auto& entry = reader.entries()[index];
            Bytes bytes = text("stale");
            ASSERT_EQ(reader.extract(index, bytes), ArchiveStatus::Ok)
                << entry.name << ": " << reader.lastError();
            EXPECT_EQ(bytes, *source(entry.name)) << entry.name;
        }
    }
}

// Pictures are compressed already: pack-data stores them as they are, and damage in them
// is found by the CRC-32 alone. The damaged entry is an error; the others still read.
TEST_F(ArchiveReaderTest, StoredPictureDamagedIsAnErrorAndTheRestStillReads) {
    const Bytes good = readFile(packed());
    const Bytes& picture = *source("img/a.png");
    // Finding the picture's 3000 bytes unchanged in the archive proves that it was stored as it
    // is, and gives the place to damage.
    auto at = std::search(good.begin(), good.end(), picture.begin(), picture.end());
    ASSERT_NE(at, good.end()) << "the picture is not stored as it is";
    Bytes damaged = good;
    // Flips a single bit 1500 bytes into the picture. Sizes and list stay right, so only the
    // checksum can tell.
    damaged[static_cast<size_t>(at - good.begin()) + picture.size() / 2] ^= 0x01;
    fs::path path = root_ / "damaged.dat";
    writeFile(path, damaged);
    ArchiveReader reader;
    // The damage lies in an entry's data and not in the list, so open has to succeed.
    ASSERT_EQ(reader.open(path.string()), ArchiveStatus::Ok) << reader.lastError();
    ASSERT_TRUE(reader.readsEntriesInPlace());
    // The second round shows that the error comes back on every read and that a failed extract
    // does not spoil the entries read after it.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = reader.entries().size(); i > 0; --i) {
            const auto& entry = reader.entries()[i - 1];
            SCOPED_TRACE(entry.name);
            Bytes out = text("stale");
            ArchiveStatus status = reader.extract(i - 1, out);
            if (entry.name != "img/a.png") {
                EXPECT_EQ(status, ArchiveStatus::Ok) << reader.lastError();
                EXPECT_EQ(out, *source(entry.name));
                continue;
            }
            EXPECT_EQ(status, ArchiveStatus::Corrupt);
            EXPECT_TRUE(out.empty());
            // Checks the whole reason, so the message must name the entry and the failed checksum.
            EXPECT_NE(reader.lastError().find(
                          "damaged.dat is incomplete or damaged (img/a.png: CRC error)"),
                      std::string::npos)
                << reader.lastError();
        }
    }
}

TEST_F(ArchiveReaderTest, PackingTwiceGivesTheSameBytes) {
    fs::path first = root_ / "first.dat";
    fs::path second = root_ / "second.dat";
    ASSERT_TRUE(pack(first));
    // New time stamps must not reach the archive.
    for (const auto& [name, bytes] : sources_) {
        // Has to happen between the two packings. Thirty hours move both the day and the time of
        // day, while the contents stay the same.
        fs::last_write_time(data() / name,
                            fs::last_write_time(data() / name) - std::chrono::hours(30));
    }
    ASSERT_TRUE(pack(second));
    // Compares the archives byte for byte, so file times or anything else that varies between runs
    // must stay out of them.
    EXPECT_EQ(readFile(first), readFile(second));
    // pack-data replaces its output; 7zz itself would add to it.
    ASSERT_TRUE(pack(second, "A.txt"));
    // second.dat held seven entries before it was packed again with A.txt alone. A count of 1
    // shows that the old archive was replaced and not added to.
    ArchiveReader reader;
    ASSERT_EQ(reader.open(second.string()), ArchiveStatus::Ok) << reader.lastError();
    EXPECT_EQ(reader.entries().size(), 1u);
}

}  // namespace
