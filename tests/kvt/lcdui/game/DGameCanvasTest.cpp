/*
 * Draws through a game canvas's graphics contexts on a 3 by 2 display and checks two stages:
 * pixels land in the canvas's back buffer, and a flush carries them to the screen if the canvas is
 * current.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/game/DGameCanvas.h"
#include "platform/FrogSurface.h"
#include "support/ScreenModel.h"

namespace {

using kvt::lang::dnew;
using kvt::microedition::lcdui::DGraphicsPtr;
using kvt::microedition::lcdui::game::DGameCanvas;
using kvt::microedition::lcdui::game::DGameCanvasPtr;

class DGameCanvasTest : public screenmodel::ScreenModelTest {
protected:
    void SetUp() override { makeDisplay(3, 2); }
};

TEST_F(DGameCanvasTest, GraphicsDrawOnTheBackBufferAndKeepTheCanvas) {
    DGameCanvasPtr canvas = dnew<DGameCanvas>();
    DGraphicsPtr first = canvas->getGraphics();
    DGraphicsPtr second = canvas->getGraphics();
    EXPECT_NE(first.ptr(), second.ptr()) << "every call makes a new context";
    EXPECT_EQ(first->getClipWidth(), 3);
    EXPECT_EQ(first->getClipHeight(), 2);

    platform::FrogSurface* buffer = canvas->getBackBuffer();
    // The raw buffer pointer stays usable after this because the context still holds the canvas.
    canvas = nullptr;
    first->setColor(0xFFFFFF);
    // Width and height count one pixel less than is painted: 0 by 1 fills column 1 in both rows.
    first->fillRect(1, 0, 0, 1);
    EXPECT_EQ(buffer->row(0)[1], 0xFFFF) << "the context keeps the canvas and its buffer";
    EXPECT_EQ(buffer->row(1)[1], 0xFFFF);
    EXPECT_EQ(buffer->row(0)[0], 0x0000);
}

TEST_F(DGameCanvasTest, FlushGraphicsShowsOnlyWhileShown) {
    DGameCanvasPtr canvas = dnew<DGameCanvas>();
    DGraphicsPtr graphics = canvas->getGraphics();
    graphics->setColor(0xFF0000);
    // By the same rule 2 by 1 covers the whole 3 by 2 buffer, hence six pixels of 0xF800.
    graphics->fillRect(0, 0, 2, 1);

    canvas->flushGraphics();
    EXPECT_EQ(screen->frameCount(), 1u) << "not current: nothing reaches the screen";

    display->setCurrent(canvas);
    canvas->flushGraphics();
    EXPECT_EQ(screen->frameCount(), 2u);
    EXPECT_EQ(screen->lastFrame(), std::vector<uint16_t>(6, 0xF800));
}

}  // namespace
