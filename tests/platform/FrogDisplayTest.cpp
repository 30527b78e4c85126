/*
 * Checks the life of a display: creation within the size limits, drawing on its back buffer, and
 * destroy. The display is itself a rasterizer whose target is that back buffer, so drawing calls
 * on it show up in the buffer's rows. The tests that draw use the headless back end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/FrogDisplay.h"

using namespace platform;

TEST(FrogDisplayTest, SizesOutOfRangeGiveNoDisplay) {
    // Zero, negative and 4097 are tried on one side at a time with the other side valid, so
    // neither check can hide behind the other.
    const int32_t sizes[][2] = {{0, 320}, {240, 0}, {-240, 320}, {4097, 320}, {240, 4097}};
    for (const auto& size : sizes) {
        for (FrogDisplayBackend backend : {FrogDisplayBackend::headless, FrogDisplayBackend::sdl}) {
            FrogDisplayParams params;
            params.width = size[0];
            params.height = size[1];
            params.backend = backend;
            EXPECT_EQ(FrogDisplay::create(nullptr, params), nullptr)
                << size[0] << "x" << size[1] << " back end " << static_cast<int>(backend);
        }
    }
}

TEST(FrogDisplayTest, DefaultScreenIsPortrait240x320AndTheDisplayDrawsOnIt) {
    FrogDisplayParams params;
    params.backend = FrogDisplayBackend::headless;
    std::unique_ptr<FrogDisplay> display(FrogDisplay::create(nullptr, params));
    ASSERT_NE(display, nullptr);
    FrogSurface* backBuffer = display->getBackBuffer();
    ASSERT_NE(backBuffer, nullptr);
    EXPECT_EQ(backBuffer->getWidth(), 240);
    EXPECT_EQ(backBuffer->getHeight(), 320);
    // The display is a rasterizer on its back buffer, clipped to all of it.
    EXPECT_EQ(display->getSurface(), backBuffer);
    EXPECT_EQ(display->getClipper().right, 240);
    EXPECT_EQ(display->getClipper().bottom, 320);
    display->clear(0x1234);
    // The last pixel, row 319 and column 239, shows that clear reached the far corner.
    EXPECT_EQ(backBuffer->row(319)[239], 0x1234);
    display->destroy();
}

TEST(FrogDisplayTest, DestroyReleasesTheBackBufferAndStopsUpdates) {
    FrogDisplayParams params;
    params.width = 4;
    params.height = 3;
    params.backend = FrogDisplayBackend::headless;
    std::unique_ptr<FrogDisplay> display(FrogDisplay::create(nullptr, params));
    ASSERT_NE(display, nullptr);
    display->destroy();
    EXPECT_EQ(display->getBackBuffer()->getWidth(), 0) << "pixels released";
    // Drawing and showing after destroy must do nothing harmful.
    display->clear(0xFFFF);
    display->drawLine(0, 0, 3, 2, 0xFFFF);
    display->update(0);
    // A second destroy must be harmless as well; the unique_ptr then deletes the object itself.
    display->destroy();
}
