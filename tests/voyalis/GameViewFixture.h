#pragma once
// A view over the committed game data on a headless screen: the rules loaded from the real
// quiz files, a level started on a clock that stands still (so its questions are always the
// same), and the screen's graphics over a surface the tests read. Everything is released
// at the end of the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gamelib/ScreenCanvas.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "kvt/lcdui/LcduiTestUtil.h"
#include "platform/FrogSurface.h"
#include "support/ManualClock.h"
#include "voyalis/CommittedGameData.h"
#include "voyalis/GameLogic.h"
#include "voyalis/GameView.h"
#include "voyalis/SegmentSizeScope.h"

namespace voyalis::test {

// The RGB565 value a colour 0xRRGGBB is drawn as.
inline uint16_t rgb565(int32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) |
                                 ((rgb >> 3) & 0x001F));
}

class GameViewFixture : public lcduitest::SharedFontsReleased {
protected:
    static constexpr uint64_t kStart = 1000000;

    // The data and screen of that size, the rules over the real quiz data and a view of
    // them; level (0..20) started in a new game.
    void start(int32_t width, int32_t height, int32_t level = 0) {
        data = std::make_unique<CommittedGameData>(width, height);
        screen = std::make_unique<lcduitest::Canvas>(width, height);
        gamelib::ScreenCanvas::screenGraphics = screen->graphics;
        logic = kvt::lang::dnew<GameLogic>();
        logic->init(data->table(u"tours_params.dat"), data->table(u"answers.dat"),
                    data->table(u"levels.dat"));
        logic->newGame();
        logic->startLevel(level);
        view = kvt::lang::dnew<GameView>();
        view->setGameLogic(logic);
    }

    void TearDown() override {
        view = nullptr;
        logic = nullptr;
        gamelib::ScreenCanvas::screenGraphics = nullptr;
        screen.reset();
        data.reset();
        SharedFontsReleased::TearDown();
    }

    kvt::microedition::lcdui::DGraphicsPtr g() const { return screen->graphics; }
    uint16_t pixel(int32_t x, int32_t y) const { return screen->surface->row(y)[x]; }
    // The screen's pixels, row by row.
    std::vector<uint16_t> frame() const {
        const platform::FrogSurface& s = *screen->surface;
        std::vector<uint16_t> pixels;
        for (int32_t y = 0; y < s.getHeight(); ++y) {
            pixels.insert(pixels.end(), s.row(y), s.row(y) + s.getWidth());
        }
        return pixels;
    }

    // Pixels of the colour on the outline of the rectangle (x..x+w, y..y+h).
    int32_t outlineCount(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rgb) const {
        const uint16_t value = rgb565(rgb);
        int32_t count = 0;
        for (int32_t i = 0; i <= w; ++i) {
            count += (pixel(x + i, y) == value) + (pixel(x + i, y + h) == value);
        }
        for (int32_t j = 1; j < h; ++j) {
            count += (pixel(x, y + j) == value) + (pixel(x + w, y + j) == value);
        }
        return count;
    }
    static int32_t outlineLength(int32_t w, int32_t h) { return 2 * (w + 1) + 2 * (h - 1); }

    // A segment of the current question that holds none of its points.
    int32_t emptySegment() const {
        QuestionPtr question = logic->getCurrentQuestion();
        for (int32_t s = 1; s <= 9; ++s) {
            bool used = false;
            for (int32_t i = 0; i < question->getAnswerCount(); ++i) {
                used = used || question->getAnswer(i)->getGridIndex(false) == s;
            }
            if (!used) return s;
        }
        ADD_FAILURE() << "every segment holds a point";
        return 1;
    }

    testing_support::ManualClock clock{kStart};
    SegmentSizeScope segment{0};
    std::unique_ptr<CommittedGameData> data;
    std::unique_ptr<lcduitest::Canvas> screen;
    GameLogicPtr logic;
    GameViewPtr view;
};

}  // namespace voyalis::test
