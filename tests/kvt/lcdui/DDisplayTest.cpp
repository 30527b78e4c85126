/*
 * Checks that a display registers itself with its application, hides and shows canvases as the
 * current one changes, and copies the current canvas to a headless screen on flush. The tests
 * paint known 16-bit values into a canvas's back buffer, flush, then read the screen's last frame,
 * frame count or back buffer. Order matters: a canvas takes its size from the display and the
 * doubling state at the moment it is made, so several tests change the engine's switches after
 * that and before the flush.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lcdui/DCanvas.h"
#include "kvt/lcdui/DDisplay.h"
#include "platform/FrogSurface.h"
#include "support/ScreenModel.h"
#include "support/TestHelpers.h"

using namespace platform;

namespace {

using kvt::lang::dnew;
using kvt::microedition::lcdui::DCanvas;
using kvt::microedition::lcdui::DDisplay;
using testsupport::thrownCode;
namespace ExceptionCode = kvt::lang::ExceptionCode;

// Writes what it is told, and whether it was shown at that moment, to a shared log.
class LoggingCanvas : public DCanvas {
public:
    LoggingCanvas(std::vector<std::string>* log, std::string name)
        : log_(log), name_(std::move(name)) {}
    // isShown is read inside the callback, so the entry records the state during the notification,
    // not after it. One log shared by two canvases also gives the order of calls between them.
    void showNotify() override { log_->push_back(name_ + " show" + (isShown() ? " (shown)" : "")); }
    void hideNotify() override { log_->push_back(name_ + " hide" + (isShown() ? " (shown)" : "")); }

private:
    // Borrowed, not owned: the vector has to outlive every notification that the canvas can still
    // receive.
    std::vector<std::string>* log_;
    std::string name_;
};

// Takes the values row by row from the top left. at() throws if the list is shorter than the
// surface; surplus values are ignored, so a list that is too long goes unnoticed.
void fill(FrogSurface& surface, const std::vector<uint16_t>& pixels) {
    size_t i = 0;
    for (int32_t y = 0; y < surface.getHeight(); ++y) {
        for (int32_t x = 0; x < surface.getWidth(); ++x) surface.row(y)[x] = pixels.at(i++);
    }
}

class DDisplayTest : public screenmodel::ScreenModelTest {};

TEST_F(DDisplayTest, BecomesTheApplicationsDisplayAndPresentsOnce) {
    makeDisplay(4, 3);
    EXPECT_EQ(DDisplay::instance, display.ptr());
    EXPECT_EQ(application->getDisplay(), display);
    EXPECT_EQ(DDisplay::getDisplay(application), display);
    EXPECT_EQ(display->getWidth(), 4);
    EXPECT_EQ(display->getHeight(), 3);
    // Making the display already presents one frame, so the later tests count from 1 and a flush
    // that draws brings the count to 2.
    EXPECT_EQ(screen->frameCount(), 1u);
    EXPECT_TRUE(display->getCurrent().isNull());
}

TEST_F(DDisplayTest, WithoutApplicationNothingIsMadeOrPublished) {
    FrogDisplayParams params;
    params.width = 2;
    params.height = 2;
    params.backend = FrogDisplayBackend::headless;
    // The static_cast is unchecked and relies on the headless backend asked for in params.
    screen.reset(static_cast<FrogHeadlessDisplay*>(FrogDisplay::create(nullptr, params)));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(thrownCode([this] { dnew<DDisplay>(screen.get()); }),
              ExceptionCode::NullPointerException);
    EXPECT_EQ(DDisplay::instance, nullptr) << "a display that failed is not left behind";
    EXPECT_EQ(screen->frameCount(), 0u);
    EXPECT_EQ(thrownCode([] { DDisplay::getDisplay(nullptr); }),
              ExceptionCode::NullPointerException);
}

TEST_F(DDisplayTest, SetCurrentHidesTheOldThenShowsTheNew) {
    makeDisplay(2, 2);
    std::vector<std::string> log;
    auto first = dnew<LoggingCanvas>(&log, "first");
    auto second = dnew<LoggingCanvas>(&log, "second");

    display->setCurrent(first);
    display->setCurrent(second);
    EXPECT_FALSE(first->isShown());
    EXPECT_TRUE(second->isShown());
    // The show entry lacks the suffix because showNotify runs before the canvas counts as shown,
    // while hideNotify runs when it still does.
    EXPECT_EQ(log, (std::vector<std::string>{"first show", "first hide (shown)", "second show"}));

    log.clear();
    display->setCurrent(second);
    EXPECT_EQ(log, (std::vector<std::string>{"second hide (shown)", "second show"}))
        << "the current canvas set again runs both halves on it";
    EXPECT_TRUE(second->isShown());
    EXPECT_EQ(display->getCurrent(), second);

    log.clear();
    display->setCurrent(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"second hide (shown)"}));
    EXPECT_FALSE(second->isShown());
}

TEST_F(DDisplayTest, FlushCopiesTheCurrentCanvas) {
    makeDisplay(2, 2);
    auto canvas = dnew<DCanvas>();
    fill(*canvas->getBackBuffer(), {0x1111, 0x2222, 0x3333, 0x4444});

    // flush is static and finds its display through the shared instance, so makeDisplay has to
    // come first.
    DDisplay::flush();
    EXPECT_EQ(screen->frameCount(), 1u) << "nothing is current yet";

    display->setCurrent(canvas);
    DDisplay::flush();
    EXPECT_EQ(screen->frameCount(), 2u);
    EXPECT_EQ(screen->lastFrame(), (std::vector<uint16_t>{0x1111, 0x2222, 0x3333, 0x4444}));
}

TEST_F(DDisplayTest, FlushInTheBackgroundDrawsNothing) {
    makeDisplay(2, 2);
    auto canvas = dnew<DCanvas>();
    display->setCurrent(canvas);
    fill(*canvas->getBackBuffer(), {0x1111, 0x2222, 0x3333, 0x4444});
    // The screen gets a value that the canvas does not hold, so a copy made without presenting it
    // would show up too, not just a changed frame count.
    fill(*screen->getBackBuffer(), {0x0F0F, 0x0F0F, 0x0F0F, 0x0F0F});
    engine.background = true;

    DDisplay::flush();
    EXPECT_EQ(screen->frameCount(), 1u) << "only the presentation of the new display";
    FrogSurface* shown = screen->getBackBuffer();
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(shown->row(y)[x], 0x0F0F) << x << "," << y;
    }

    engine.background = false;
    DDisplay::flush();
    EXPECT_EQ(screen->frameCount(), 2u);
}

TEST_F(DDisplayTest, ACanvasSmallerThanTheScreenIsCopiedOverItsLastPicture) {
    // Made while the engine doubled pixels, flushed after it stopped.
    makeDisplay(4, 4, true);
    // With doubling on, the 4 x 4 screen gives a canvas of 4 / 2 = 2 pixels each way.
    auto canvas = dnew<DCanvas>();
    ASSERT_EQ(canvas->getWidth(), 2);
    display->setCurrent(canvas);
    fill(*canvas->getBackBuffer(), {0x1111, 0x2222, 0x3333, 0x4444});
    fill(*screen->getBackBuffer(), std::vector<uint16_t>(16, 0x0F0F));
    engine.doubled = false;

    DDisplay::flush();
    EXPECT_EQ(screen->lastFrame(), (std::vector<uint16_t>{
                                       0x1111, 0x2222, 0x0F0F, 0x0F0F,  //
                                       0x3333, 0x4444, 0x0F0F, 0x0F0F,  //
                                       0x0F0F, 0x0F0F, 0x0F0F, 0x0F0F,  //
                                       0x0F0F, 0x0F0F, 0x0F0F, 0x0F0F,  //
                                   }));
}

TEST_F(DDisplayTest, DoubledFlushShowsEveryPixelAsTwoByTwo) {
    makeDisplay(4, 4, true);
    auto canvas = dnew<DCanvas>();
    ASSERT_EQ(canvas->getWidth(), 2);
    ASSERT_EQ(canvas->getHeight(), 2);
    display->setCurrent(canvas);
    fill(*canvas->getBackBuffer(), {0x1111, 0x2222, 0x3333, 0x4444});

    // Canvas pixel (x, y) fills columns 2x and 2x + 1 of rows 2y and 2y + 1: 0x2222 at (1, 0)
    // lands in columns 2 and 3 of rows 0 and 1.
    DDisplay::flush();
    EXPECT_EQ(screen->lastFrame(), (std::vector<uint16_t>{
                                       0x1111, 0x1111, 0x2222, 0x2222,  //
                                       0x1111, 0x1111, 0x2222, 0x2222,  //
                                       0x3333, 0x3333, 0x4444, 0x4444,  //
                                       0x3333, 0x3333, 0x4444, 0x4444,  //
                                   }));
}

TEST_F(DDisplayTest, DoubledFlushStaysInsideAScreenTooSmallForTheCanvas) {
    // The canvas was made before the engine doubled pixels: twice its size does not fit.
    makeDisplay(3, 3);
    auto canvas = dnew<DCanvas>();
    display->setCurrent(canvas);
    fill(*canvas->getBackBuffer(), std::vector<uint16_t>(9, 0x5555));
    fill(*screen->getBackBuffer(), std::vector<uint16_t>(9, 0x0F0F));
    // The 3 x 3 canvas would now need 6 x 6. Only 3 / 2 = 1 whole pixel fits each way, so a single
    // 2 x 2 block is written and the last row and column keep 0x0F0F.
    engine.doubled = true;

    DDisplay::flush();
    EXPECT_EQ(screen->lastFrame(), (std::vector<uint16_t>{
                                       0x5555, 0x5555, 0x0F0F,  //
                                       0x5555, 0x5555, 0x0F0F,  //
                                       0x0F0F, 0x0F0F, 0x0F0F,  //
                                   }));
}

}  // namespace
