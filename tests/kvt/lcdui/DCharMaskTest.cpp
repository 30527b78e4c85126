#include <gtest/gtest.h>

#include <vector>

#include "kvt/lcdui/DCharMask.h"

namespace {

using kvt::lang::dnew;
using kvt::microedition::lcdui::DCharMask;

TEST(DCharMaskTest, StartsWithoutInkAndKeepsItsRowsApart) {
    auto mask = dnew<DCharMask>(u'A', 3, 2);
    EXPECT_EQ(mask->getCharacter(), u'A');
    EXPECT_EQ(mask->getWidth(), 3);
    EXPECT_EQ(mask->getHeight(), 2);
    for (int32_t r = 0; r < 2; ++r) {
        for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(mask->row(r)[c], 0) << r << "," << c;
    }
    mask->row(1)[0] = 0xFF;
    EXPECT_EQ(mask->row(0)[0], 0);
    EXPECT_EQ(mask->row(0)[2], 0);
    EXPECT_EQ(mask->row(1)[0], 0xFF);
}

TEST(DCharMaskTest, NegativeSidesHoldNoPixels) {
    struct Case {
        int32_t width, height;
    };
    for (const Case& c : std::vector<Case>{{-1, 4}, {4, -1}, {0, 4}, {-5, -5}}) {
        auto mask = dnew<DCharMask>(u'x', c.width, c.height);
        EXPECT_GE(mask->getWidth(), 0);
        EXPECT_GE(mask->getHeight(), 0);
        EXPECT_EQ(int64_t{mask->getWidth()} * mask->getHeight(), 0) << c.width << " x " << c.height;
    }
}

}  // namespace
