/*
 * Checks the stream that reads files below the program's own folder: which names it accepts, how
 * reads and skips behave at the edges of the file, and what a closed stream does. The fixture
 * writes a five-byte file into a scratch folder before each test, and name builds the spelling
 * under which open finds it. Unlike the byte array stream, read throws EOFException at the end,
 * although bulk reads still give 0. Errors mostly come out as IOException, with exceptions for
 * null names and bad readBuffer arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvt/io/DFileInputStream.h"
#include "kvt/io/DFileOutputStream.h"
#include "kvt/io/ModuleDirectory.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "support/ProgramScratch.h"
#include "support/StreamFakes.h"

using namespace kvt::io;
using namespace kvt::lang;
using scratch::ProgramScratch;
using streamtest::Bytes;
using streamtest::thrownCode;

namespace {

class DFileInputStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The 0x00 and 0xFF in the middle show that neither a zero byte nor one with the top bit
        // set is taken for the end.
        scratch::writeFile(folder_.path() / "langid", Bytes{'e', 'n', 0x00, 0xFF, '!'});
    }

    // Gives the name as seen from the program's folder, with the scratch folder in front of rest.
    DStringPtr name(const std::string& rest) const {
        return dnew<DString>(std::u16string_view(folder_.name(rest)));
    }

    // GoogleTest builds a new fixture for each test, so each one has its own ProgramScratch.
    ProgramScratch folder_;
};

TEST_F(DFileInputStreamTest, ModuleDirectoryIsTheProgramsFolder) {
    EXPECT_EQ(getModuleDirectory()->toUtf8(), scratch::programFolder().string());
}

TEST_F(DFileInputStreamTest, NamesAreFoundBelowTheProgramsFolder) {
    const std::u16string slashed = folder_.name("langid");  // "/scratch-.../langid"
    std::u16string backslashed = slashed;
    for (char16_t& unit : backslashed) {
        if (unit == u'/') unit = u'\\';
    }
    // Slashes and backslashes both separate folders, and a leading one changes nothing: the name
    // still starts at the program's folder, not at the root of the drive.
    const std::vector<std::u16string> spellings = {slashed, slashed.substr(1), backslashed,
                                                   backslashed.substr(1)};
    for (const std::u16string& spelling : spellings) {
        SCOPED_TRACE(DString(spelling).toUtf8());
        DFileInputStreamPtr stream =
            DFileInputStream::open(dnew<DString>(std::u16string_view(spelling)));
        EXPECT_EQ(stream->read(), 'e');
    }
}

TEST_F(DFileInputStreamTest, NamesThatLeaveTheProgramsFolderAreRefused) {
    // Each of these would reach a file outside the folder, or make no name there.
    const std::vector<std::u16string> refused = {
        u"../langid",
        u"/../langid",
        u"\\..\\langid",
        u"a/../../langid",
        u"..",
        u"C:\\langid",
        u"c:langid",
        u"//server/share/langid",
        u"\\\\server\\share",
        std::u16string(u"lang\0id", 7),
    };
    for (const std::u16string& spelling : refused) {
        SCOPED_TRACE(DString(spelling).toUtf8());
        DStringPtr n = dnew<DString>(std::u16string_view(spelling));
        // Reading and writing must refuse the same names, so both open calls are checked on every
        // row.
        EXPECT_EQ(thrownCode([&] { DFileInputStream::open(n); }), ExceptionCode::IOException);
        EXPECT_EQ(thrownCode([&] { DFileOutputStream::open(n); }), ExceptionCode::IOException);
    }
    // Dots that are no ".." segment are plain names.
    scratch::writeFile(folder_.path() / "a..b" / "...", Bytes{'x'});
    // A check that merely searched for two dots in a row would wrongly refuse this name.
    EXPECT_EQ(DFileInputStream::open(name("a..b/..."))->read(), 'x');
    EXPECT_EQ(DFileInputStream::open(name("./langid"))->read(), 'e');
}

TEST_F(DFileInputStreamTest, MissingFilesAndNullNames) {
    EXPECT_EQ(thrownCode([&] { DFileInputStream::open(name("missing")); }),
              ExceptionCode::IOException);
    EXPECT_EQ(thrownCode([&] { DFileInputStream::open(name("")); }), ExceptionCode::IOException)
        << "the scratch folder itself";
    EXPECT_EQ(thrownCode([] { DFileInputStream::open(nullptr); }),
              ExceptionCode::NullPointerException);
}

TEST_F(DFileInputStreamTest, ReadGivesBytesThenEOFException) {
    DFileInputStreamPtr stream = DFileInputStream::open(name("langid"));
    EXPECT_EQ(stream->available(), 5);
    EXPECT_EQ(stream->read(), 'e');
    EXPECT_EQ(stream->read(), 'n');
    EXPECT_EQ(stream->read(), 0x00);
    EXPECT_EQ(stream->read(), 0xFF);
    EXPECT_EQ(stream->read(), '!');
    EXPECT_EQ(stream->available(), 0);
    EXPECT_EQ(thrownCode([&] { stream->read(); }), ExceptionCode::EOFException);
}

TEST_F(DFileInputStreamTest, BulkReadsGiveWhatIsLeftThenZero) {
    DFileInputStreamPtr stream = DFileInputStream::open(name("langid"));
    DbyteArrayPtr array = dnew<DbyteArray>(8);
    // Puts e, n and 0x00 at 2 to 4 of the array. That leaves 0xFF and ! for the next call, which
    // asks for 8 and gets 2.
    EXPECT_EQ(stream->readArray(array, 2, 3), 3);
    EXPECT_EQ(array->at(2), 'e');
    EXPECT_EQ(array->at(4), 0);
    int8_t buffer[8] = {};
    EXPECT_EQ(stream->readBuffer(buffer, 8), 2);
    EXPECT_EQ(buffer[1], '!');
    EXPECT_EQ(stream->readBuffer(buffer, 8), 0);
    EXPECT_EQ(stream->readArray(array, 0, 8), 0);

    struct Case {
        const char* what;
        DbyteArrayPtr array;
        int32_t offset;
        int32_t length;
    };
    // The array has 8 bytes, so 6 + 3 = 9 runs past its end. This stream is stricter than the byte
    // array one: it refuses a length of 0, and it answers a null array with IOException rather
    // than NullPointerException.
    const std::vector<Case> refused = {
        {"null array", nullptr, 0, 1},      {"offset beyond the array", array, 9, 1},
        {"length 0", array, 0, 0},          {"range past the end", array, 6, 3},
        {"offset at the end", array, 8, 1}, {"negative offset", array, -1, 2},
        {"negative length", array, 0, -1},
    };
    // Goes back to the start, so that a count of 5 after the loop proves that the refused calls
    // moved nothing.
    stream->reset();
    for (const Case& c : refused) {
        EXPECT_EQ(thrownCode([&] { stream->readArray(c.array, c.offset, c.length); }),
                  ExceptionCode::IOException)
            << c.what;
    }
    EXPECT_EQ(stream->available(), 5) << "nothing was read";
    EXPECT_EQ(thrownCode([&] { stream->readBuffer(nullptr, 1); }),
              ExceptionCode::NullPointerException);
    EXPECT_EQ(thrownCode([&] { stream->readBuffer(buffer, -1); }),
              ExceptionCode::IndexOutOfBoundsException);
}

TEST_F(DFileInputStreamTest, SkipMovesWithinTheFile) {
    DFileInputStreamPtr stream = DFileInputStream::open(name("langid"));
    // Positions run 3 after this skip, 4 after the read, 2 after skipping -2 and 3 after the next
    // read. That leaves 2 bytes for the skip of 100, whose result is the distance moved, not the
    // one asked for.
    EXPECT_EQ(stream->skip(3), 3);
    EXPECT_EQ(stream->read(), 0xFF);
    EXPECT_EQ(stream->skip(-2), -2);
    EXPECT_EQ(stream->read(), 0x00);
    EXPECT_EQ(stream->skip(100), 2) << "stops at the end";
    EXPECT_EQ(stream->available(), 0);
    EXPECT_EQ(thrownCode([&] { stream->skip(-6); }), ExceptionCode::IOException)
        << "before the start";
    // INT64_MIN has no positive counterpart in 64 bits, so a skip that negates its count would
    // overflow. INT64_MAX does the same to a plain sum with the position, which is 5 here.
    EXPECT_EQ(thrownCode([&] { stream->skip(INT64_MIN); }), ExceptionCode::IOException);
    EXPECT_EQ(stream->skip(INT64_MAX), 0);
    // Reaches the start exactly, which also shows that the refused skips left the position at 5.
    EXPECT_EQ(stream->skip(-5), -5);
    EXPECT_EQ(stream->read(), 'e');
    stream->reset();
    EXPECT_EQ(stream->read(), 'e');
}

TEST_F(DFileInputStreamTest, ClosedStreamThrowsIOException) {
    DFileInputStreamPtr stream = DFileInputStream::open(name("langid"));
    // Closes the file. From here on, reading, skipping and asking for the available count must
    // fail.
    stream->finalize();
    DbyteArrayPtr array = dnew<DbyteArray>(4);
    int8_t buffer[4] = {};
    EXPECT_EQ(thrownCode([&] { stream->read(); }), ExceptionCode::IOException);
    EXPECT_EQ(thrownCode([&] { stream->readArray(array, 0, 4); }), ExceptionCode::IOException);
    EXPECT_EQ(thrownCode([&] { stream->readBuffer(buffer, 4); }), ExceptionCode::IOException);
    EXPECT_EQ(thrownCode([&] { stream->available(); }), ExceptionCode::IOException);
    EXPECT_EQ(thrownCode([&] { stream->skip(1); }), ExceptionCode::IOException);
    // Unlike the calls above, reset and close must not throw on a closed stream; an exception here
    // would fail the test.
    stream->reset();
    stream->close();
}

}  // namespace
