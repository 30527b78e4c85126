/*
 * Checks how images are created, decoded, keyed, turned on load and found by name. Most tests
 * encode a small PNG in memory, pass it through a byte stream to loadImageEntry, and compare the
 * resulting 565 surface with colours computed from the source coordinates. Transparency is a
 * colour key, not an alpha channel, so decoding, drawing and opaqueArea are all held to the same
 * key value. The tests that load by name write real files in or beside the program folder, or open
 * an archive that must be closed again before the test ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kvt/io/D7zipInputStream.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/RuntimeProperties.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "kvt/lcdui/DImageArray.h"
#include "kvt/lcdui/DImage_local.h"
#include "kvt/lcdui/LcduiTestUtil.h"
#include "platform/TestPngEncoder.h"
#include "support/ProgramScratch.h"
#include "support/StreamFakes.h"
#include "support/TestHelpers.h"

namespace {

using kvt::io::DByteArrayInputStream;
using kvt::io::DInputStreamPtr;
using kvt::lang::dnew;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DGraphics;
using kvt::microedition::lcdui::DImage;
using kvt::microedition::lcdui::DImageArray;
using kvt::microedition::lcdui::DImagePtr;
using kvt::microedition::lcdui::loadImageEntry;
using lcduitest::Canvas;
using lcduitest::Picture;
using lcduitest::pictureOf;
using lcduitest::show;
using testsupport::arrayOf;
using testsupport::Bytes;
using testsupport::thrownCode;
namespace Code = kvt::lang::ExceptionCode;

using G = DGraphics;

class DImageTest : public lcduitest::SharedFontsReleased {};

// A missing fixture is recorded as a failure without stopping, since an ASSERT cannot be used in a
// function that returns a value. The caller then gets an empty buffer, and its own checks fail as
// well.
Bytes readFixture(const char* name) {
    std::string path = std::string(MUNDORO_PLATFORM_FIXTURES) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "fixture " << path;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

DInputStreamPtr streamOf(const Bytes& bytes) { return dnew<DByteArrayInputStream>(arrayOf(bytes)); }

// Leaving out the transform gives the image as decoded, which several tests use as the reference
// for a turned or oddly streamed load.
DImagePtr load(const Bytes& bytes, int32_t transform = G::TRANS_NONE) {
    return loadImageEntry(streamOf(bytes), transform);
}

// Copies row by row through row(y), so the result holds exactly width times height pixels in
// reading order, however far apart the rows lie in the surface. The flat list says nothing about
// the shape: a 3 by 2 and a 2 by 3 image both give six values, so callers check the sides
// separately.
std::vector<uint16_t> pixelsOf(const DImage& image) {
    std::vector<uint16_t> pixels;
    const platform::FrogSurface& surface = *image.getSurface();
    for (int32_t y = 0; y < surface.getHeight(); ++y) {
        pixels.insert(pixels.end(), surface.row(y), surface.row(y) + surface.getWidth());
    }
    return pixels;
}

// An RGB PNG whose every pixel is a different colour: red from x, green from y.
Bytes gradientPng(uint32_t width, uint32_t height) {
    testpng::Image image;
    image.width = width;
    image.height = height;
    image.colorType = testpng::rgb;
    // Steps of 8 in red and 4 in green are one unit each in a 565 pixel, so neighbours stay
    // different after the conversion. The colours fit a byte only up to 32 columns and 64 rows; a
    // larger gradient would leave the sample range.
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x)
            image.samples.insert(image.samples.end(), {x * 8, y * 4, 0x40});
    }
    return testpng::encode(image);
}

// The pixel a decoded gradient must hold for source position (x, y). For (2, 1) the channels are
// 16, 4 and 0x40, which become red 2, green 1 and blue 8, or 0x1028.
uint16_t gradient565(int32_t x, int32_t y) {
    return platform::frogPack565(static_cast<uint32_t>(x) * 8, static_cast<uint32_t>(y) * 4, 0x40);
}

TEST_F(DImageTest, MutableImageIsWhiteAndDrawsEveryPixel) {
    DImagePtr image = DImage::createMutableImage(3, 2);
    EXPECT_EQ(image->getWidth(), 3);
    EXPECT_EQ(image->getHeight(), 2);
    EXPECT_EQ(pictureOf(*image->getSurface()), (Picture{"###", "###"}));
    EXPECT_EQ(image->getSurface()->getColorKey(), 0xF81F);
    // The canvas is one pixel larger each way and black, shown as '.', so the white image shows up
    // at its offset. A white pixel taken for the key would leave a '.' inside the block.
    Canvas canvas(4, 3);
    canvas.graphics->drawImage(image, 1, 1, 0, 0);
    EXPECT_EQ(canvas.picture(), (Picture{"....", ".###", ".###"})) << "white is not the key";
}

TEST_F(DImageTest, MutableImageSidesOutsideTheKitsRangeAreRefused) {
    struct Case {
        int32_t width, height;
        uint32_t thrown;
    };
    // Zero is a valid side, even for both sides at once, and 4096 is accepted while 4097 is
    // refused. The last case has a valid width, so the height must be checked on its own and
    // before any size is computed from it. A thrown value of 0 stands for no exception.
    const std::vector<Case> cases = {
        {0, 0, 0},
        {0, 5, 0},
        {4096, 1, 0},
        {-1, 2, Code::IllegalArgumentException},
        {2, -1, Code::IllegalArgumentException},
        {4097, 1, Code::IllegalArgumentException},
        {1, INT32_MAX, Code::IllegalArgumentException},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // Declared outside the lambda so that the image made inside it can still be examined after
        // thrownCode returns.
        DImagePtr image;
        EXPECT_EQ(thrownCode([&] { image = DImage::createMutableImage(c.width, c.height); }),
                  c.thrown);
        if (c.thrown == 0) {
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image->getWidth(), c.width);
            EXPECT_EQ(image->getHeight(), c.height);
        }
    }
}

TEST_F(DImageTest, OpaqueAreaIsThePartsSmallestRectangleOutsideTheKey) {
    // 'K' is the key; two inked pixels at (1, 1) and (3, 2).
    DImagePtr image = lcduitest::imageOf({"KKKKK", "KaKKK", "KKKbK", "KKKKK"});
    struct Case {
        const char* name;
        DImage::Area part;
        DImage::Area expected;
    };
    // Results are in image coordinates, not relative to the part: the part starting at (-3, -3)
    // still gives (1, 1). For the whole image the ink spans columns 1 to 3 and rows 1 to 2, hence
    // a width of 3 and a height of 2. When nothing is drawn, all four fields are zero, not just
    // the sides. In the last case x + width does not fit in int32, so the part has to be cut
    // without forming that sum carelessly.
    const std::vector<Case> cases = {
        {"the whole image", {0, 0, 5, 4}, {1, 1, 3, 2}},
        {"a part holding one of them", {0, 0, 3, 4}, {1, 1, 1, 1}},
        {"a part of key pixels only", {4, 0, 1, 4}, {0, 0, 0, 0}},
        {"a part reaching past the image", {-3, -3, 20, 20}, {1, 1, 3, 2}},
        {"a part beside the image", {5, 0, 3, 4}, {0, 0, 0, 0}},
        {"a negative width", {3, 0, -2, 4}, {0, 0, 0, 0}},
        {"sides whose sum leaves int32", {INT32_MAX, 0, INT32_MAX, 4}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DImage::Area area =
            image->opaqueArea(c.part.x, c.part.y, c.part.width, c.part.height);
        EXPECT_EQ(area.x, c.expected.x);
        EXPECT_EQ(area.y, c.expected.y);
        EXPECT_EQ(area.width, c.expected.width);
        EXPECT_EQ(area.height, c.expected.height);
    }
    // With the key off every pixel is drawn: the whole part, cut to the image.
    image->getSurface()->setColorKey(-1);
    // Columns 4 to 12 are cut to column 4 of the five, and rows -1 to 0 are cut to row 0, which
    // leaves a single pixel. It was a key pixel before, so it counts now only because the key is
    // off.
    const DImage::Area all = image->opaqueArea(4, -1, 9, 2);
    EXPECT_EQ(all.x, 4);
    EXPECT_EQ(all.y, 0);
    EXPECT_EQ(all.width, 1);
    EXPECT_EQ(all.height, 1);
}

// Sparse random ink in random parts, set against a look at every pixel of the part.
TEST_F(DImageTest, OpaqueAreaAgreesWithEveryPixelOfRandomParts) {
    // The fixed seed gives the same sequence on every run, so the round number in a failure
    // message is enough to reproduce it. Adding or reordering a random() call changes all the
    // later rounds.
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        const int32_t width = 1 + static_cast<int32_t>(random() % 12);
        const int32_t height = 1 + static_cast<int32_t>(random() % 9);
        // About a third of the rounds have no ink at all, which exercises the empty result; the
        // others ink roughly 3 to 32 per cent of the pixels.
        const uint32_t inkPerCent = random() % 3 == 0 ? 0 : 3 + random() % 30;
        lcduitest::Picture rows(static_cast<size_t>(height), std::string(width, 'K'));
        for (std::string& row : rows) {
            for (char& pixel : row) pixel = random() % 100 < inkPerCent ? 'a' : 'K';
        }
        DImagePtr image = lcduitest::imageOf(rows);
        // Parts start up to two pixels before the image and may begin past its far side. Widths
        // and heights may be zero, so empty, overlapping and fully outside parts all occur.
        const int32_t x = static_cast<int32_t>(random() % 14) - 2;
        const int32_t y = static_cast<int32_t>(random() % 11) - 2;
        const int32_t w = static_cast<int32_t>(random() % 15);
        const int32_t h = static_cast<int32_t>(random() % 12);
        // Right and bottom are exclusive, one past the last inked pixel, so the sides come from
        // plain subtraction. Any ink makes right at least 1, which lets -1 stand for none found.
        // Without that test the subtraction would start from INT32_MAX and give a nonsense
        // rectangle.
        int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
        for (int32_t row = std::max(y, 0); row < std::min(y + h, height); ++row) {
            for (int32_t column = std::max(x, 0); column < std::min(x + w, width); ++column) {
                if (rows[static_cast<size_t>(row)][static_cast<size_t>(column)] == 'K') continue;
                left = std::min(left, column);
                top = std::min(top, row);
                right = std::max(right, column + 1);
                bottom = std::max(bottom, row + 1);
            }
        }
        const DImage::Area expected =
            right < 0 ? DImage::Area{} : DImage::Area{left, top, right - left, bottom - top};
        const DImage::Area area = image->opaqueArea(x, y, w, h);
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ": part " << x << "," << y << " " << w << "x" << h);
        EXPECT_EQ(area.x, expected.x);
        EXPECT_EQ(area.y, expected.y);
        EXPECT_EQ(area.width, expected.width);
        EXPECT_EQ(area.height, expected.height);
    }
}

TEST_F(DImageTest, GraphicsOfAMutableImageDrawIntoIt) {
    DImagePtr image = DImage::createMutableImage(3, 3);
    // The clip starts as the whole image, so the diagonal reaches both corners. The end point (2,
    // 2) is part of the line.
    auto graphics = image->getGraphics();
    EXPECT_EQ(graphics->getClipWidth(), 3);
    EXPECT_EQ(graphics->getClipHeight(), 3);
    graphics->setColor(0);
    graphics->drawLine(0, 0, 2, 2);
    EXPECT_EQ(pictureOf(*image->getSurface()), (Picture{".##", "#.#", "##."}));
}

TEST_F(DImageTest, PngAndJpegBytesDecodeTo565WithAlphaAsTheKey) {
    const uint16_t K = 0xF81F;
    struct Case {
        const char* what;
        Bytes bytes;
        int32_t width, height;
        std::vector<uint16_t> pixels;  // empty: checked approximately below
    };
    std::vector<Case> cases;

    testpng::Image rgba;
    rgba.width = 3;
    rgba.height = 1;
    rgba.colorType = testpng::rgba;
    // Three pixels of four samples each. Alpha 0x7F is 127 and turns its pixel into the key, while
    // 0x80 is 128 and keeps the same colour fully opaque, which pins the threshold from both
    // sides. The first pixel packs to 31, 32 and 8, or 0xFC08.
    rgba.samples = {0xFF, 0x80, 0x40, 0xFF, 0x12, 0x34, 0x56, 0x7F, 0x12, 0x34, 0x56, 0x80};
    cases.push_back({"RGBA: alpha below 128 becomes the key",
                     testpng::encode(rgba),
                     3,
                     1,
                     {0xFC08, K, platform::frogPack565(0x12, 0x34, 0x56)}});

    testpng::Image palette;
    palette.width = 2;
    palette.height = 2;
    palette.bitDepth = 4;
    palette.colorType = testpng::palette;
    palette.palette = {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF};
    palette.trns = {0xFF, 0x00};  // entry 1 transparent
    // One palette index per pixel: red, transparent green, blue, red. The transparency list is
    // shorter than the palette, and PNG treats entries beyond its end as opaque, so blue must
    // survive.
    palette.samples = {0, 1, 2, 0};
    cases.push_back({"palette with a transparent entry",
                     testpng::encode(palette),
                     2,
                     2,
                     {0xF800, K, 0x001F, 0xF800}});

    cases.push_back({"baseline JPEG", readFixture("red_blue_16x8.jpg"), 16, 8, {}});
    cases.push_back({"progressive JPEG", readFixture("red_blue_16x8_progressive.jpg"), 16, 8, {}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DImagePtr image = load(c.bytes);
        ASSERT_EQ(image->getWidth(), c.width);
        ASSERT_EQ(image->getHeight(), c.height);
        EXPECT_EQ(image->getSurface()->getColorKey(), 0xF81F);
        if (!c.pixels.empty()) {
            EXPECT_EQ(pixelsOf(*image), c.pixels);
            continue;
        }
        // Red in the left half, blue in the right, within a step (JPEG is lossy); the
        // columns at the colour edge may ring.
        for (int32_t y = 0; y < c.height; ++y) {
            for (int32_t x : {0, 3, 6, 9, 12, 15}) {
                uint16_t p = image->getSurface()->row(y)[x];
                bool left = x < 8;
                // Red sits in the top five bits and blue in the low five, both with a maximum of
                // 31. The wanted channel must be at least 30 and the opposite one at most 1; green
                // has six bits and may reach 2.
                EXPECT_GE(left ? p >> 11 : p & 0x1F, 30) << x << "," << y;
                EXPECT_LE(left ? p & 0x1F : p >> 11, 1) << x << "," << y;
                EXPECT_LE((p >> 5) & 0x3F, 2) << x << "," << y;
            }
        }
    }
}

TEST_F(DImageTest, KeyPixelsOfALoadedImageLeaveTheDestination) {
    testpng::Image rgba;
    rgba.width = 2;
    rgba.height = 1;
    rgba.colorType = testpng::rgba;
    rgba.samples = {0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};  // magenta, transparent
    DImagePtr image = load(testpng::encode(rgba));
    // The destination is filled with 'd' so that a drawn pixel would show as a change. The key is
    // compared by colour alone, so an opaque source pixel of 0xFF, 0x00, 0xFF packs to 0xF81F and
    // vanishes just like the transparent one.
    Canvas canvas(2, 1, 'd');
    canvas.graphics->drawImage(image, 0, 0, 0, 0);
    EXPECT_EQ(canvas.picture(), (Picture{"dd"})) << "opaque magenta is the key too";
}

TEST_F(DImageTest, EntryIsReadToItsEndWhateverTheStreamHandsOut) {
    Bytes png = gradientPng(5, 4);
    std::vector<uint16_t> expected = pixelsOf(*load(png));
    // A stream may signal its end with 0 or with -1, and may return fewer bytes than asked for.
    // Each combination must give the same pixels as the plain byte array stream.
    for (int32_t endCount : {0, -1}) {
        for (int32_t chunk : {1, 7, 1000}) {
            SCOPED_TRACE(testing::Message() << "chunks of " << chunk << ", end " << endCount);
            DInputStreamPtr stream = dnew<streamtest::FakeInput>(png, endCount, chunk);
            EXPECT_EQ(pixelsOf(*loadImageEntry(stream, 0)), expected);
        }
    }
}

TEST_F(DImageTest, TurnedOnLoadTenByTwentyBecomesTwentyByTen) {
    Bytes png = gradientPng(10, 20);
    DImagePtr image = load(png, G::TRANS_ROT90);
    ASSERT_EQ(image->getWidth(), 20);
    ASSERT_EQ(image->getHeight(), 10);
    EXPECT_EQ(image->getSurface()->row(0)[19], gradient565(0, 0)) << "source (0, 0) at (19, 0)";
    EXPECT_EQ(image->getSurface()->getColorKey(), 0xF81F);

    // Every pixel by the load-time rule, for each transform.
    struct Case {
        int32_t transform;
        int32_t width, height;
    };
    // Quarter turns swap the sides of the 10 by 20 source, while the mirror and the half turn keep
    // them.
    for (const Case& c : {Case{G::TRANS_MIRROR, 10, 20}, Case{G::TRANS_ROT180, 10, 20},
                          Case{G::TRANS_ROT90, 20, 10}, Case{G::TRANS_ROT270, 20, 10}}) {
        SCOPED_TRACE(testing::Message() << "transform " << c.transform);
        DImagePtr turned = load(png, c.transform);
        ASSERT_EQ(turned->getWidth(), c.width);
        ASSERT_EQ(turned->getHeight(), c.height);
        int mismatches = 0;
        for (int32_t y = 0; y < 20; ++y) {
            for (int32_t x = 0; x < 10; ++x) {
                // Starts from the mirror, x to 9 - x. The half turn keeps that and also flips y,
                // while the quarter turns replace both coordinates. Source (0, 0) lands at (9, 0)
                // mirrored, (9, 19) after a half turn, (19, 0) after 90 degrees and (0, 9) after
                // 270.
                int32_t dx = 9 - x, dy = y;
                if (c.transform == G::TRANS_ROT180) dy = 19 - y;
                if (c.transform == G::TRANS_ROT90) dx = 19 - y, dy = x;
                if (c.transform == G::TRANS_ROT270) dx = y, dy = 9 - x;
                // Mismatches are counted so that a wrong mapping gives one failure per transform
                // instead of up to 200. The mapping is one to one, so every destination pixel is
                // looked at once.
                if (turned->getSurface()->row(dy)[dx] != gradient565(x, y)) ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(DImageTest, TurningOnLoadEqualsTurningOnDraw) {
    Bytes png = gradientPng(4, 3);
    for (int32_t t : {G::TRANS_MIRROR, G::TRANS_ROT180, G::TRANS_ROT90, G::TRANS_ROT270}) {
        SCOPED_TRACE(testing::Message() << "transform " << t);
        // Six by six leaves a border around both the 4 by 3 image and its 3 by 4 turned form. The
        // whole canvas is compared, so a draw-time turn that shifted the image would fail too.
        Canvas loadTurned(6, 6);
        loadTurned.graphics->drawImage(load(png, t), 1, 1, 0, G::TRANS_NONE);
        Canvas drawTurned(6, 6);
        drawTurned.graphics->drawImage(load(png, G::TRANS_NONE), 1, 1, 0, t);
        std::vector<uint16_t> a, b;
        for (int32_t y = 0; y < 6; ++y) {
            a.insert(a.end(), loadTurned.surface->row(y), loadTurned.surface->row(y) + 6);
            b.insert(b.end(), drawTurned.surface->row(y), drawTurned.surface->row(y) + 6);
        }
        EXPECT_EQ(a, b);
    }
}

TEST_F(DImageTest, OtherLoadTransformsKeepTheImageAsDecoded) {
    Bytes png = gradientPng(3, 2);
    std::vector<uint16_t> plain = pixelsOf(*load(png));
    // Values outside the handled set are neither refused nor applied. The width is checked apart
    // from the pixels because a flat pixel list cannot reveal swapped sides.
    for (int32_t t : {1, 4, 7, 8, -1}) {
        SCOPED_TRACE(testing::Message() << "transform " << t);
        DImagePtr image = load(png, t);
        EXPECT_EQ(image->getWidth(), 3);
        EXPECT_EQ(pixelsOf(*image), plain);
    }
}

TEST_F(DImageTest, CorruptOrTruncatedBytesThrowIOException) {
    Bytes png = gradientPng(4, 4);
    Bytes jpeg = readFixture("red_blue_16x8.jpg");
    std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty", {}},
        {"neither format", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"PNG signature only", Bytes(png.begin(), png.begin() + 8)},
        {"JPEG signature then garbage", {0xFF, 0xD8, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x05}},
    };
    // Twenty bytes end inside the header chunk, after the 8-byte signature, the chunk's length and
    // type, and the width. Losing only the final byte must fail as well, so a partly decoded
    // picture is never returned.
    for (size_t cut : {size_t{20}, png.size() / 2, png.size() - 1}) {
        cases.push_back({"PNG cut to " + std::to_string(cut) + " bytes",
                         Bytes(png.begin(), png.begin() + static_cast<ptrdiff_t>(cut))});
    }
    // The last cut drops just the two bytes that end a JPEG, so a missing end marker alone is an
    // error.
    for (size_t cut : {size_t{4}, jpeg.size() / 2, jpeg.size() - 2}) {
        cases.push_back({"JPEG cut to " + std::to_string(cut) + " bytes",
                         Bytes(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(cut))});
    }
    Bytes badCrc = png;
    // A PNG closes with a 12-byte end chunk, preceded by the 4-byte CRC of the chunk before it.
    // The changed byte lies ahead of those 16, so the stored CRC no longer matches.
    badCrc[png.size() - 30] ^= 0x55;
    cases.push_back({"PNG data changed under its CRC", badCrc});
    testpng::Image huge;
    huge.width = 5000;
    huge.height = 1;
    huge.colorType = testpng::grey;
    cases.push_back({"PNG header claiming 5000 columns", testpng::encode(huge)});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // Each input is also loaded with a quarter turn, so asking for a transform must not change
        // which exception comes out.
        for (int32_t t : {G::TRANS_NONE, G::TRANS_ROT90}) {
            EXPECT_EQ(thrownCode([&] { load(c.second, t); }), Code::IOException);
        }
    }
    // The process goes on decoding.
    EXPECT_EQ(load(png)->getWidth(), 4);
}

TEST_F(DImageTest, NullNameThrowsNullPointerException) {
    EXPECT_EQ(thrownCode([] { DImage::createImage(nullptr, 0); }), Code::NullPointerException);
}

TEST_F(DImageTest, StreamOfPngBytesDecodesUntransformed) {
    DImagePtr image = DImage::createImage(streamOf(gradientPng(3, 2)));
    ASSERT_EQ(image->getWidth(), 3);
    ASSERT_EQ(image->getHeight(), 2);
    // The surface is indexed row first, so row 1, column 2 is gradient position (2, 1).
    EXPECT_EQ(image->getSurface()->row(1)[2], gradient565(2, 1));
    EXPECT_EQ(image->getSurface()->getColorKey(), 0xF81F);
    EXPECT_EQ(thrownCode([] { DImage::createImage(DInputStreamPtr()); }),
              Code::NullPointerException);
    EXPECT_EQ(thrownCode([] {
                  DImage::createImage(streamOf(Bytes{'n', 'o'}));
              }),
              Code::IOException);
}

std::string programFolder() {
    // The path carries no slash at its end. Callers add one to reach into the folder, and the test
    // for a file beside the folder depends on its absence.
    return kvt::lang::getProperty(DStringPtr(u"app.fullpath"))->toUtf8();
}

// Writes bytes to a file below the program's folder and removes it (and the folders it
// made) again.
class ProgramFile {
public:
    ProgramFile(const std::string& path, const Bytes& bytes) : path_(path) {
        std::filesystem::path parent = std::filesystem::path(path).parent_path();
        // The folder is remembered only when it had to be made here. For a file placed straight in
        // the program folder madeFolder_ stays empty, and that is what keeps the destructor from
        // deleting the program folder with everything in it.
        if (!std::filesystem::exists(parent)) {
            std::filesystem::create_directories(parent);
            madeFolder_ = parent;
        }
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << "wrote " << path;
    }
    ~ProgramFile() {
        // The error code overloads report failures without throwing, since an exception leaving a
        // destructor would end the process. A file that is already gone is no error.
        std::error_code error;
        std::filesystem::remove(path_, error);
        if (!madeFolder_.empty()) std::filesystem::remove_all(madeFolder_, error);
    }
    // The object owns the file on disk, and a copy going out of scope would delete it while the
    // first is still in use.
    ProgramFile(const ProgramFile&) = delete;
    ProgramFile& operator=(const ProgramFile&) = delete;

private:
    std::string path_;
    std::filesystem::path madeFolder_;
};

// A name no other test process uses at the same time.
std::string uniqueName(const char* stem) {
    return std::string(stem) + "_" + std::to_string(std::random_device{}());
}

TEST_F(DImageTest, FileInTheProgramFolderLoadsByEverySpellingOfItsName) {
    std::string folder = programFolder();
    std::string sub = uniqueName("dimage_sub");
    ProgramFile file(folder + "/" + sub + "/pic.png", gradientPng(10, 20));
    // A leading slash or backslash still means the program folder, not the root of the drive, and
    // both separators work inside the name. The quarter turn shows that the transform also applies
    // to images loaded by name.
    for (const std::string& name :
         {sub + "/pic.png", "/" + sub + "/pic.png", "\\" + sub + "\\pic.png", sub + "\\pic.png"}) {
        SCOPED_TRACE(name);
        DImagePtr image = DImage::createImage(DString::fromUtf8(name), G::TRANS_ROT90);
        ASSERT_EQ(image->getWidth(), 20);
        ASSERT_EQ(image->getHeight(), 10);
        EXPECT_EQ(image->getSurface()->row(0)[19], gradient565(0, 0));
        EXPECT_EQ(image->getSurface()->getColorKey(), 0xF81F);
    }
}

TEST_F(DImageTest, FileBesideTheProgramFolderIsNotTaken) {
    std::string name = uniqueName("dimage_beside") + ".png";
    // The folder's name and the image's name run together: not a file in the folder.
    ProgramFile beside(programFolder() + name, gradientPng(2, 2));
    EXPECT_EQ(thrownCode([&] { DImage::createImage(DString::fromUtf8(name), 0); }),
              Code::IOException);
}

TEST_F(DImageTest, MissingOrUndecodableFileFallsToTheArchive) {
    std::string name = uniqueName("dimage_bad") + ".png";
    EXPECT_EQ(thrownCode([&] { DImage::createImage(DString::fromUtf8(name), 0); }),
              Code::IOException)
        << "no file, no entry";
    // Seven bytes that begin like a PNG but stop short of a full signature. The exception code is
    // the same as for a missing name, so a caller cannot tell the two apart by it.
    ProgramFile bad(programFolder() + "/" + name, Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
    EXPECT_EQ(thrownCode([&] { DImage::createImage(DString::fromUtf8(name), 0); }),
              Code::IOException)
        << "a file that does not decode, no entry";
}

TEST_F(DImageTest, ArchiveEntryLoadsAndAFileWinsOverIt) {
    scratch::ProgramScratch folder;
    const std::string entryOnly = uniqueName("dimage_entry") + ".png";
    const std::string both = uniqueName("dimage_both") + ".png";
    // The entries are 2 by 3 and the file written later is 10 by 20, so the sides alone tell which
    // source an image came from.
    scratch::writeFile(folder.path() / "data" / entryOnly, gradientPng(2, 3));
    scratch::writeFile(folder.path() / "data" / both, gradientPng(2, 3));
    ASSERT_TRUE(scratch::packData(folder.path() / "data", folder.path() / "game.dat",
                                  entryOnly + " " + both));
    // The open archive is shared state, reached through static calls with no handle, so it stays
    // in effect for later lookups until closeArchive. The checks after this point are EXPECTs,
    // which let a failed comparison still reach that call.
    kvt::io::D7zipInputStream::openArchive(
        dnew<DString>(std::u16string_view(folder.name("game.dat"))), u"");
    ProgramFile file(programFolder() + "/" + both, gradientPng(10, 20));

    DImagePtr fromEntry = DImage::createImage(DString::fromUtf8(entryOnly), G::TRANS_NONE);
    EXPECT_EQ(fromEntry->getWidth(), 2) << "no file: the archive entry is decoded";
    EXPECT_EQ(fromEntry->getHeight(), 3);
    DImagePtr fromFile = DImage::createImage(DString::fromUtf8(both), G::TRANS_NONE);
    EXPECT_EQ(fromFile->getWidth(), 10) << "a file in the program folder wins over the entry";
    EXPECT_EQ(fromFile->getHeight(), 20);
    kvt::io::D7zipInputStream::closeArchive();
}

TEST_F(DImageTest, ImageArrayHoldsImages) {
    auto images = dnew<DImageArray>(2);
    images->set(1, DImage::createMutableImage(2, 1));
    // A new array starts with null references, and setting slot 1 leaves slot 0 null.
    EXPECT_TRUE(images->get(0).isNull());
    EXPECT_EQ(images->get(1)->getWidth(), 2);
    EXPECT_EQ(images->length(), 2);
}

}  // namespace
