#include <gtest/gtest.h>

#include <vector>

#include "voyalis/Answer.h"
#include "voyalis/SegmentSizeScope.h"

namespace {

using kvt::lang::dnew;
using voyalis::Answer;
using voyalis::AnswerPtr;

TEST(AnswerTest, GridNumbersOfPoints) {
    struct Case {
        int32_t g;
        int32_t x;
        int32_t y;
        int32_t segment;
        int32_t cell;
    };
    const std::vector<Case> cases = {
        // G = 300 (map width 900), cells of 100. (450, 150) lies at (150, 150)
        // within segment 2: the middle of the segment, cell 5.
        {300, 450, 150, 2, 5},
        {300, 0, 0, 1, 1},
        {300, 899, 899, 9, 9},
        {300, 299, 300, 4, 3},
        {300, 150, 450, 4, 5},
        {300, 600, 0, 3, 1},
        // G = 480 (map width 1440), cells of 160.
        {480, 500, 1000, 8, 1},
        {480, 720, 720, 5, 5},
        {480, 479, 0, 1, 3},
        {480, 1439, 1439, 9, 9},
        {480, 160, 960, 7, 2},
        {480, 160, 959, 4, 8},
        // No grid yet: no segment and no cell, and no division by zero.
        {0, 450, 150, 0, 0},
        {2, 450, 150, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "G " << c.g << " point (" << c.x << ", " << c.y << ")");
        voyalis::test::SegmentSizeScope size(c.g);
        AnswerPtr answer = dnew<Answer>();
        answer->setPosition(c.x, c.y);
        EXPECT_EQ(answer->getX(), c.x);
        EXPECT_EQ(answer->getY(), c.y);
        EXPECT_EQ(answer->getGridIndex(false), c.segment) << "segment number";
        EXPECT_EQ(answer->getGridIndex(true), c.cell) << "cell number within the segment";
        EXPECT_TRUE(answer->isInGridIndex(false, c.segment));
        EXPECT_TRUE(answer->isInGridIndex(true, c.cell));
        EXPECT_FALSE(answer->isInGridIndex(false, c.segment + 1));
    }
}

}  // namespace
