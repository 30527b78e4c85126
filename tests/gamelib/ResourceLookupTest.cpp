/*
 * Tests picture loading and the replaceable opener behind ResourceLookup. The table of cases runs
 * over MemoryResources and checks both the picture's width and the exact list of names tried. The
 * other two tests swap the opener themselves; it is static state, so they keep what setOpener
 * returns and put it back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gamelib/AtlasFixture.h"
#include "gamelib/ResourceLookup.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DImage.h"
#include "support/MemoryResources.h"
#include "support/TestHelpers.h"

namespace {

using gamelib::ResourceLookup;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DImagePtr;
using testsupport::MemoryResources;

std::string jpegFixture() {
    std::ifstream in(std::string(MUNDORO_SOURCE_DIR) + "/tests/platform/fixtures/grey_8x8.jpg",
                     std::ios::binary);
    // Reports an unreadable fixture by itself, before the empty string it gives can pass for a
    // picture that does not decode.
    EXPECT_TRUE(in.good());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ResourceLookupTest, LoadImageTriesPngThenJpg) {
    // Two rows of three pixels: a width of 3 means the PNG was taken, 8 the JPEG.
    const std::string png = atlastest::pngOf({"abc", "def"});
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        int32_t width;  // 0: no image
        std::vector<std::string> opened;
    };
    const std::vector<Case> cases = {
        {"png", {{"img/a.png", png}, {"img/a.jpg", jpegFixture()}}, 3, {"img/a.png"}},
        {"jpg when there is no png", {{"img/a.jpg", jpegFixture()}}, 8, {"img/a.png", "img/a.jpg"}},
        {"neither", {}, 0, {"img/a.png", "img/a.jpg"}},
        {"a png that does not decode",
         {{"img/a.png", "PNG?"}, {"img/a.jpg", jpegFixture()}},
         0,
         {"img/a.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so that opened starts empty and no file is left from the case
        // before.
        MemoryResources resources;
        for (const auto& [name, bytes] : c.files) resources.files[name] = bytes;
        DImagePtr image = ResourceLookup::loadImage(DStringPtr(u"img/a"));
        // A null picture counts as width 0, so one comparison covers both outcomes without calling
        // through null.
        EXPECT_EQ(image.isNull() ? 0 : image->getWidth(), c.width);
        EXPECT_EQ(resources.opened, c.opened);
    }
    EXPECT_TRUE(ResourceLookup::loadImage(nullptr).isNull());
}

TEST(ResourceLookupTest, LoadImagePassesOnTheOpenersException) {
    auto previous = ResourceLookup::setOpener([](DStringPtr) -> kvt::io::DInputStreamPtr {
        kvt::lang::throwException(kvt::lang::ExceptionCode::IOException);
    });
    // thrownCode catches the exception, so the line that puts the previous opener back is still
    // reached.
    EXPECT_EQ(testsupport::thrownCode([] { ResourceLookup::loadImage(DStringPtr(u"img/a")); }),
              kvt::lang::ExceptionCode::IOException);
    ResourceLookup::setOpener(std::move(previous));
}

// With neither the shell nor a test's opener, every lookup says so once and finds nothing,
// rather than passing for a game whose data is missing.
TEST(ResourceLookupTest, WithoutAnyLookupEachAskLogsAndFindsNothing) {
    auto previous = ResourceLookup::setOpener(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ResourceLookup::open(DStringPtr(u"lang.dat")).isNull());
    EXPECT_EQ(ResourceLookup::size(DStringPtr(u"lang.dat")), -1);
    EXPECT_TRUE(ResourceLookup::loadImage(DStringPtr(u"img/a")).isNull());
    const std::string log = testing::internal::GetCapturedStderr();
    ResourceLookup::setOpener(std::move(previous));
    EXPECT_NE(log.find("RESOURCES: no resource lookup installed: lang.dat\n"), std::string::npos)
        << log;
    // The log names the file that was tried, extension included, not the base name passed in.
    EXPECT_NE(log.find("RESOURCES: no resource lookup installed: img/a.png\n"), std::string::npos)
        << log;
}

}  // namespace
