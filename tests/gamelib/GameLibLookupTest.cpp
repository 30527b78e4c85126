// The shell's resource lookup over a fixture archive packed by tools/pack-data and plain
// files below the test program's folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gamelib/GameLib.h"
#include "gamelib/ResourceLookup.h"
#include "kvt/io/D7zipInputStream.h"
#include "kvt/io/DInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lcdui/DImage.h"
#include "platform/TestPngEncoder.h"
#include "support/ArchiveFixtures.h"
#include "support/ProgramScratch.h"
#include "support/TestHelpers.h"

using namespace kvt::lang;
using archivetest::text;
using gamelib::GameLib;
using kvt::io::D7zipInputStream;
using kvt::io::DInputStreamPtr;
using kvt::microedition::lcdui::DImagePtr;
using scratch::ProgramScratch;
using testsupport::thrownCode;
namespace Code = kvt::lang::ExceptionCode;

namespace {

// A PNG of the size, one colour: the tests tell images apart by their size.
std::vector<uint8_t> png(uint32_t width, uint32_t height) {
    testpng::Image image;
    image.width = width;
    image.height = height;
    image.colorType = testpng::rgb;
    // Three samples for each pixel, so 3 x 2 gives 18. The cast makes the multiplication run in
    // size_t.
    image.samples.assign(static_cast<size_t>(width) * height * 3, 0x80);
    return testpng::encode(image);
}

// The tests expect 8 x 8 from this picture, a size no PNG here has, so a width of 8 shows that the
// jpg was taken.
std::vector<uint8_t> jpeg() {
    return scratch::readFile(std::filesystem::path(MUNDORO_PLATFORM_FIXTURES) / "grey_8x8.jpg");
}

// What the stream has available, byte by byte (file streams throw at their end).
std::string readAll(DInputStreamPtr stream) {
    std::string out;
    // Reads no more than was available at the start, since reading on until an end marker would
    // throw on file streams. The cap of 4096 bounds the loop if the count is wrong.
    const int32_t length = std::min(stream->available(), 4096);
    for (int32_t i = 0; i < length; ++i) out += static_cast<char>(stream->read());
    stream->close();
    return out;
}

// The archive holds entries by bare names and below the two search-path folders; plain
// files lie below the same folders in the test's own folder beside the program. The
// search paths are the scratch folder's "img/" and "snd/", so that every file a lookup
// may try stays inside it.
class GameLibLookupTest : public testing::Test {
protected:
    // Writes the entries below data/, packs them into game.dat, adds the plain files beside it and
    // only then opens the archive and sets the search paths. The plain files stay outside data/,
    // so they are not packed.
    void SetUp() override {
        // name("") begins with a slash. It is dropped because archive entries are stored without
        // one.
        base_ = scratch_.name("").substr(1);  // "scratch-.../"
        // Copies UTF-16 units into chars one by one, which is right only while the folder's name
        // is plain ASCII.
        const std::string img = std::string(base_.begin(), base_.end()) + "img/";
        const std::string snd = std::string(base_.begin(), base_.end()) + "snd/";
        const std::filesystem::path data = scratch_.path() / "data";
        // Most texts say where their copy lies, so the string a lookup returns shows which of
        // several entries with the same file name it found.
        const std::vector<std::pair<std::string, std::vector<uint8_t>>> entries = {
            {"bare.txt", text("archive bare")},
            {"both.txt", text("archive bare both")},
            {img + "both.txt", text("archive img both")},
            {img + "prefixed.txt", text("archive img prefixed")},
            {snd + "prefixed.txt", text("archive snd prefixed")},
            {snd + "late.txt", text("archive snd late")},
            {"sized.bin", text("1234567")},
            {"pic.png", png(3, 2)},
            {"pic.jpg", jpeg()},
            {"jpgonly.jpg", jpeg()},
            {img + "deep.jpg", jpeg()},
            {snd + "deep.png", png(5, 4)},
            {snd + "later.png", png(6, 1)},
            {"broken.png", text("not a picture")},
        };
        // The names go to packData as one string, each quoted and preceded by a space: "
        // 'bare.txt' 'both.txt'" and so on.
        std::string names;
        for (const auto& [name, bytes] : entries) {
            scratch::writeFile(data / name, bytes);
            names += " '" + name + "'";
        }
        // If packing fails, gtest skips the test body but still runs TearDown, which then closes
        // an archive that was never opened.
        ASSERT_TRUE(scratch::packData(data, scratch_.path() / "game.dat", names));
        // Plain files beside the program: under the first prefix, one also in the archive
        // under the second.
        scratch::writeFile(scratch_.path() / "img" / "late.txt", text("file img late"));
        // Lies under the second prefix only, so a lookup has to go on past the first one to find
        // it.
        scratch::writeFile(scratch_.path() / "snd" / "fileonly.txt", text("file snd fileonly"));
        scratch::writeFile(scratch_.path() / "direct.txt", text("file direct"));
        // Exists only as a plain file; an image lookup that also searched files would return a 2 x
        // 2 picture.
        scratch::writeFile(scratch_.path() / "img" / "fileonly.png", png(2, 2));

        D7zipInputStream::openArchive(dnew<DString>(std::u16string_view(scratch_.name("game.dat"))),
                                      u"");
        GameLib::searchPaths = dnew<DStringArray>(2);
        // The paths keep their trailing slash, like the prefixes the entries were packed under,
        // and their index is the order in which they are tried.
        GameLib::searchPaths->set(0, dnew<DString>(std::u16string_view(base_ + u"img/")));
        GameLib::searchPaths->set(1, dnew<DString>(std::u16string_view(base_ + u"snd/")));
    }

    // The archive and the search paths are static and would otherwise carry over into the next
    // test.
    void TearDown() override {
        D7zipInputStream::closeArchive();
        GameLib::searchPaths = nullptr;
    }

    // Gives a name such as /scratch-.../direct.txt. The lookup drops the slash, which leaves a
    // path relative to the program's folder, so the file is found by its bare name without a
    // search path.
    DStringPtr inScratch(const std::u16string& rest) const {
        return dnew<DString>(std::u16string_view(u"/" + base_ + rest));
    }

    ProgramScratch scratch_;
    std::u16string base_;
};

TEST_F(GameLibLookupTest, OpenResourceTriesTheArchiveThenFilesBareNameFirst) {
    struct Case {
        const char* why;
        DStringPtr name;
        const char* expected;  // nullptr: not found
    };
    const std::vector<Case> cases = {
        {"an archive entry by its bare name", u"bare.txt", "archive bare"},
        {"one leading slash is dropped", u"/bare.txt", "archive bare"},
        {"the bare name before any prefix", u"both.txt", "archive bare both"},
        {"the prefixes in their order", u"prefixed.txt", "archive img prefixed"},
        {"an archive entry under a later prefix before a file under an earlier one", u"late.txt",
         "archive snd late"},
        {"a file when the archive has none, under a prefix", u"fileonly.txt", "file snd fileonly"},
        {"a file by its bare name", inScratch(u"direct.txt"), "file direct"},
        {"nothing anywhere", u"missing.txt", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DInputStreamPtr stream = GameLib::openResource(c.name);
        if (c.expected == nullptr) {
            EXPECT_TRUE(stream.isNull());
        } else {
            ASSERT_FALSE(stream.isNull());
            EXPECT_EQ(readAll(stream), c.expected);
        }
    }
}

// An entry the archive lists but cannot unpack is a fault of the archive: the lookup ends
// there with null, and a plain file of the same name does not stand in for it.
TEST_F(GameLibLookupTest, AnEntryThatFailsToUnpackGivesNullAndNoPlainFile) {
    // The entry's name includes the scratch folder, so that the name looked up below matches both
    // the entry and the plain file big.bin.
    const std::string name = std::string(base_.begin(), base_.end()) + "big.bin";
    const std::filesystem::path data = scratch_.path() / "damaged";
    // Noise packs badly, so this entry's data make up nearly all of the archive and the middle
    // falls inside them.
    scratch::writeFile(data / name, archivetest::noise(100000, 7));
    ASSERT_TRUE(scratch::packData(data, scratch_.path() / "damaged.dat", "'" + name + "'"));
    std::vector<uint8_t> archive = scratch::readFile(scratch_.path() / "damaged.dat");
    // The middle of the archive lies in the entry's packed data.
    for (size_t i = archive.size() / 2; i < archive.size() / 2 + 4; ++i) archive[i] ^= 0xFF;
    scratch::writeFile(scratch_.path() / "damaged.dat", archive);
    scratch::writeFile(scratch_.path() / "big.bin", text("file big"));
    // Takes the place of the archive that SetUp opened; TearDown closes this one.
    D7zipInputStream::openArchive(dnew<DString>(std::u16string_view(scratch_.name("damaged.dat"))),
                                  u"");
    // entrySize is given the name without its slash, as the entry is stored. If the entry were not
    // listed, the null stream below would only mean "not found" and would say nothing about a
    // failed unpacking.
    ASSERT_GE(D7zipInputStream::entrySize(inScratch(u"big.bin")->substringFrom(1)), 0)
        << "the damaged archive still lists the entry";

    testing::internal::CaptureStderr();
    DInputStreamPtr stream = GameLib::openResource(inScratch(u"big.bin"));
    // Ends the capture before the checks, so that their own failure messages are not swallowed.
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(stream.isNull()) << "the plain file must not stand in for a damaged entry";
    EXPECT_NE(log.find("ARCHIVE: "), std::string::npos) << "the fault is logged: " << log;
}

// For each candidate (bare name, img/, snd/) the png is tried and then the jpg, before the next
// candidate. So deep gives img/deep.jpg at 8 x 8 and not snd/deep.png at 5 x 4, while later is
// found only under snd/.
TEST_F(GameLibLookupTest, LoadImageTakesPngBeforeJpgFromTheArchiveOnly) {
    struct Case {
        const char* why;
        DStringPtr name;
        int32_t width;  // 0: null
        int32_t height;
    };
    const std::vector<Case> cases = {
        {"png before jpg of the same name", u"pic", 3, 2},
        {"one leading slash is dropped", u"/pic", 3, 2},
        {"jpg when there is no png", u"jpgonly", 8, 8},
        {"an earlier prefix's jpg before a later prefix's png", u"deep", 8, 8},
        {"a later prefix", u"later", 6, 1},
        {"files are not searched", u"fileonly", 0, 0},
        {"a picture that does not decode", u"broken", 0, 0},
        {"nothing of the name", u"missing", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // gtest allows one stderr capture at a time, so each pass of the loop ends its own before
        // the next begins.
        testing::internal::CaptureStderr();  // the decoder says why a picture fails
        DImagePtr image = GameLib::loadImage(c.name);
        testing::internal::GetCapturedStderr();
        if (c.width == 0) {
            EXPECT_TRUE(image.isNull());
        } else {
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image->getWidth(), c.width);
            EXPECT_EQ(image->getHeight(), c.height);
        }
    }
}

TEST_F(GameLibLookupTest, ResourceSizeAsksTheArchiveForTheNameAsGiven) {
    EXPECT_EQ(GameLib::resourceSize(u"sized.bin"), 7);
    EXPECT_EQ(GameLib::resourceSize(u"/sized.bin"), 7);
    // prefixed.txt is in the archive under both img/ and snd/, so -1 shows that the prefixes are
    // not tried.
    EXPECT_EQ(GameLib::resourceSize(u"prefixed.txt"), -1) << "no search paths";
    EXPECT_EQ(GameLib::resourceSize(inScratch(u"direct.txt")), -1)
        << "no files while the archive is open";
}

TEST_F(GameLibLookupTest, WithoutAnArchiveSizesComeFromFilesAndLookupsThrow) {
    // TearDown closes the archive again, so closeArchive has to accept being called with none
    // open.
    D7zipInputStream::closeArchive();
    // The text "file direct" has 11 bytes.
    EXPECT_EQ(GameLib::resourceSize(inScratch(u"direct.txt")), 11);
    // Without an archive a missing file throws, whereas with one open an unknown name gives -1.
    EXPECT_EQ(thrownCode([&] { GameLib::resourceSize(inScratch(u"missing.txt")); }),
              Code::IOException);
    EXPECT_EQ(thrownCode([] { GameLib::openResource(u"bare.txt"); }), Code::IOException);
    EXPECT_EQ(thrownCode([] { GameLib::loadImage(u"pic"); }), Code::IOException);
}

TEST_F(GameLibLookupTest, TheShellsLookupServesTheLibraryWhileItRuns) {
    // Takes out whatever opener is set and leaves none, so that what the lookup finds inside the
    // block can come only from the shell.
    auto previous = gamelib::ResourceLookup::setOpener(nullptr);
    {
        // Constructing the shell is enough to install its lookup; nothing else is called on it
        // before the first open.
        auto shell = dnew<GameLib>();
        DInputStreamPtr stream = gamelib::ResourceLookup::open(u"late.txt");
        ASSERT_FALSE(stream.isNull());
        EXPECT_EQ(readAll(stream), "archive snd late");
        EXPECT_EQ(gamelib::ResourceLookup::size(u"sized.bin"), 7);
        EXPECT_EQ(gamelib::ResourceLookup::size(u"prefixed.txt"), -1)
            << "sizes as the shell gives them: the archive, the name as given";
        DImagePtr image = gamelib::ResourceLookup::loadImage(u"deep");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image->getWidth(), 8) << "images as the shell finds them: by candidate";
        // Puts back the opener that was set before the shell was made, here the null one.
        GameLib::releaseGlobals();
        // This static is cleared by hand as well, before the block ends, because later tests share
        // it.
        kvt::microedition::midlet::DMIDlet::instance = nullptr;
    }
    // bare.txt was packed into the archive, so a null stream shows that the shell's lookup no
    // longer answers.
    EXPECT_TRUE(gamelib::ResourceLookup::open(u"bare.txt").isNull())
        << "the lookup it replaced is back after releaseGlobals";
    // Gives back the opener taken out at the start, so that other tests find the lookup as it was.
    gamelib::ResourceLookup::setOpener(std::move(previous));
}

}  // namespace
