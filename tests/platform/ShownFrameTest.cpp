/*
 * Feeds a series of frames to one ShownFrame and checks that take tells whether each differs from
 * the one before. The steps share two surfaces and build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ShownFrame.h"

using platform::FrogSurface;
using platform::ShownFrame;

TEST(ShownFrameTest, TellsAChangedFrameFromTheSameOne) {
    std::unique_ptr<FrogSurface> small(FrogSurface::create(4, 3));
    std::unique_ptr<FrogSurface> wide(FrogSurface::create(6, 2));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(wide, nullptr);
    // Filled row by row through row(), with no assumption that one row follows the next in memory.
    for (int32_t y = 0; y < 3; ++y) std::fill(small->row(y), small->row(y) + 4, 0x0101);
    for (int32_t y = 0; y < 2; ++y) std::fill(wide->row(y), wide->row(y) + 6, 0x0101);
    struct Step {
        const char* what;
        FrogSurface* frame;
        int32_t x, y;  // a pixel set before the step, x < 0 for none
        uint16_t value;
        bool changed;
    };
    // A changed pixel stays set for later steps. The same surface is passed again after an edit,
    // so take has to compare pixels with its own copy, not addresses. Both sizes hold 12 pixels, 4
    // x 3 and 6 x 2.
    const std::vector<Step> steps = {
        {"the first frame", small.get(), -1, 0, 0, true},
        {"the same", small.get(), -1, 0, 0, false},
        {"the first pixel", small.get(), 0, 0, 0x0102, true},
        {"the same", small.get(), -1, 0, 0, false},
        {"the last pixel", small.get(), 3, 2, 0xFFFF, true},
        {"a pixel set to what it was", small.get(), 1, 1, 0x0101, false},
        {"another size with the same pixel count", wide.get(), -1, 0, 0, true},
        {"the same", wide.get(), -1, 0, 0, false},
    };
    ShownFrame shown;
    EXPECT_TRUE(shown.empty());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.x >= 0) step.frame->row(step.y)[step.x] = step.value;
        EXPECT_EQ(shown.take(*step.frame), step.changed);
        EXPECT_EQ(shown.width(), step.frame->getWidth());
        EXPECT_EQ(shown.height(), step.frame->getHeight());
    }
    EXPECT_EQ(shown.pixels(), std::vector<uint16_t>(12, 0x0101)) << "the last frame's copy";
    shown.clear();
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(shown.take(*wide)) << "after clear the next frame counts as changed";
}
