/*
 * Packs known files into a real 7z archive and reads them back through D7zipInputStream, comparing
 * every byte. The open archive is static state of the class: openArchive replaces it, while open
 * and entrySize look names up in it. A stream, once opened, is independent of that state. The
 * tests cover name lookup, damaged and missing archives, solid blocks and the stream's own
 * operations. Two kinds of failure are kept apart throughout: entrySize gives -1 for an unknown
 * name but throws when no archive is open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvt/io/D7zipInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "support/ArchiveFixtures.h"
#include "support/ProgramScratch.h"
#include "support/StreamFakes.h"

using namespace kvt::io;
using namespace kvt::lang;
using archivetest::noise;
using archivetest::text;
using scratch::ProgramScratch;
using streamtest::Bytes;
using streamtest::thrownCode;

namespace {

// The whole rest of the stream, read through readArray in small pieces.
Bytes drain(D7zipInputStream& stream) {
    // Seven bytes divide neither large entry evenly: 3000 bytes end with a piece of 4 and 120000
    // with a piece of 6, so short last reads are exercised. readArray gives 0 at the end, which
    // stops the loop, and the limit on the rounds keeps a faulty stream from hanging the test.
    Bytes bytes;
    DbyteArrayPtr piece = dnew<DbyteArray>(7);
    // An entry is far shorter than this many pieces.
    for (int round = 0; round < 1000000; ++round) {
        int32_t n = stream.readArray(piece, 0, piece->length());
        if (n <= 0) break;
        bytes.insert(bytes.end(), piece->data(), piece->data() + n);
    }
    return bytes;
}

// The index's own hash, to show that a fixture pair really collides.
int32_t nameHash(const std::string& name) {
    // Unsigned arithmetic wraps without undefined behaviour. Each byte is widened with its sign,
    // so 0xC3 counts as -61. For the colliding pair, "Aa" gives 31*65+97 = 2112 and "BB" gives
    // 31*66+66 = 2112, and the text around them is equal.
    uint32_t h = 0;
    for (char c : name) h = 31u * h + static_cast<uint32_t>(static_cast<int8_t>(c));
    return static_cast<int32_t>(h);
}

// Every test gets a new folder with the source files and a game.dat packed from them.
class D7zipInputStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order and sizes matter to the tests: the normalising test takes img/a.png as element
        // 0, and the damage test relies on the music being by far the largest entry.
        sources_ = {
            {"img/a.png", noise(3000, 1)},
            // "Aa" and "BB" have the same hash, and so have these two names.
            {"img/Aa.png", text("the bytes of Aa")},
            {"img/BB.png", text("the bytes of BB, which differ")},
            {"img/1.png", text("one")},
            {"img/\xC3\xB1.png", text("a name beyond ASCII")},
            {"empty.bin", {}},
            {"snd/music.mod", noise(120000, 2)},
        };
        for (const auto& [name, bytes] : sources_) {
            scratch::writeFile(folder_.path() / "data" / name, bytes);
        }
        ASSERT_TRUE(scratch::packData(folder_.path() / "data", folder_.path() / "game.dat",
                                      "img empty.bin snd"));
    }

    // The archive would otherwise stay open for the next test. Closing is allowed when none is
    // open, so tests that closed it themselves need no special care.
    void TearDown() override { D7zipInputStream::closeArchive(); }

    DStringPtr archiveName(const char* file = "game.dat") const {
        return dnew<DString>(std::u16string_view(folder_.name(file)));
    }

    void openFixture() { D7zipInputStream::openArchive(archiveName(), u""); }

    // The temporary pointer from open lives until the full expression ends, so the stream stays
    // valid while drain reads it.
    Bytes entryBytes(const char16_t* name) { return drain(*D7zipInputStream::open(name)); }

    ProgramScratch folder_;
    std::vector<std::pair<std::string, Bytes>> sources_;
};

// Size, available count and content must agree for each entry, including the empty one and the one
// with a non-ASCII name.
TEST_F(D7zipInputStreamTest, EveryEntryGivesExactlyItsBytes) {
    openFixture();
    for (const auto& [name, bytes] : sources_) {
        SCOPED_TRACE(name);
        DStringPtr entry = DString::fromUtf8(name);
        EXPECT_EQ(D7zipInputStream::entrySize(entry), static_cast<int32_t>(bytes.size()));
        D7zipInputStreamPtr stream = D7zipInputStream::open(entry);
        EXPECT_EQ(stream->available(), static_cast<int32_t>(bytes.size()));
        EXPECT_EQ(drain(*stream), bytes);
        EXPECT_EQ(stream->available(), 0);
    }
}

// Backslashes become slashes, one leading slash is dropped and the name is cut at its first zero.
// Nothing else is forgiven.
TEST_F(D7zipInputStreamTest, NamesAreNormalisedBeforeTheLookup) {
    openFixture();
    const Bytes& a = sources_[0].second;
    struct Case {
        std::u16string name;
        bool found;
    };
    // The explicit count of 14 keeps the zero and the "junk" behind it in the string. Without it
    // the constructor would stop at the zero and the row would only repeat the first.
    const std::vector<Case> cases = {
        {u"img/a.png", true},
        {u"/img/a.png", true},
        {u"\\img\\a.png", true},
        {u"\\img/a.png", true},
        {std::u16string(u"img/a.png\0junk", 14), true},  // the name ends at its first 0
        {u"IMG/a.png", false},                           // case counts
        {u"img/A.png", false},
        {u"//img/a.png", false},  // only one leading slash goes
        {u"img/a.pn", false},
        {u"img", false},  // folders are no entries
        {u"", false},
        {u"img/\u00F1.png", true},   // UTF-8 in the archive
        {u"img/\u0131.png", false},  // not "img/1.png" by its low 8 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DString(c.name).toUtf8());
        DStringPtr name = dnew<DString>(std::u16string_view(c.name));
        if (c.found) {
            EXPECT_GE(D7zipInputStream::entrySize(name), 0);
            EXPECT_NO_THROW(D7zipInputStream::open(name));
        } else {
            // A name that is not found is an ordinary answer for entrySize but an IOException for
            // open.
            EXPECT_EQ(D7zipInputStream::entrySize(name), -1);
            EXPECT_EQ(thrownCode([&] { D7zipInputStream::open(name); }),
                      ExceptionCode::IOException);
        }
    }
    // Finding an entry is not enough: the altered spellings must also lead to the right bytes.
    EXPECT_EQ(entryBytes(u"\\img\\a.png"), a);
    EXPECT_EQ(entryBytes(u"/img/a.png"), a);
}

// A lookup that trusted the hash alone would return one entry for both names. The texts differ in
// length, 15 and 29 bytes, so a mix-up would also show in the sizes.
TEST_F(D7zipInputStreamTest, NamesWithTheSameHashGiveEachItsOwnBytes) {
    ASSERT_EQ(nameHash("img/Aa.png"), nameHash("img/BB.png")) << "the fixture must collide";
    openFixture();
    EXPECT_EQ(entryBytes(u"img/Aa.png"), text("the bytes of Aa"));
    EXPECT_EQ(entryBytes(u"img/BB.png"), text("the bytes of BB, which differ"));
    EXPECT_EQ(D7zipInputStream::entrySize(u"img/BB.png"), 29);
    EXPECT_EQ(D7zipInputStream::entrySize(u"img/Aa.png"), 15);
}

TEST_F(D7zipInputStreamTest, EmptyEntryIsAtItsEndAtOnce) {
    openFixture();
    D7zipInputStreamPtr stream = D7zipInputStream::open(u"empty.bin");
    EXPECT_EQ(D7zipInputStream::entrySize(u"empty.bin"), 0);
    EXPECT_EQ(stream->available(), 0);
    // The two ways of reading mark the end differently: read gives -1, while readArray gives 0.
    EXPECT_EQ(stream->read(), -1);
    EXPECT_EQ(stream->readArray(dnew<DbyteArray>(4), 0, 4), 0);
    EXPECT_EQ(stream->skip(10), 0);
}

TEST_F(D7zipInputStreamTest, MissingEntriesAndMissingArchives) {
    EXPECT_EQ(thrownCode([] { D7zipInputStream::open(u"img/a.png"); }), ExceptionCode::IOException)
        << "no archive open";
    EXPECT_EQ(thrownCode([] { D7zipInputStream::entrySize(u"img/a.png"); }),
              ExceptionCode::IOException);

    openFixture();
    // With an archive open the same question has an answer, -1, where a moment ago it threw.
    EXPECT_EQ(D7zipInputStream::entrySize(u"img/missing.png"), -1);
    EXPECT_EQ(thrownCode([] { D7zipInputStream::open(u"img/missing.png"); }),
              ExceptionCode::IOException);
    EXPECT_EQ(thrownCode([] { D7zipInputStream::open(nullptr); }),
              ExceptionCode::NullPointerException);
    EXPECT_EQ(thrownCode([] { D7zipInputStream::entrySize(nullptr); }),
              ExceptionCode::NullPointerException);
    EXPECT_EQ(thrownCode([] { D7zipInputStream::openArchive(nullptr, nullptr); }),
              ExceptionCode::NullPointerException);

    struct Case {
        DStringPtr name;
        const char* what;
    };
    scratch::writeFile(folder_.path() / "text.dat", text("no archive at all"));
    const std::vector<Case> failing = {
        {archiveName("missing.dat"), "missing file"},
        {archiveName("text.dat"), "not an archive"},
        {archiveName("data"), "a folder"},
        {archiveName("../game.dat"), "a name leading out of the program's folder"},
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.what);
        // Opened again in each round so that there is an archive to lose. The failing openArchive
        // must close it, which the entrySize check then shows by throwing instead of giving a
        // size.
        openFixture();
        EXPECT_EQ(thrownCode([&] { D7zipInputStream::openArchive(c.name, u""); }),
                  ExceptionCode::IOException);
        EXPECT_EQ(thrownCode([] { D7zipInputStream::entrySize(u"img/a.png"); }),
                  ExceptionCode::IOException)
            << "a failed open leaves no archive open";
    }
}

// The second archive holds only img/1.png, so a size of -1 for img/Aa.png shows that the first
// index is gone.
TEST_F(D7zipInputStreamTest, SecondArchiveClosesTheFirst) {
    ASSERT_TRUE(
        scratch::packData(folder_.path() / "data", folder_.path() / "other.dat", "img/1.png"));
    openFixture();
    // Opened before the switch and read only after both archives are closed, so the stream must
    // hold its bytes itself.
    D7zipInputStreamPtr kept = D7zipInputStream::open(u"img/Aa.png");
    D7zipInputStream::openArchive(archiveName("other.dat"), u"");
    EXPECT_EQ(D7zipInputStream::entrySize(u"img/Aa.png"), -1);
    EXPECT_EQ(entryBytes(u"img/1.png"), text("one"));
    D7zipInputStream::closeArchive();
    // Closing a second time must do nothing.
    D7zipInputStream::closeArchive();
    EXPECT_EQ(thrownCode([] { D7zipInputStream::open(u"img/1.png"); }), ExceptionCode::IOException);
    EXPECT_EQ(drain(*kept), text("the bytes of Aa")) << "an entry stream outlives its archive";
}

TEST_F(D7zipInputStreamTest, DamagedEntryIsAnErrorAndTheOthersStillOpen) {
    Bytes archive = scratch::readFile(folder_.path() / "game.dat");
    // The middle of the archive lies in the packed data of the largest entry.
    for (size_t i = archive.size() / 2; i < archive.size() / 2 + 4; ++i) archive[i] ^= 0xFF;
    scratch::writeFile(folder_.path() / "damaged.dat", archive);
    // The archive still opens, because the damage lies in packed data and not in the index. It
    // comes to light when the entry itself is opened.
    D7zipInputStream::openArchive(archiveName("damaged.dat"), u"");
    EXPECT_EQ(thrownCode([] { D7zipInputStream::open(u"snd/music.mod"); }),
              ExceptionCode::IOException);
    // Reading another entry afterwards also shows that the failed open left the archive usable.
    EXPECT_EQ(entryBytes(u"img/Aa.png"), text("the bytes of Aa"));
}

// In a solid block several files share one packed stream, so an entry is a slice of the unpacked
// data. A wrong offset or length would bring in bytes of its neighbours.
TEST_F(D7zipInputStreamTest, EntryOfASolidBlockGivesOnlyItsOwnBytes) {
    // The command changes into the data folder first, so the stored names start at "img/" and
    // match the lookups below.
    std::string command = "cd " + scratch::quoted(folder_.path() / "data") +
                          " && 7zz a -t7z -m0=LZMA -ms=on -bso0 -bsp0 " +
                          scratch::quoted(folder_.path() / "solid.dat") + " img empty.bin snd";
    ASSERT_EQ(std::system(command.c_str()), 0);
    D7zipInputStream::openArchive(archiveName("solid.dat"), u"");
    EXPECT_EQ(entryBytes(u"img/BB.png"), text("the bytes of BB, which differ"));
    EXPECT_EQ(entryBytes(u"img/1.png"), text("one"));
}

// Follows the position through 15 bytes: read takes 1, skip takes 3, readBuffer takes the 4 of
// "byte", and 7 are left. A negative skip gives 0 and does not move back.
TEST_F(D7zipInputStreamTest, StreamReadsSkipsResetsAndCloses) {
    openFixture();
    const Bytes expected = text("the bytes of Aa");
    D7zipInputStreamPtr stream = D7zipInputStream::open(u"img/Aa.png");
    EXPECT_EQ(stream->read(), 't');
    EXPECT_EQ(stream->skip(3), 3);
    EXPECT_EQ(stream->skip(-2), 0);
    int8_t buffer[4] = {};
    EXPECT_EQ(stream->readBuffer(buffer, 4), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "byte");
    DbyteArrayPtr array = dnew<DbyteArray>(20);
    // Offset 5 plus 15 bytes exactly fills the array of 20. Only 7 bytes remain, so the call
    // returns a short count and does not fail.
    EXPECT_EQ(stream->readArray(array, 5, 15), 7) << "what is left, at the offset";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(array->data()) + 5, 7), "s of Aa");
    EXPECT_EQ(stream->readArray(array, 0, 20), 0);
    EXPECT_EQ(stream->readBuffer(buffer, 4), 0);
    EXPECT_EQ(stream->read(), -1);

    stream->reset();
    EXPECT_EQ(stream->available(), static_cast<int32_t>(expected.size()));
    // A skip past the end stops there and reports the distance really covered, 15.
    EXPECT_EQ(stream->skip(1000), static_cast<int64_t>(expected.size()));

    // The stream is at its end here, so the arguments must be checked before the question of what
    // is left. Offset 15 plus 6 is 21, one more than the array holds.
    EXPECT_EQ(thrownCode([&] { stream->readArray(array, 15, 6); }),
              ExceptionCode::IndexOutOfBoundsException);
    EXPECT_EQ(thrownCode([&] { stream->readArray(array, -1, 1); }),
              ExceptionCode::IndexOutOfBoundsException);
    EXPECT_EQ(thrownCode([&] { stream->readArray(nullptr, 0, 1); }),
              ExceptionCode::NullPointerException);
    EXPECT_EQ(thrownCode([&] { stream->readBuffer(nullptr, 1); }),
              ExceptionCode::NullPointerException);
    EXPECT_EQ(thrownCode([&] { stream->readBuffer(buffer, -1); }),
              ExceptionCode::IndexOutOfBoundsException);

    // Going back to the start first makes 15 bytes available again, so the 0 after finalize can
    // only come from closing.
    stream->reset();
    stream->finalize();
    EXPECT_EQ(stream->available(), 0) << "finalize closes";
    EXPECT_EQ(stream->read(), -1);
    stream->reset();
    EXPECT_EQ(stream->read(), -1) << "nothing is left to reset to after close";
}

}  // namespace
