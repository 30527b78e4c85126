/*
 * Checks how ResourceLookup::loadImage chooses a file for a name given without an extension. Each
 * test puts files into memory, loads by base name, and tells from the size of the result, or from
 * null, which file was taken. The PNG is made 3 x 2 and the JPEG fixture is 8 x 8, so the two
 * cannot be confused.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gamelib/ResourceLookup.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DImage.h"
#include "platform/TestPngEncoder.h"
#include "support/MemoryResources.h"

using namespace kvt::lang;
using gamelib::ResourceLookup;
using kvt::microedition::lcdui::DImagePtr;

namespace {

std::string png(uint32_t width, uint32_t height) {
    testpng::Image image;
    image.width = width;
    image.height = height;
    image.colorType = testpng::grey;
    image.samples.assign(static_cast<size_t>(width) * height, 0x80);
    std::vector<uint8_t> bytes = testpng::encode(image);
    return std::string(bytes.begin(), bytes.end());
}

std::string jpeg8x8() {
    std::ifstream in(std::string(MUNDORO_SOURCE_DIR) + "/tests/platform/fixtures/grey_8x8.jpg",
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ResourceImagesTest, APngIsPreferredToAJpegOfTheSameBaseName) {
    testsupport::MemoryResources resources;
    resources.files["img/both.png"] = png(3, 2);
    resources.files["img/both.jpg"] = jpeg8x8();
    resources.files["img/jpeg.jpg"] = jpeg8x8();
    // An unreadable fixture gives an empty string; the test stops here rather than blame the
    // decoder further down.
    ASSERT_FALSE(resources.files["img/jpeg.jpg"].empty());

    DImagePtr both = ResourceLookup::loadImage(DStringPtr(u"img/both"));
    ASSERT_FALSE(both.isNull());
    EXPECT_EQ(both->getWidth(), 3);
    EXPECT_EQ(both->getHeight(), 2);

    DImagePtr jpeg = ResourceLookup::loadImage(DStringPtr(u"img/jpeg"));
    ASSERT_FALSE(jpeg.isNull());
    EXPECT_EQ(jpeg->getWidth(), 8);
    // Tries that find nothing are recorded too: "img/jpeg.png" is listed though absent, while
    // "img/both.jpg" is not, because the PNG had been found.
    EXPECT_EQ(resources.opened,
              (std::vector<std::string>{"img/both.png", "img/jpeg.png", "img/jpeg.jpg"}));
}

TEST(ResourceImagesTest, AMissingOrUndecodablePictureIsNull) {
    testsupport::MemoryResources resources;
    resources.files["bad.png"] = "not a picture";
    resources.files["bad.jpg"] = jpeg8x8();
    // Captured to keep the failed decode from writing to the test's output; the text itself is not
    // checked.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ResourceLookup::loadImage(DStringPtr(u"bad")).isNull())
        << "the first picture found is the one taken";
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ResourceLookup::loadImage(DStringPtr(u"none")).isNull());
    EXPECT_TRUE(ResourceLookup::loadImage(nullptr).isNull());
}

}  // namespace
