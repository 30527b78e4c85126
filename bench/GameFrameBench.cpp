// One in-game frame at 480x640 from the committed data and the view's own painters, after a
// wrong answer in the timed mode: the copy of the composed screen, the cursor and feedback
// frames, 20 sprites of the atlases, the score and the fading question text, more text in
// the game's bitmap font up to 200 glyphs in all, the indicator and one band at constant
// alpha. Goal: at most 3 x memcpy of the frame. The whole painter of that phase, which also
// draws the frame's panels again over their whole length, is measured beside it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "BenchRatio.h"
#include "gamelib/ImageFont.h"
#include "gamelib/ImageFontArray.h"
#include "gamelib/ImageManager.h"
#include "gamelib/ScreenCanvas.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "platform/FrogSurface.h"
#include "support/ManualClock.h"
#include "voyalis/Answer.h"
#include "voyalis/CommittedGameData.h"
#include "voyalis/GameLogic.h"
#include "voyalis/GameView.h"
#include "voyalis/Question.h"

namespace {

using gamelib::ScreenCanvas;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DGraphics;
using kvt::microedition::lcdui::DGraphicsPtr;
using kvt::microedition::lcdui::DImage;
using kvt::microedition::lcdui::DImagePtr;
using voyalis::GameLogic;
using voyalis::GameView;

constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 640;
constexpr int32_t kGlyphs = 200;

// A segment of the current question that holds none of its points.
int32_t emptySegment(GameLogic& logic) {
    voyalis::QuestionPtr question = logic.getCurrentQuestion();
    for (int32_t s = 1; s <= 9; ++s) {
        bool used = false;
        for (int32_t i = 0; i < question->getAnswerCount(); ++i) {
            used = used || question->getAnswer(i)->getGridIndex(false) == s;
        }
        if (!used) return s;
    }
    return 1;
}

int32_t nonBlank(const DStringPtr& text) {
    int32_t n = 0;
    for (char16_t unit : text->units()) n += unit != u' ';
    return n;
}

// range(0): 0 the frame above, 1 the whole painter of the phase.
void BM_InGameFrame(benchmark::State& state) {
    voyalis::test::CommittedGameData data(kWidth, kHeight);
    {
        std::unique_ptr<platform::FrogSurface> surface(
            platform::FrogSurface::create(kWidth, kHeight));
        DGraphicsPtr g = dnew<DGraphics>(surface.get());
        ScreenCanvas::screenGraphics = g;

        // The same question in every run, so that runs compare: the game's generator is
        // seeded from the clock. This start draws one of the longer questions (13 glyphs with
        // the score), so that the goal holds for the shorter ones too.
        auto clock = std::make_unique<testing_support::ManualClock>(4);
        auto logic = dnew<GameLogic>();
        logic->init(data.table(u"tours_params.dat"), data.table(u"answers.dat"),
                    data.table(u"levels.dat"));
        logic->newGame();
        logic->hardcore = 1;
        logic->startLevel(0);
        auto view = dnew<GameView>();
        view->setGameLogic(logic);
        view->touchScreen = true;
        view->buildGameScreen();
        logic->cursorCell = emptySegment(*logic);
        logic->answer(logic->cursorCell);
        logic->remainingTime = 7000;
        view->blink = true;
        view->fadeAlpha = 160;
        clock.reset();

        // The painter's own glyphs: the score and the question shown.
        const DStringPtr question = gamelib::GameLib::texts->get(
            kvt::lang::DInteger::toString(logic->previousQuestionIndex + 1));
        const int32_t own =
            nonBlank(question) +
            nonBlank(kvt::lang::DInteger::toString(logic->earlierTotal + logic->levelPoints));
        gamelib::ImageFontPtr font = ScreenCanvas::fonts->get(ScreenCanvas::FONT_GAME);
        std::u16string extra;
        for (int32_t i = own; i < kGlyphs; ++i) extra += static_cast<char16_t>(u'A' + i % 26);
        // Lines of 40 glyphs over the map.
        std::vector<DStringPtr> lines;
        for (size_t at = 0; at < extra.size(); at += 40) {
            lines.push_back(dnew<kvt::lang::DString>(std::u16string_view(extra).substr(at, 40)));
        }
        DImagePtr band = DImage::createMutableImage(kWidth, 48);

        gamelib::ImageManagerPtr atlas = view->gameAtlas;
        const int32_t c = view->mapSize / 3;
        const voyalis::MapPoint marker = logic->getCorrectPoint();
        auto sprite = [&](int32_t index, int32_t x, int32_t y) {
            atlas->drawAnimation(g, index, x, y, 0, 0, false, 255);
        };
        const bool wholePainter = state.range(0) == 1;
        benchratio::measure(state, static_cast<size_t>(kWidth) * kHeight * 2, [&] {
            if (wholePainter) {
                view->paintPlay(g, voyalis::PLAY_ANSWERED);
                return;
            }
            g->drawImageOpaque(view->offscreen, 0, 0, 0, 0);
            view->drawCellFrame(g, logic->lastChoice, GameView::COLOUR_CURSOR);
            view->drawCellFrame(g, logic->getCorrectCell(), GameView::COLOUR_WRONG);
            // Twenty sprites: the nine overlays, the score plate and the question panel (with
            // their texts), the timed plate and the menu button (with the indicator), the
            // marker and six pieces of the frame.
            view->drawSegmentOverlay(g);
            view->drawScore(g);
            view->drawQuestion(g);
            view->drawPlates(g);
            view->markerAtlas->drawAnimation(g, 0, view->mapX + c * 3 * marker.x / 480,
                                             view->mapY + c * 3 * marker.y / 480, 0, 0, false, 255);
            sprite(GameView::ANIM_CORNER, 0, 0);
            sprite(GameView::ANIM_LEFT_COLUMN, 0, 200);
            sprite(GameView::ANIM_RIGHT_COLUMN, kWidth - 30, 200);
            sprite(GameView::ANIM_TOP_ROW, 100, 0);
            sprite(GameView::ANIM_TOP_ROW, 300, 0);
            sprite(GameView::ANIM_BOTTOM_ROW, 200, kHeight);
            int32_t y = 120;
            for (const DStringPtr& line : lines) {
                font->drawString(g, line, kWidth / 2, y, DGraphics::HCENTER, 255);
                y += font->getHeight();
            }
            g->drawImageAlpha(band, 0, 400, 128, 0);
        });
        if (!wholePainter) state.counters["glyphs"] = own + static_cast<double>(extra.size());

        ScreenCanvas::screenGraphics = nullptr;
    }
}

}  // namespace

BENCHMARK(BM_InGameFrame)->Arg(0)->Arg(1);
