/*
 * Checks the SDL display by reading back what its renderer drew: RGB565 pixels must be widened,
 * scaled to the window and presented only when there is something new. The fixture opens a fresh
 * display of 240 x 320 for each test and skips the test unless SDL's dummy driver is in use. Tests
 * draw on the back buffer, call update or repaint, and then compare the count of presents or
 * single window pixels. The widening function is also tested on its own, without a window.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/sdl/FrogSdlDisplay.h"

namespace {

using platform::FrogSdlDisplay;

// A 16-bit pixel and the colour expected for it. For 0x8410 the channels are 16, 32 and 16: red
// gives 16 * 8 + 4 = 0x84, green 32 * 4 + 2 = 0x82, and blue 0x84 again.
struct Colour {
    uint16_t rgb565;
    uint32_t rgb;  // 0xRRGGBB as shown
};

// Each channel widened with its top bits repeated: white stays white.
const std::vector<Colour> kColours = {
    {0x0000, 0x000000}, {0xFFFF, 0xFFFFFF}, {0xF800, 0xFF0000},
    {0x07E0, 0x00FF00}, {0x001F, 0x0000FF}, {0x8410, 0x848284},
    {0x1234, 0x1045A5}, {0xF81F, 0xFF00FF}, {0x0841, 0x080808},
};

// There is no screen to look at: CTest runs these with SDL's dummy video driver, which
// opens windows that show nothing but keeps what the renderer drew.
class FrogSdlDisplayTest : public testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        // This has to come before the display is created, as creating it is what would open a real
        // window. A skip in SetUp returns from it and keeps the test body from running.
        if (driver == nullptr || std::strcmp(driver, "dummy") != 0) {
            GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy (CTest sets it), so as not to open a "
                            "real window";
        }
        platform::FrogDisplayParams params;
        params.backend = platform::FrogDisplayBackend::sdl;
        display_.reset(platform::FrogDisplay::create(nullptr, params));
        if (display_ == nullptr) {
            GTEST_SKIP() << "SDL's dummy video driver cannot open a screen on this machine";
        }
        // Gives access to the window and the present count, which the common interface used
        // through display_ does not offer here.
        sdl_ = dynamic_cast<FrogSdlDisplay*>(display_.get());
        ASSERT_NE(sdl_, nullptr) << "the SDL back end was chosen";
    }

    // What the window shows at back-buffer pixel (x, y), as 0xRRGGBB.
    uint32_t shownAt(int32_t x, int32_t y) {
        SDL_Renderer* renderer = SDL_GetRenderer(sdl_->getWindow());
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer, &width, &height);
        // The window is taken to be a whole multiple of the 240-pixel picture, with the same
        // factor for both directions.
        int scale = width / 240;
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(),
                                 width * 4) != 0) {
            ADD_FAILURE() << "cannot read the window back: " << SDL_GetError();
            return 0;
        }
        // The last of the scale x scale block, so that a picture left unscaled shows.
        size_t at = static_cast<size_t>((y + 1) * scale - 1) * static_cast<size_t>(width) +
                    static_cast<size_t>((x + 1) * scale - 1);
        // At a scale of 2 the window is 480 wide, and pixel (0, 0) is read at row 1, column 1,
        // entry 481; an unscaled picture would have its pixel (1, 1) there. The top byte carries
        // no colour in this format and is masked off.
        return pixels[at] & 0xFFFFFFu;
    }

    // Owns the display. It is null if opening failed, in which case the test is skipped.
    std::unique_ptr<platform::FrogDisplay> display_;
    // The same object as display_, not owned.
    FrogSdlDisplay* sdl_ = nullptr;
};

// A suite of its own without the fixture, so it runs under any video driver; googletest does not
// let TEST and TEST_F share a suite name.
TEST(FrogSdlDisplayWidenTest, EachChannelIsWidenedWithItsTopBitsRepeated) {
    const std::vector<Colour>& cases = kColours;
    std::vector<uint16_t> row;
    for (const Colour& c : cases) row.push_back(c.rgb565);
    std::vector<uint32_t> rgb(row.size());
    std::vector<uint32_t> bgr(row.size());
    // The last argument picks the channel order: 0x1234 becomes 0xFF1045A5 with false and
    // 0xFFA54510 with true.
    platform::widenRgb565Row(row.data(), rgb.data(), static_cast<int32_t>(row.size()), false);
    platform::widenRgb565Row(row.data(), bgr.data(), static_cast<int32_t>(row.size()), true);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::Message() << std::hex << "RGB565 0x" << cases[i].rgb565);
        uint32_t r = cases[i].rgb >> 16;
        uint32_t g = (cases[i].rgb >> 8) & 0xFF;
        uint32_t b = cases[i].rgb & 0xFF;
        EXPECT_EQ(rgb[i], 0xFF000000u | cases[i].rgb) << "opaque, red on top";
        EXPECT_EQ(bgr[i], 0xFF000000u | (b << 16) | (g << 8) | r) << "opaque, blue on top";
    }
}

TEST_F(FrogSdlDisplayTest, OpensItsOwnWindowAndClosesIt) {
    EXPECT_NE(sdl_->getWindow(), nullptr) << "it opened a window of its own";
    EXPECT_EQ(display_->getBackBuffer()->getWidth(), 240);
    EXPECT_EQ(display_->getBackBuffer()->getHeight(), 320);
    display_->clear(0xF800);
    display_->update(0);
    display_->destroy();
    EXPECT_EQ(sdl_->getWindow(), nullptr);
    display_->update(0);  // harmless after destroy
    display_->repaint();
    // Only the update before destroy was presented; the update and repaint after it add nothing.
    EXPECT_EQ(sdl_->presentCount(), 1u);
}

TEST_F(FrogSdlDisplayTest, OnlyAChangedFrameOrARepaintIsPresented) {
    struct Step {
        const char* what;
        uint16_t pixel;  // the back buffer's last pixel before the step; the rest stays 0
        bool repaint;    // repaint instead of update
        uint64_t presents;
    };
    // The steps build on each other and the last column is the running total. A frame is compared
    // with the one presented last, so going back to an earlier picture counts as a change. A
    // repaint presents again without any change, but not before there has been a first frame.
    const std::vector<Step> steps = {
        {"a repaint before any frame", 0, true, 0},
        {"the first frame", 0, false, 1},
        {"the same again", 0, false, 1},
        {"and again", 0, false, 1},
        {"one pixel changed", 0x1234, false, 2},
        {"unchanged", 0x1234, false, 2},
        {"the window lost its picture", 0x1234, true, 3},
        {"unchanged after the repaint", 0x1234, false, 3},
        {"back to the first picture", 0, false, 4},
    };
    display_->clear(0);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The very last pixel is the one that changes, so a comparison that stopped short of the
        // end would miss it.
        display_->getBackBuffer()->row(319)[239] = step.pixel;
        if (step.repaint) {
            display_->repaint();
        } else {
            display_->update(0);
        }
        EXPECT_EQ(sdl_->presentCount(), step.presents);
    }
}

TEST_F(FrogSdlDisplayTest, TheWindowShowsTheBackBuffersColours) {
    const std::vector<Colour>& cases = kColours;
    display_->clear(0x0841);
    for (size_t i = 0; i < cases.size(); ++i) {
        // Nine colours 25 pixels apart end at x = 200, inside the row, with background between
        // them to show any that spill over.
        display_->getBackBuffer()->row(7)[i * 25] = cases[i].rgb565;
    }
    display_->update(0);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::Message() << std::hex << "RGB565 0x" << cases[i].rgb565);
        EXPECT_EQ(shownAt(static_cast<int32_t>(i * 25), 7), cases[i].rgb);
    }
    EXPECT_EQ(shownAt(239, 319), 0x080808u) << "the last pixel";

    // What a repaint shows is the frame presented last, also when the back buffer was
    // drawn on since without an update.
    SDL_Renderer* renderer = SDL_GetRenderer(sdl_->getWindow());
    // Wipes the renderer's picture, so the colours read below can only have been drawn by the
    // repaint.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    display_->clear(0xFFFF);
    display_->repaint();
    // x = 50 holds the third colour, 2 * 25, which is pure red.
    EXPECT_EQ(shownAt(50, 7), 0xFF0000u);
    EXPECT_EQ(shownAt(0, 0), 0x080808u) << "not the white drawn since";
}

}  // namespace
