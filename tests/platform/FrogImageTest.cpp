/*
 * Checks the decoding of PNG and JPEG data, from memory and from files, into 16-bit 565 surfaces.
 * PNG inputs are built pixel by pixel and encoded in the test, so the expected values can be
 * exact; JPEG inputs are fixture files compared with a tolerance. Transparent pixels come out as
 * the key value, but the surface's own colour key stays unset. Damaged, cut or oversized input
 * must give null rather than a partly filled surface.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/FrogImage.h"
#include "platform/SurfaceTestUtil.h"
#include "platform/TestPngEncoder.h"

using namespace platform;

using platformtest::pixelsOf;
using platformtest::SurfacePtr;

// The JPEG fixtures were made once with Pillow (quality 100, no chroma subsampling):
// red_blue_16x8.jpg and its progressive twin are red (255, 0, 0) in columns 0..7 and blue
// (0, 0, 255) in 8..15; grey_8x8.jpg is a greyscale JPEG of value 100 throughout.

namespace {

// A missing fixture is reported without stopping the test and gives an empty vector, which decodes
// to null, so the caller's own checks fail next.
std::vector<uint8_t> readFixture(const char* name) {
    std::string path = std::string(MUNDORO_PLATFORM_FIXTURES) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "fixture " << path;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The loader takes a first and an end pointer, not a length. The returned surface belongs to the
// caller, and SurfacePtr takes it over.
SurfacePtr decode(const std::vector<uint8_t>& bytes) {
    return SurfacePtr(frogLoadImageMemory(bytes.data(), bytes.data() + bytes.size()));
}

std::string hex(uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", v);
    return text;
}

// An RGBA image whose pixels are given as 0xRRGGBBAA.
testpng::Image rgbaImage(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
    // Splits each pixel into four samples, most significant byte first: 0xFF8040FF becomes FF, 80,
    // 40, FF. The number of pixels is not compared with width times height, which lets a test
    // build a header without pixel data.
    testpng::Image image;
    image.width = width;
    image.height = height;
    image.colorType = testpng::rgba;
    for (uint32_t p : pixels) {
        image.samples.insert(image.samples.end(),
                             {p >> 24, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
    }
    return image;
}

// Within one step of expected in every channel (JPEG is lossy).
void expectNear565(uint16_t actual, uint16_t expected, const std::string& where) {
    // Compares the 5, 6 and 5 bit fields one by one, since a difference of the whole values would
    // mix them: 0xF800 and 0xF000 differ by 2048 as numbers but by a single step of red.
    int dr = (actual >> 11) - (expected >> 11);
    int dg = ((actual >> 5) & 0x3F) - ((expected >> 5) & 0x3F);
    int db = (actual & 0x1F) - (expected & 0x1F);
    EXPECT_TRUE(std::abs(dr) <= 1 && std::abs(dg) <= 1 && std::abs(db) <= 1)
        << where << ": got " << hex(actual) << ", expected about " << hex(expected);
}

}  // namespace

TEST(FrogImageTest, PngFormatsDecodeTo565WithAlphaBelow128AsTheKey) {
    const uint16_t K = kFrogTransparent565;
    struct Case {
        const char* name;
        testpng::Image image;
        std::vector<uint16_t> expected;
    };
    std::vector<Case> cases;

    // FF 80 40 is cut to 31, 32 and 8, which pack to 0xFC08. Alpha 0x80 is 128 and counts as
    // opaque, while 0x7F turns into the key. Opaque magenta also gives K, because it packs to the
    // key's own value.
    cases.push_back({"RGBA 8-bit: truncation, alpha threshold, magenta",
                     rgbaImage(3, 2,
                               {0xFF8040FF, 0x07030780, 0x0804087F,  //
                                0xFF00FFFF, 0x123456FF, 0xFFFFFF00}),
                     {0xFC08, 0x0000, K,  //
                      K, frogPack565(0x12, 0x34, 0x56), K}});
    {
        // Wide enough that most pixels go many at a step, alpha on both sides of 128.
        std::vector<uint32_t> pixels;
        std::vector<uint16_t> expected;
        for (uint32_t i = 0; i < 67; ++i) {
            // The steps are odd, so neighbouring pixels differ in all channels. Alpha starts 100,
            // 161, 222, 27, which gives key, colour, colour, key: both outcomes occur close
            // together within a row.
            const uint32_t red = (i * 37) & 0xFF, green = (i * 91 + 5) & 0xFF;
            const uint32_t blue = (i * 53 + 9) & 0xFF, alpha = (i * 61 + 100) & 0xFF;
            pixels.push_back(red << 24 | green << 16 | blue << 8 | alpha);
            expected.push_back(alpha < 128 ? K : frogPack565(red, green, blue));
        }
        cases.push_back({"RGBA 8-bit, a wide row", rgbaImage(67, 1, pixels), expected});
    }
    {
        testpng::Image image;
        image.width = 4;
        image.height = 2;
        image.bitDepth = 2;
        image.colorType = testpng::palette;
        image.palette = {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
        // Samples are palette indices. The second row is the first one reversed, so a row read at
        // the wrong bit or byte offset shows.
        image.samples = {0, 1, 2, 3, 3, 2, 1, 0};
        cases.push_back({"palette 2-bit",
                         image,
                         {0xF800, 0x07E0, 0x001F, 0xFFFF, 0xFFFF, 0x001F, 0x07E0, 0xF800}});
        image.bitDepth = 8;
        // One alpha per palette entry: 0x00 and 0x7F lie below 128 and make entries 0 and 1 the
        // key, 0x80 leaves entry 2 visible.
        image.trns = {0x00, 0x7F, 0x80};  // entry 3 has none: opaque
        cases.push_back(
            {"palette 8-bit with tRNS", image, {K, K, 0x001F, 0xFFFF, 0xFFFF, 0x001F, K, K}});
    }
    {
        testpng::Image image;
        image.width = 3;
        image.height = 1;
        image.bitDepth = 1;
        image.colorType = testpng::grey;
        // A 1-bit grey sample is stretched to the full range, so 1 becomes white and not a near
        // black.
        image.samples = {1, 0, 1};
        cases.push_back({"grey 1-bit", image, {0xFFFF, 0x0000, 0xFFFF}});
        image.bitDepth = 8;
        image.samples = {0x80, 0x10, 0xFF};
        cases.push_back({"grey 8-bit",
                         image,
                         {frogPack565(0x80, 0x80, 0x80), frogPack565(0x10, 0x10, 0x10), 0xFFFF}});
        image.bitDepth = 16;
        image.colorType = testpng::greyAlpha;
        // Samples go in pairs of grey and alpha. The alpha 0x7FFF is just under the threshold and
        // 0x8000 just on it, so the 8-bit rule holds for 16-bit data too.
        image.samples = {0x8000, 0xFFFF, 0x4000, 0x7FFF, 0xFFFF, 0x8000};
        cases.push_back({"grey+alpha 16-bit", image, {frogPack565(0x80, 0x80, 0x80), K, 0xFFFF}});
        image.colorType = testpng::rgb;
        image.width = 4;
        // The last pixel's low bytes would carry every channel over a 565 step if rounded.
        image.samples = {0xFFFF, 0, 0,      0x1234, 0x5678, 0x9ABC,
                         0xFFFF, 0, 0xFFFF, 0x17FF, 0x0BFF, 0x0FFF};
        cases.push_back(
            {"RGB 16-bit",
             image,
             {0xF800, frogPack565(0x12, 0x56, 0x9A), K, frogPack565(0x17, 0x0B, 0x0F)}});
    }
    {
        // 9 x 9 spans every Adam7 pass; the same pixels must come out either way.
        std::vector<uint32_t> pixels;
        std::vector<uint16_t> expected;
        for (uint32_t i = 0; i < 81; ++i) {
            // The pixels are opaque, so the threshold plays no part and a difference between the
            // two 9x9 cases can come from the interlacing alone.
            uint32_t r = (i * 37) & 0xFF, g = (i * 91) & 0xFF, b = (i * 13) & 0xFF;
            pixels.push_back(r << 24 | g << 16 | b << 8 | 0xFF);
            expected.push_back(frogPack565(r, g, b));
        }
        testpng::Image image = rgbaImage(9, 9, pixels);
        cases.push_back({"RGBA non-interlaced 9x9", image, expected});
        image.interlaced = true;
        cases.push_back({"RGBA interlaced 9x9", image, expected});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr surface = decode(testpng::encode(c.image));
        // Stops here on null, because the checks below go through the pointer.
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->getWidth(), static_cast<int32_t>(c.image.width));
        EXPECT_EQ(surface->getHeight(), static_cast<int32_t>(c.image.height));
        EXPECT_EQ(surface->getColorKey(), -1) << "the caller chooses the key";
        // Compares the whole picture at once, row after row, with the key pixels included.
        EXPECT_EQ(pixelsOf(*surface), c.expected);
    }
}

TEST(FrogImageTest, JpegFixturesDecodeToTheirColours) {
    // The grey is packed from 100 in each channel: 12, 25 and 12 in 565 steps.
    const uint16_t red = 0xF800, blue = 0x001F, grey = frogPack565(100, 100, 100);
    const struct {
        const char* file;
        int32_t width, height;
        uint16_t left, right;  // colours of columns 0..width/2-1 and the rest
    } cases[] = {
        {"red_blue_16x8.jpg", 16, 8, red, blue},
        {"red_blue_16x8_progressive.jpg", 16, 8, red, blue},
        {"grey_8x8.jpg", 8, 8, grey, grey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> bytes = readFixture(c.file);
        SurfacePtr surface = decode(bytes);
        ASSERT_NE(surface, nullptr);
        // The sizes are asserted before the loops, which would otherwise read outside a smaller
        // surface.
        ASSERT_EQ(surface->getWidth(), c.width);
        ASSERT_EQ(surface->getHeight(), c.height);
        // The pixel next to the colour edge may ring; check each half away from it.
        for (int32_t y = 0; y < c.height; ++y) {
            for (int32_t x = 0; x < c.width; ++x) {
                // Leaves out the two columns at the middle: 7 and 8 of the 16 wide pictures, 3 and
                // 4 of the grey one.
                if (x == c.width / 2 - 1 || x == c.width / 2) {
                    continue;
                }
                expectNear565(surface->row(y)[x], x < c.width / 2 ? c.left : c.right,
                              "pixel " + std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
}

TEST(FrogImageTest, FilesDecodeLikeTheirBytes) {
    // The random part of the name keeps runs at the same time from sharing, and removing, one
    // folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("frog_image_test_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> png = testpng::encode(rgbaImage(2, 1, {0x102030FF, 0xFF00FF00}));
    std::string path = (dir / "two.png").string();
    {
        // The stream lives in a block of its own so that it is closed, and its bytes written out,
        // before the loader opens the file.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
    }
    SurfacePtr fromFile(frogLoadImageFile(path.c_str()));
    ASSERT_NE(fromFile, nullptr);
    // The second pixel has alpha 0 and becomes the key, so the comparison covers transparency as
    // well as colour.
    EXPECT_EQ(pixelsOf(*fromFile), pixelsOf(*decode(png)));

    SurfacePtr jpeg(frogLoadImageFile(MUNDORO_PLATFORM_FIXTURES "/grey_8x8.jpg"));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->getWidth(), 8);

    EXPECT_EQ(frogLoadImageFile((dir / "absent.png").string().c_str()), nullptr);
    EXPECT_EQ(frogLoadImageFile(dir.string().c_str()), nullptr) << "a folder is no image";
    EXPECT_EQ(frogLoadImageFile(nullptr), nullptr);
    std::filesystem::remove_all(dir);
}

TEST(FrogImageTest, TruncatedDataGivesNull) {
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> images = {
        {"PNG", testpng::encode(rgbaImage(4, 4, std::vector<uint32_t>(16, 0x336699FF)))},
        {"JPEG", readFixture("red_blue_16x8.jpg")},
        {"progressive JPEG", readFixture("red_blue_16x8_progressive.jpg")},
    };
    for (const auto& [name, bytes] : images) {
        // The whole data must decode first; otherwise the null results of the cuts would prove
        // nothing.
        ASSERT_NE(decode(bytes), nullptr) << name << " whole";
        // Every cut, from nothing to one byte short: the end too, since a cut-off end
        // marker is a truncated file.
        for (size_t length = 0; length < bytes.size(); ++length) {
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length));
            // Not an assertion, so one run reports all the lengths at which a cut file was
            // accepted.
            EXPECT_EQ(decode(cut), nullptr) << name << " cut to " << length << " bytes";
        }
    }
}

TEST(FrogImageTest, CorruptDataGivesNull) {
    std::vector<uint8_t> png =
        testpng::encode(rgbaImage(4, 4, std::vector<uint32_t>(16, 0x336699FF)));
    std::vector<uint8_t> jpeg = readFixture("red_blue_16x8.jpg");
    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;

    std::vector<uint8_t> badCrc = png;
    // A PNG ends with the 4-byte CRC of its last data chunk and the 12-byte IEND chunk, 16 bytes
    // in all. Counting 30 back from the end therefore lands before them, and the stored CRC no
    // longer fits the data.
    badCrc[png.size() - 30] ^= 0x55;  // inside the IDAT data
    cases.push_back({"PNG pixel data changed under its CRC", badCrc});
    testpng::Image deep = rgbaImage(1, 1, {});
    // PNG knows the depths 1, 2, 4, 8 and 16. The image has no samples, so the refusal has to come
    // from the header.
    deep.bitDepth = 7;
    cases.push_back({"PNG with an impossible bit depth", testpng::encode(deep)});
    testpng::Image noPalette;
    noPalette.width = 1;
    noPalette.height = 1;
    noPalette.colorType = testpng::palette;
    noPalette.samples = {0};
    cases.push_back({"palette PNG without PLTE", testpng::encode(noPalette)});
    std::vector<uint8_t> garbage = {0xFF, 0xD8, 0xFF};
    for (int i = 0; i < 200; ++i) {
        // The bytes follow a fixed formula instead of a random source, so a failure can be
        // repeated.
        garbage.push_back(static_cast<uint8_t>(i * 73 + 11));
    }
    cases.push_back({"JPEG signature then garbage", garbage});
    std::vector<uint8_t> badJpeg = jpeg;
    // Starts after the two bytes of the start marker. If no table marker were found, the JPEG
    // would stay intact and decode, and the test would fail, so the search needs no flag of its
    // own.
    for (size_t i = 2; i + 1 < badJpeg.size(); ++i) {
        if (badJpeg[i] == 0xFF && badJpeg[i + 1] == 0xC4) {  // first Huffman table
            badJpeg[i + 1] = 0xC7;                           // a lossless frame marker
            break;
        }
    }
    cases.push_back({"JPEG with a frame type it cannot decode", badJpeg});
    cases.push_back({"neither format", std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0}});
    cases.push_back({"empty", {}});

    for (const auto& [name, bytes] : cases) {
        EXPECT_EQ(decode(bytes), nullptr) << name;
    }
    EXPECT_EQ(frogLoadImageMemory(nullptr, nullptr), nullptr);
    // Here the end minus the first pointer is -4, which would become a huge size if it were taken
    // as unsigned.
    EXPECT_EQ(frogLoadImageMemory(png.data() + 4, png.data()), nullptr) << "end before first";
}

TEST(FrogImageTest, SidesAbove4096AreRefused) {
    // The limit is on each side, not on the area: 4096 by 1 passes while 4097 by 1 does not.
    const struct {
        uint32_t width, height;
        bool accepted;
    } cases[] = {{4096, 1, true},
                 {1, 4096, true},
                 {4097, 1, false},
                 {1, 4097, false},
                 {100000, 100000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "PNG " << c.width << "x" << c.height);
        testpng::Image image;
        image.width = c.width;
        image.height = c.height;
        image.colorType = testpng::grey;
        // Pixel data only for the accepted sizes: the refusal must come from the header.
        if (c.accepted) {
            image.samples.assign(static_cast<size_t>(c.width) * c.height, 0xFF);
        }
        SurfacePtr surface = decode(testpng::encode(image));
        EXPECT_EQ(surface != nullptr, c.accepted);
        if (surface != nullptr) {
            EXPECT_EQ(surface->getWidth(), static_cast<int32_t>(c.width));
            // Reads the last pixel of the last row: white there means the data was decoded to its
            // end at the largest accepted size.
            EXPECT_EQ(surface->row(c.height - 1)[c.width - 1], 0xFFFF);
        }
    }

    // A JPEG whose frame header claims 4097 columns.
    std::vector<uint8_t> jpeg = readFixture("red_blue_16x8.jpg");
    bool patched = false;
    // From the marker at i come two bytes of length, one of precision, two of height and then the
    // width at i + 7 and i + 8. The bytes 0x10 and 0x01 make 4097, one over the limit. The bound i
    // + 8 keeps the last write inside the data.
    for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 7] = 0x10;  // width, big-endian, after length, precision and height
            jpeg[i + 8] = 0x01;
            patched = true;
            break;
        }
    }
    // Without a patched header the file would still be the valid fixture, and the check below
    // would say nothing about the limit.
    ASSERT_TRUE(patched) << "the fixture has a frame header";
    EXPECT_EQ(decode(jpeg), nullptr) << "JPEG 4097 wide";
}
