/*
 * Checks 16-bit surfaces from creation to destruction: size limits, pixel access through a lock or
 * a row, the colour key, and 565 packing. The last two tests cover the search for key pixels:
 * findKeyUse looks through the pixels, and keyInUse then gives -1 if none holds the key. That
 * finding lasts only until something could have changed the pixels, after which keyInUse reports
 * the key again.
 */
#include <gtest/gtest.h>

#include "platform/FrogSurface.h"
#include "platform/SurfaceTestUtil.h"

using namespace platform;

using platformtest::SurfacePtr;

TEST(FrogSurfaceTest, CreateGivesSizePitchNoKeyAndWritablePixels) {
    SurfacePtr surface(FrogSurface::create(5, 3));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->getWidth(), 5);
    EXPECT_EQ(surface->getHeight(), 3);
    EXPECT_EQ(surface->getColorKey(), -1) << "new surfaces have no colour key";
    FrogLockInfo info;
    ASSERT_TRUE(surface->lock(info));
    // Five pixels of two bytes each make 10 bytes per row.
    EXPECT_EQ(info.pitch, 10) << "pitch is in bytes";
    ASSERT_NE(info.pixels, nullptr);
    // Pixel (x, y) is pitch * y bytes after pixel (0, 0): write the last one.
    uint16_t* last =
        reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(info.pixels) + info.pitch * 2) + 4;
    *last = 0x1234;
    surface->unlock();
    // Reading through row() after the unlock shows that both ways in reach the same pixel: x = 4,
    // y = 2.
    EXPECT_EQ(surface->row(2)[4], 0x1234);
}

TEST(FrogSurfaceTest, SizesOutOfRangeGiveNull) {
    const int32_t sizes[][2] = {{-1, 1},
                                {1, -1},
                                {kFrogMaxSurfaceSide + 1, 1},
                                {1, kFrogMaxSurfaceSide + 1},
                                {INT32_MIN, INT32_MIN}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        EXPECT_EQ(FrogSurface::create(size[0], size[1]), nullptr);
    }
    SurfacePtr largest(FrogSurface::create(kFrogMaxSurfaceSide, 1));
    EXPECT_NE(largest, nullptr) << "the largest side is allowed";
}

TEST(FrogSurfaceTest, EmptyAndDestroyedSurfacesHoldNoPixels) {
    // A zero side is not an error as a negative one is: create still gives an object, but it has
    // nothing to lock.
    SurfacePtr empty(FrogSurface::create(0, 7));
    ASSERT_NE(empty, nullptr);
    FrogLockInfo info;
    EXPECT_FALSE(empty->lock(info));
    EXPECT_EQ(info.pixels, nullptr);

    SurfacePtr surface(FrogSurface::create(4, 4));
    ASSERT_NE(surface, nullptr);
    surface->destroy();
    EXPECT_EQ(surface->getWidth(), 0);
    EXPECT_EQ(surface->getHeight(), 0);
    EXPECT_FALSE(surface->lock(info)) << "a destroyed surface cannot be locked";
    surface->destroy();  // twice is harmless; the destructor runs it a third time
}

TEST(FrogSurfaceTest, ColourKeyOutsideSixteenBitsMeansNone) {
    SurfacePtr surface(FrogSurface::create(1, 1));
    ASSERT_NE(surface, nullptr);
    // 0 is a real key, so "none" has to be -1. 0x10000 is the first value past sixteen bits, and
    // -5 shows that other negatives are stored as -1 too.
    const struct {
        int32_t given;
        int32_t kept;
    } cases[] = {{0xF81F, 0xF81F}, {0, 0}, {0xFFFF, 0xFFFF}, {-1, -1}, {0x10000, -1}, {-5, -1}};
    for (const auto& c : cases) {
        surface->setColorKey(c.given);
        EXPECT_EQ(surface->getColorKey(), c.kept) << "key " << c.given;
    }
}

TEST(FrogSurfaceTest, Pack565Truncates) {
    EXPECT_EQ(frogPack565(0xFF, 0x00, 0xFF), kFrogTransparent565);
    EXPECT_EQ(frogPack565(0xFF, 0xFF, 0xFF), 0xFFFF);
    EXPECT_EQ(frogPack565(0x07, 0x03, 0x07), 0x0000) << "low bits are dropped, not rounded";
    // The lowest bit that survives in each channel: 0x08 >> 3, 0x04 >> 2 and 0x08 >> 3 are all 1,
    // giving 0x0800 + 0x0020 + 0x0001.
    EXPECT_EQ(frogPack565(0x08, 0x04, 0x08), 0x0821);
    EXPECT_EQ(frogPack565(0xFF, 0x80, 0x40), 0xFC08);
}

TEST(FrogSurfaceTest, KeyInUseIsDroppedOnlyWhileNoPixelCanHoldIt) {
    using Step = void (*)(FrogSurface&);
    const struct {
        const char* name;
        Step after;  // what happens after findKeyUse on a surface without key pixels
        int32_t expected;
    } cases[] = {
        {"checked and untouched", [](FrogSurface&) {}, -1},
        {"locked for writing",
         [](FrogSurface& s) {
             // Taking the lock is enough to void the finding, even though no pixel is written.
             FrogLockInfo info;
             s.lock(info);
         },
         kFrogTransparent565},
        {"a writable row taken", [](FrogSurface& s) { s.row(1)[0] = 1; }, kFrogTransparent565},
        {"key taken away and put back",
         [](FrogSurface& s) {
             // Changing the key touches no pixel, so the finding for the earlier key still holds
             // once that key returns.
             s.setColorKey(-1);
             s.setColorKey(kFrogTransparent565);
         },
         -1},
        {"another key set", [](FrogSurface& s) { s.setColorKey(0x1234); }, 0x1234},
        {"destroyed", [](FrogSurface& s) { s.destroy(); }, kFrogTransparent565},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fill value 0x1235 differs from both keys used in the cases.
        SurfacePtr surface = platformtest::makeSurface(3, 2, 0x1234 + 1);
        surface->setColorKey(kFrogTransparent565);
        EXPECT_EQ(surface->keyInUse(), kFrogTransparent565) << "not looked at yet";
        surface->findKeyUse();
        c.after(*surface);
        EXPECT_EQ(surface->keyInUse(), c.expected);
    }
}

TEST(FrogSurfaceTest, KeyInUseStaysWhenAPixelHoldsTheKey) {
    // The first and last pixels of a 3x2 surface, to catch a search that skips either end: 5 gives
    // row 1, column 2.
    for (const int32_t at : {0, 5}) {
        SurfacePtr surface = platformtest::makeSurface(3, 2, 7);
        // Must come before findKeyUse: taking a writable row afterwards would void the finding,
        // and the check would pass whatever the search had found.
        surface->row(at / 3)[at % 3] = kFrogTransparent565;
        surface->setColorKey(kFrogTransparent565);
        surface->findKeyUse();
        EXPECT_EQ(surface->keyInUse(), kFrogTransparent565) << "key pixel at " << at;
    }
    SurfacePtr unkeyed = platformtest::makeSurface(2, 2, 7);
    unkeyed->findKeyUse();
    EXPECT_EQ(unkeyed->keyInUse(), -1) << "no key set";
}
