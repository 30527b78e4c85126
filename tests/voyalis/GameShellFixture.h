#pragma once
// The whole game in one process, headless: the application shell over a copy of the built
// game.dat, the controller made by its factory, a fresh user data folder and a clock that
// moves only when told (and through the start-up's waits). Sounds go to the manual output,
// so a test can ask which slots play. Keys and taps reach the canvas as the host hands them
// over; every frame is one shell pass of one fixed step.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "gamelib/GameLib.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/SoundManager.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIWidget.h"
#include "kvt/io/D7zipInputStream.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DCanvas.h"
#include "kvt/lcdui/DDisplay.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/media/DPlayer.h"
#include "kvt/midlet/DMIDlet.h"
#include "kvt/util/DHashtable.h"
#include "kvt/util/DVector.h"
#include "platform/FrogDisplay.h"
#include "platform/ManualAudioDriver.h"
#include "platform/headless/FrogHeadlessDisplay.h"
#include "support/ManualClock.h"
#include "support/ProgramScratch.h"
#include "support/TempDataFolder.h"
#include "voyalis/Game.h"
#include "voyalis/GameLogic.h"
#include "voyalis/GameView.h"

namespace voyalis::test {

// One run of the program: made by start, ended by stop (or the end of the test). The data
// folder outlives it, so a second run continues the first one's saved data.
class GameShellFixture : public testing::Test {
protected:
    static constexpr int64_t kFrameMillis = 42;
    // Key codes as the canvas receives them.
    static constexpr int32_t KEY_FIRE = kvt::microedition::lcdui::DCanvas::KEY_SELECT;
    static constexpr int32_t KEY_SOFT_LEFT = kvt::microedition::lcdui::DCanvas::KEY_SOFT_LEFT;
    static constexpr int32_t KEY_LEFT = 0x25;
    static constexpr int32_t KEY_UP = 0x26;
    static constexpr int32_t KEY_RIGHT = 0x27;
    static constexpr int32_t KEY_DOWN = 0x28;

    void SetUp() override {
        clock.setAdvanceOnSleep(true);
        previousDriver_ = platform::installAudioDriver(&audio);
        savedArchive_ = gamelib::GameLib::archiveName;
        std::filesystem::copy_file(MUNDORO_GAME_DAT, scratch_.path() / "game.dat");
        gamelib::GameLib::archiveName = scratch_.name("game.dat");
        gamelib::GameLib::setGameFactory(Game::create);
    }

    void TearDown() override {
        stop();
        gamelib::GameLib::setGameFactory(nullptr);
        gamelib::GameLib::archiveName = savedArchive_;
        kvt::microedition::media::DPlayer::closeSpeaker();
        platform::installAudioDriver(previousDriver_);
    }

    // The host's start: the display over a new headless screen of that size, the shell, its
    // start-up.
    void start(int32_t width = platform::kFrogDefaultScreenWidth,
               int32_t height = platform::kFrogDefaultScreenHeight) {
        platform::FrogDisplayParams params;
        params.width = width;
        params.height = height;
        params.backend = platform::FrogDisplayBackend::headless;
        screen.reset(static_cast<platform::FrogHeadlessDisplay*>(
            platform::FrogDisplay::create(nullptr, params)));
        ASSERT_NE(screen, nullptr);
        app = kvt::lang::dnew<gamelib::GameLib>();
        display = kvt::lang::dnew<kvt::microedition::lcdui::DDisplay>(screen.get());
        app->startApp();
        game = static_cast<Game*>(gamelib::GameLib::game.get());
        ASSERT_NE(game, nullptr) << "the controller was made";
    }

    // The host's end: the application destroyed, every global released.
    void stop() {
        if (app.isNull()) return;
        game = nullptr;
        app->destroyApp(true);
        app = nullptr;
        gamelib::GameLib::releaseGlobals();
        kvt::microedition::midlet::DMIDlet::instance = nullptr;
        if (!display.isNull()) display->setCurrent(nullptr);
        display = nullptr;
        kvt::microedition::lcdui::DFont::fontCache = nullptr;
        kvt::io::D7zipInputStream::closeArchive();
        gamelib::GameLib::resolutionSupported = false;
        screen->destroy();
        screen.reset();
    }

    // One shell pass after millis: one fixed step, then the paint.
    void frame(int64_t millis = kFrameMillis) {
        clock.advance(static_cast<uint64_t>(millis));
        app->tick();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // Frames until millis have passed.
    void wait(int64_t millis) {
        for (int64_t t = 0; t < millis; t += kFrameMillis) frame();
    }
    // A press and a release of the key, each applied on its own step.
    void key(int32_t code) {
        canvas()->keyPressed(code);
        canvas()->keyReleased(code);
        frame();
        frame();
    }
    // The pen down at (x, y) for one frame, then up for one.
    void tap(int32_t x, int32_t y) {
        canvas()->pointerPressed(x, y);
        frame();
        canvas()->pointerReleased(x, y);
        frame();
    }
    // A tap in the middle of the widget as it shows on the screen, then frames to settle.
    void tapOn(const gamelib::GUIWidgetPtr& w, int settleFrames = 4) {
        ASSERT_FALSE(w.isNull());
        gamelib::GUIRect r =
            w->rectToScreen(gamelib::GUIRect{0, 0, w->getBounds().w, w->getBounds().h});
        tap(r.x + r.w / 2, r.y + r.h / 2);
        frames(settleFrames);
    }

    static gamelib::ScreenCanvas* canvas() { return gamelib::GameLib::canvas.get(); }
    static gamelib::GUIWidgetPtr top() { return gamelib::GUIEngine::getInstance()->getTopScreen(); }
    // The screens on the stack, bottom first.
    static int32_t stackSize() { return gamelib::GUIEngine::getInstance()->screens->size(); }

    // Silences every sound, so that the next frame's sounds can be told apart.
    void silence() { game->sounds->stop(-1, false); }
    bool playing(int32_t slot) { return game->sounds->isPlaying(slot); }

    // The map cell (1..9) of the grid point on the screen: its centre.
    void tapCell(int32_t cell) {
        GameView& v = *game->view;
        const int32_t side = v.mapSize / 3;
        tap(v.mapX + ((cell - 1) % 3) * side + side / 2,
            v.mapY + ((cell - 1) / 3) * side + side / 2);
    }

    testing_support::ManualClock clock{1000000};
    testsupport::TempDataFolder dataFolder;
    platform::ManualAudioDriver audio;
    std::unique_ptr<platform::FrogHeadlessDisplay> screen;
    gamelib::GameLibPtr app;
    kvt::microedition::lcdui::DDisplayPtr display;
    // The running controller; owned by the shell.
    Game* game = nullptr;

private:
    scratch::ProgramScratch scratch_;
    std::u16string savedArchive_;
    platform::AudioDriver* previousDriver_ = nullptr;
};

}  // namespace voyalis::test
