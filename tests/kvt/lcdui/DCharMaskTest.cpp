#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kvt/lcdui/DCharMask.h"

namespace {

using kvt::lang::dnew;
using kvt::microedition::lcdui::DCharMask;

// The drawing context walks row(r) for r < height and width bytes each; the font fills the
// rows one by one. A row that overlapped another, or a layout with the sides swapped, would
// show one glyph's ink in another place: each row is written alone and read back whole.
TEST(DCharMaskTest, EachRowIsItsOwnWidthBytesOfOneBlock) {
    const int32_t width = 5, height = 3;
    auto mask = dnew<DCharMask>(u'W', width, height);
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < width; ++c) mask->row(r)[c] = static_cast<uint8_t>(r * 16 + c + 1);
    }
    const uint8_t* whole = mask->row(0);
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            EXPECT_EQ(whole[r * width + c], r * 16 + c + 1)
                << "row " << r << " column " << c << ": rows follow one another without gaps";
        }
    }
}

TEST(DCharMaskTest, ANewCellHasNoInk) {
    auto mask = dnew<DCharMask>(u'A', 7, 9);
    const uint8_t* whole = mask->row(0);
    for (int32_t i = 0; i < 7 * 9; ++i) EXPECT_EQ(whole[i], 0) << "byte " << i;
}

TEST(DCharMaskTest, ANegativeSideCountsAsZeroAndTheOtherStays) {
    struct Case {
        int32_t width, height;
        int32_t keptWidth, keptHeight;
    };
    for (const Case& c : std::vector<Case>{
             {-1, 4, 0, 4}, {4, -1, 4, 0}, {0, 4, 0, 4}, {-5, -5, 0, 0}, {INT32_MIN, 2, 0, 2}}) {
        auto mask = dnew<DCharMask>(u'x', c.width, c.height);
        EXPECT_EQ(mask->getWidth(), c.keptWidth) << c.width << " x " << c.height;
        EXPECT_EQ(mask->getHeight(), c.keptHeight) << c.width << " x " << c.height;
    }
}

}  // namespace
