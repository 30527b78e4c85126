/*
 * Writes through the stream into a scratch folder, then reads the file back from disk, so the
 * checks rest on the bytes that reached it. The fixture owns the folder, and two views of one file
 * meet in the tests: name() builds the name handed to open(), while folder_.path() is the host's
 * path to it. Opening creates or empties the file; after close or finalize the stream refuses
 * work.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvt/io/DFileOutputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "support/ProgramScratch.h"
#include "support/StreamFakes.h"

using namespace kvt::io;
using namespace kvt::lang;
using scratch::ProgramScratch;
using streamtest::arrayOf;
using streamtest::Bytes;
using streamtest::thrownCode;

namespace {

class DFileOutputStreamTest : public ::testing::Test {
protected:
    DStringPtr name(const std::string& rest) const {
        return dnew<DString>(std::u16string_view(folder_.name(rest)));
    }

    ProgramScratch folder_;
};

TEST_F(DFileOutputStreamTest, WritesBytesAndEmptiesAnExistingFile) {
    scratch::writeFile(folder_.path() / "doutput.txt", Bytes(100, 'o'));
    DFileOutputStreamPtr stream = DFileOutputStream::open(name("doutput.txt"));
    EXPECT_TRUE(scratch::readFile(folder_.path() / "doutput.txt").empty()) << "emptied when opened";
    // 0x141 is stored as 0x41 and -1 as 0xFF, since one byte is written per call.
    stream->write(0x141);  // the low 8 bits
    stream->write(-1);
    stream->writeArray(arrayOf({1, 2, 3, 4, 5}), 1, 3);
    stream->writeAll(arrayOf({9}));
    stream->flush();
    stream->close();
    // A second close must pass without an exception and leave the file as it is.
    stream->close();
    EXPECT_EQ(scratch::readFile(folder_.path() / "doutput.txt"), (Bytes{0x41, 0xFF, 2, 3, 4, 9}));
}

TEST_F(DFileOutputStreamTest, NameWithoutLeadingSeparatorStaysInTheFolder) {
    // Dropping the first character leaves a name with no leading separator; it must still reach
    // the same file, not one under the current directory.
    std::u16string relative = folder_.name("doutput.txt").substr(1);  // "scratch-.../doutput.txt"
    DFileOutputStreamPtr stream =
        DFileOutputStream::open(dnew<DString>(std::u16string_view(relative)));
    stream->write('x');
    stream->close();
    EXPECT_EQ(scratch::readFile(folder_.path() / "doutput.txt"), Bytes{'x'});
}

TEST_F(DFileOutputStreamTest, RefusedWritesAndFiles) {
    DFileOutputStreamPtr stream = DFileOutputStream::open(name("out.bin"));
    DbyteArrayPtr array = arrayOf({1, 2, 3, 4});
    struct Case {
        const char* what;
        DbyteArrayPtr array;
        int32_t offset;
        int32_t length;
    };
    // Each row breaks one rule while the stream is still open, so the refusal comes from the
    // arguments: offset 2 plus length 3 is 5, past the 4 elements. An empty range counts as an
    // error here too.
    const std::vector<Case> refused = {
        {"null array", nullptr, 0, 1},     {"offset beyond the array", array, 5, 1},
        {"length 0", array, 0, 0},         {"range past the end", array, 2, 3},
        {"negative offset", array, -1, 2}, {"negative length", array, 0, -1},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(thrownCode([&] { stream->writeArray(c.array, c.offset, c.length); }),
                  ExceptionCode::IOException)
            << c.what;
    }
    stream->finalize();
    EXPECT_TRUE(scratch::readFile(folder_.path() / "out.bin").empty()) << "nothing was written";
    EXPECT_EQ(thrownCode([&] { stream->write(1); }), ExceptionCode::IOException)
        << "finalize closes";
    EXPECT_EQ(thrownCode([&] { stream->writeArray(array, 0, 1); }), ExceptionCode::IOException);
    EXPECT_EQ(thrownCode([&] { stream->flush(); }), ExceptionCode::IOException);

    EXPECT_EQ(thrownCode([] { DFileOutputStream::open(nullptr); }),
              ExceptionCode::NullPointerException);
    // open() creates a missing file but not missing folders.
    EXPECT_EQ(thrownCode([&] { DFileOutputStream::open(name("no/such/folder.bin")); }),
              ExceptionCode::IOException);
    EXPECT_EQ(thrownCode([&] { DFileOutputStream::open(name("")); }), ExceptionCode::IOException)
        << "the scratch folder itself";
}

}  // namespace
