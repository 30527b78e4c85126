#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/sdl/FrogSdlDisplay.h"

// Only a smoke test: there is no screen to look at. CTest runs it with SDL's dummy video
// driver, which opens windows that show nothing.
TEST(FrogSdlDisplayTest, OpensUpdatesAndClosesWithTheDummyDriver) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver == nullptr || std::strcmp(driver, "dummy") != 0) {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy (CTest sets it), so as not to open a "
                        "real window";
    }
    platform::FrogDisplayParams params;
    params.backend = platform::FrogDisplayBackend::sdl;
    std::unique_ptr<platform::FrogDisplay> display(platform::FrogDisplay::create(nullptr, params));
    if (display == nullptr) {
        GTEST_SKIP() << "SDL's dummy video driver cannot open a screen on this machine";
    }
    auto* sdl = dynamic_cast<platform::FrogSdlDisplay*>(display.get());
    ASSERT_NE(sdl, nullptr) << "the SDL back end was chosen";
    EXPECT_NE(sdl->getWindow(), nullptr) << "it opened a window of its own";
    EXPECT_EQ(display->getBackBuffer()->getWidth(), 240);
    EXPECT_EQ(display->getBackBuffer()->getHeight(), 320);
    display->clear(0xF800);
    display->update(0);
    display->update(0);
    display->destroy();
    EXPECT_EQ(sdl->getWindow(), nullptr);
    display->update(0);  // harmless after destroy
}
