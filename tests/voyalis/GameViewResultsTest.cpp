// The progress diagram, the splash with its loading bar and the result screens.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gamelib/Animation.h"
#include "gamelib/AnimationArray.h"
#include "gamelib/ImageManager.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/VirtualKeyboard.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIText.h"
#include "guilib/GUIWidget.h"
#include "guilib/GUIWidgetAnimation.h"
#include "kvt/lang/DString.h"
#include "voyalis/GameView.h"
#include "voyalis/GameViewFixture.h"
#include "voyalis/QuizDataError.h"
#include "voyalis/QuizTestData.h"

namespace {

using gamelib::ScreenCanvas;
using kvt::lang::dnew;
using namespace voyalis;
using namespace voyalis::test;

class GameViewResultsTest : public GameViewFixture {
protected:
    // The frame holds 16-bit pixels, so the 24-bit colour is first reduced with rgb565; two
    // colours that differ only in the bits dropped there are counted as one.
    int32_t count(int32_t rgb) const {
        int32_t n = 0;
        for (uint16_t p : frame()) n += p == rgb565(rgb);
        return n;
    }
    // Expected strings are built from the loaded texts, so a changed translation does not break
    // the tests.
    std::string uiText(const char16_t* key) const {
        return gamelib::GameLib::texts->get(key)->toUtf8();
    }
};

TEST_F(GameViewResultsTest, ACurveValueOf25LiesHalfAStepAboveTheAxis) {
    lcduitest::Canvas canvas(60, 120);
    // This view never goes through start(), so the screen width is set by hand to match the
    // canvas, and the end of the test puts it back to 0 because it is a static shared with other
    // tests.
    ScreenCanvas::screenWidth = 60;
    auto view = dnew<GameView>();
    struct Case {
        std::vector<int32_t> values;
        int32_t y;
    };
    // The axis at y = 100, a y step of 20 per 10 percent from 20.
    const std::vector<Case> cases = {{{25, 25}, 90}, {{30, 30}, 80}, {{10, 0}, 100}};
    // A value v lies (v - 20) * 20 / 10 pixels above y = 100: 25 gives 10 and so y = 90, 30 gives
    // 20 and so y = 80. The values 10 and 0 would fall below the axis and are held on it at y =
    // 100.
    for (const Case& c : cases) {
        lcduitest::Canvas fresh(60, 120);
        view->drawCurve(fresh.graphics, c.values, 0xFFFFFF, 10, 100, 20, 20);
        const auto picture = fresh.picture();
        // The two values are 20 pixels apart from x = 10, so the line runs over 10..30; the second
        // pixel of its thickness adds column 9. That makes 22 set columns, with 31 and 32 empty,
        // and the row above y must stay empty as well.
        EXPECT_EQ(picture[c.y].substr(9, 22), std::string(22, '#')) << "two pixels thick";
        EXPECT_EQ(picture[c.y].substr(31, 2), "..");
        EXPECT_EQ(picture[c.y - 1].substr(9, 22), std::string(22, '.'));
    }
    ScreenCanvas::screenWidth = 0;
}

TEST_F(GameViewResultsTest, TheDiagramDrawsTheReferenceAndPlayerCurves) {
    start(240, 320);
    view->loadDiagram();
    view->drawProgressDiagram(g());
    EXPECT_GT(count(0xF9CF86), 1000) << "the bands";
    for (int32_t colour : {0x7A03E9, 0xE72829, 0xF46F03}) {
        EXPECT_GT(count(colour), 100) << std::hex << "curve and legend 0x" << colour;
    }
    // Nothing finished yet: the player's colour is only the legend's three lines.
    const int32_t legend = count(0x0ED511);
    // Each legend line covers both of its end points: 240 / 8 + 1 = 31 pixels, so three lines give
    // 93.
    EXPECT_EQ(legend, 3 * (240 / 8 + 1));
    // Two neighbouring scores are the least that gives a line between two points. The second paint
    // goes over the first one, so the legend's pixels are counted once and whatever exceeds them
    // belongs to the curve.
    logic->lastScores->at(0) = 80;
    logic->lastScores->at(1) = 50;
    view->drawProgressDiagram(g());
    EXPECT_GT(count(0x0ED511), legend + 15) << "the player's curve over one stage";
}

TEST_F(GameViewResultsTest, BadDiagramDataFailsAtStartAndThePainterGoesOn) {
    start(240, 320);
    // The lambda copies the table's bytes into the string that the overrides hold. The beginner
    // row carries an "x" where a number belongs.
    data->overrides["diagram.dat"] = std::string([] {
        auto bytes = textTable({{"beginner", "40;x"}, {"advanced", "1"}, {"expert", "2"}});
        return std::string(bytes.begin(), bytes.end());
    }());
    // An explicit load reports bad data by throwing, while the painter called afterwards has to
    // cope with the curves being absent.
    EXPECT_THROW(view->loadDiagram(), QuizDataError);
    EXPECT_NO_THROW(view->drawProgressDiagram(g()));
    // Each reference colour has the same number of legend pixels, so equal counts mean that
    // neither has a curve on top of them.
    EXPECT_EQ(count(0xE72829), count(0x7A03E9)) << "no curves, only the legend";

    // This view has had no loadDiagram() call, so its first paint meets the bad data itself and
    // must swallow the error. The rules are handed over by hand because start() set up the
    // fixture's view, not this one.
    auto fresh = dnew<GameView>();
    fresh->setGameLogic(logic);
    EXPECT_NO_THROW(fresh->drawProgressDiagram(g())) << "the first paint tries once, quietly";
}

TEST_F(GameViewResultsTest, TheLoadingBarFillsItsStepsWithinItsFrame) {
    start(240, 320);
    view->setLoadingBarSteps(4);
    const uint16_t fill = rgb565(0xDC3B05);
    const uint16_t white = rgb565(0xFFFFFF);
    // The bar at x 15, y 310, 210 x 6: its frame covers columns 15..225, rows 310..316.
    auto filledTo = [&] {
        // Walks along row 313, halfway down the bar, from the first column inside the frame, and
        // returns the last filled column. With no fill at all it returns 15, the frame's own left
        // edge.
        int32_t x = 16;
        while (x < 240 && pixel(x, 313) == fill) ++x;
        return x - 1;
    };
    view->drawLoadingBar();
    EXPECT_EQ(pixel(15, 310), white);
    EXPECT_EQ(pixel(225, 316), white);
    EXPECT_EQ(pixel(15, 313), white);
    EXPECT_EQ(pixel(225, 313), white);
    // A fill of 15 that starts at column 16 ends at 16 + 15 - 1 = 30. The next one adds 210 / 4 =
    // 52, so 67 pixels end at 82.
    EXPECT_EQ(filledTo(), 30) << "the first fill is 15 wide";
    view->drawLoadingBar();
    EXPECT_EQ(filledTo(), 82) << "then 67 (52 + 15)";
    // This makes six calls for a bar of four steps. The surplus ones must stop at 224, the last
    // column inside the frame, whose right edge is at 225.
    for (int step = 0; step < 4; ++step) view->drawLoadingBar();
    EXPECT_EQ(filledTo(), 224) << "full, never past the frame";
    EXPECT_EQ(pixel(226, 313), rgb565(0)) << "nothing right of the bar";
}

TEST_F(GameViewResultsTest, TheStartUpsStepsFillTheBarOnlyAtTheLast) {
    start(240, 320);
    // Sleeping moves the manual clock forward, so the splash's wait passes without real time going
    // by.
    clock.setAdvanceOnSleep(true);
    view->showSplash();
    EXPECT_GE(clock.nowMillis(), kStart + GameView::kSplashMillis) << "the splash stays 500 ms";
    const uint16_t fill = rgb565(0xDC3B05);
    for (int32_t step = 1; step <= GameView::kLoadingBarSteps; ++step) {
        // Column 224 is the last one inside the frame, so it shows whether the bar is full. It is
        // checked before every step, which ties kLoadingBarSteps to the number of drawLoadingBar()
        // calls that fill the bar: neither fewer nor more.
        EXPECT_NE(pixel(224, 313), fill) << "not full before step " << step;
        view->drawLoadingBar();
    }
    EXPECT_EQ(pixel(224, 313), fill) << "full after the last step";
}

TEST_F(GameViewResultsTest, AMissingSplashStillWaits) {
    start(240, 320);
    // Both file names are overridden, so neither extension can supply the picture.
    data->overrides["img/splesh.png"] = "";
    data->overrides["img/splesh.jpg"] = "";
    clock.setAdvanceOnSleep(true);
    const std::vector<uint16_t> before = frame();
    view->showSplash();
    EXPECT_GE(clock.nowMillis(), kStart + GameView::kSplashMillis);
    EXPECT_TRUE(frame() == before) << "nothing drawn";
    EXPECT_EQ(view->loadingBarProgress, 0) << "no bar step";

    // Now sleeping leaves the time unchanged. A wait that went by nowMillis() alone would loop for
    // ever here, so merely returning from showSplash() is what is being tested.
    clock.setAdvanceOnSleep(false);
    view->showSplash();
    SUCCEED() << "a clock that stands still ends the wait too";
}

TEST_F(GameViewResultsTest, TheLevelBannerNamesTourAndLevel) {
    start(240, 320, 9);
    // Levels count from 0 with seven to a tour: 9 / 7 + 1 = 2 and 9 % 7 + 1 = 3 give "2-3". Level
    // 20 is the last of its tour, 20 / 7 + 1 = 3 and 20 % 7 + 1 = 7.
    EXPECT_EQ(view->levelBanner()->toUtf8(), uiText(u"LEVEL") + " 2-3");
    logic->level = 20;
    EXPECT_EQ(view->levelBanner()->toUtf8(), uiText(u"LEVEL") + " 3-7");
}

TEST_F(GameViewResultsTest, TheResultRowsAreMarkUpOfTheLevelOrTheGame) {
    start(240, 320);
    logic->levelPoints = 70;
    logic->bonus = 15;
    logic->earlierTotal = 200;
    logic->rightCount = 5;
    logic->almostCount = 1;
    logic->wrongCount = 1;
    logic->finishedLevelCount = 4;
    logic->iq = 105;
    // The right, almost right and wrong counts, in that order. Their left-hand cell stays empty
    // and the number stands alone on the right.
    const std::string counts =
        "<ALIGN ALIGN=LEFT><ALIGN ALIGN=RIGHT>5<BR><ALIGN ALIGN=LEFT><ALIGN ALIGN=RIGHT>1<BR>"
        "<ALIGN ALIGN=LEFT><ALIGN ALIGN=RIGHT>1<BR>";
    // The total is 200 + 70 + 15 = 285. It is set in the red font, and the font must be switched
    // back before the counts or they would turn red too.
    EXPECT_EQ(view->buildResultMarkup(PLAY_LEVEL_PASSED)->toUtf8(),
              "<BR><BR><ALIGN ALIGN=LEFT>" + uiText(u"POINTS") + "<ALIGN ALIGN=RIGHT>70<BR>" +
                  "<ALIGN ALIGN=LEFT>" + uiText(u"BONUS") + "<ALIGN ALIGN=RIGHT>15<BR>" +
                  "<FONT FACE=%FONT_MENU_RED%><ALIGN ALIGN=LEFT>" + uiText(u"TOTAL") +
                  "<ALIGN ALIGN=RIGHT>285<BR><FONT FACE=%FONT_MENU%>" + counts);
    // Both ends of a game share this mark-up: finished levels, the same total of 285, the IQ and
    // the counts, with no bonus row and no change of font.
    const std::string game = "<BR><BR><ALIGN ALIGN=LEFT>" + uiText(u"NAME_X") +
                             "<ALIGN ALIGN=RIGHT>4<BR><ALIGN ALIGN=LEFT>" + uiText(u"POINTS") +
                             "<ALIGN ALIGN=RIGHT>285<BR><ALIGN ALIGN=LEFT>IQ<ALIGN "
                             "ALIGN=RIGHT>105<BR>" +
                             counts;
    EXPECT_EQ(view->buildResultMarkup(PLAY_GAME_OVER)->toUtf8(), game);
    EXPECT_EQ(view->buildResultMarkup(PLAY_GAME_COMPLETE)->toUtf8(), game);
    EXPECT_TRUE(view->buildResultMarkup(PLAY_ANSWERING).isNull());
}

TEST_F(GameViewResultsTest, AResultScreenIsComposedOnceAndAgainAfterAnotherPhase) {
    start(240, 320);
    view->buildGameScreen();
    // Each paint moves the sign on by one frame until its last, so the 30 paints must be enough to
    // run through the whole animation.
    for (int frame = 0; frame < 30; ++frame) view->paintPlay(g(), PLAY_LEVEL_PASSED);
    EXPECT_TRUE(view->resultBuilt);
    EXPECT_EQ(data->opens("img/splesh_2.png"), 1) << "composed once";
    EXPECT_EQ(data->opens("img/SignComplete.bin"), 1);
    const int32_t frames = view->signAtlas->getAnimations()->get(0)->getFrameCount();
    EXPECT_EQ(view->signFrame, frames - 1) << "the sign plays once and holds its last frame";

    // Painting a phase without a result screen clears resultBuilt and rewinds the sign; this is
    // what makes the next result paint compose its screen anew.
    view->paintPlay(g(), PLAY_ANSWERING);
    EXPECT_FALSE(view->resultBuilt);
    EXPECT_EQ(view->signFrame, 0);
    view->paintPlay(g(), PLAY_LEVEL_PASSED);
    EXPECT_EQ(data->opens("img/splesh_2.png"), 2) << "composed again";
    EXPECT_EQ(view->signFrame, frames > 1 ? 1 : 0) << "the sign starts again";

    // Going straight from one result phase to another leaves resultBuilt set, so the game-over
    // sign is not opened until a phase such as the final diagram has come between.
    view->paintPlay(g(), PLAY_GAME_OVER);
    EXPECT_EQ(data->opens("img/SignOver.bin"), 0) << "still the screen composed before";
    view->paintPlay(g(), PLAY_FINAL_DIAGRAM);
    view->paintPlay(g(), PLAY_GAME_OVER);
    EXPECT_EQ(data->opens("img/SignOver.bin"), 1);
    EXPECT_EQ(data->opens("img/znachki.bin"), 1) << "the badges load on first use";
}

TEST_F(GameViewResultsTest, TheResultRowsArePaintedFromTheirMarkUp) {
    start(240, 320);
    view->buildGameScreen();
    logic->levelPoints = 70;
    logic->rightCount = 6;
    view->paintPlay(g(), PLAY_LEVEL_PASSED);
    ASSERT_FALSE(view->resultText.isNull());
    EXPECT_EQ(view->resultText->getMarkup()->toUtf8(),
              view->buildResultMarkup(PLAY_LEVEL_PASSED)->toUtf8());
    const std::vector<uint16_t> withRows = frame();
    // The screen is already composed, so the next paint leaves this emptied text as it is instead
    // of filling it again.
    view->resultText->setText(u"");
    view->paintPlay(g(), PLAY_LEVEL_PASSED);
    EXPECT_TRUE(frame() != withRows) << "the rows are drawn";

    view->setResultText(PLAY_ANSWERING);
    EXPECT_EQ(view->resultText->getMarkup()->toUtf8(), "") << "another phase changes nothing";
}

TEST_F(GameViewResultsTest, ThePaintGoesByTheGameState) {
    start(240, 320);
    view->buildGameScreen();
    const std::vector<uint16_t> blank = frame();
    view->paint(g(), GAME_STATE_MENU, PLAY_ANSWERING);
    EXPECT_TRUE(frame() == blank) << "no engine, no screens";
    view->paint(g(), GAME_STATE_CONTROLS, PLAY_ANSWERING);
    EXPECT_TRUE(frame() == blank) << "the key set-up draws nothing";

    // The question panel is animated: both paints start from the same frame of it.
    const int32_t panelFrame = view->questionPanelFrame;
    view->paint(g(), GAME_STATE_PLAY, PLAY_ANSWERING);
    const std::vector<uint16_t> play = frame();
    EXPECT_TRUE(play != blank);
    view->questionPanelFrame = panelFrame;
    view->paintPlay(g(), PLAY_ANSWERING);
    EXPECT_TRUE(frame() == play) << "the play screen";

    view->setVirtualKeyboard(dnew<gamelib::VirtualKeyboard>());
    view->keyboard->init(nullptr);
    view->paint(g(), GAME_STATE_NAME_ENTRY, PLAY_FINAL_DIAGRAM);
    EXPECT_TRUE(frame() != play) << "the keyboard over the last screen";

    // From here on the engine exists, so the same menu state that drew nothing at the start of the
    // test now shows the engine's screen.
    gamelib::GUIEnginePtr engine = gamelib::GUIEngine::getInstance();
    auto screen = dnew<gamelib::GUIWidget>(-1);
    screen->setBounds(0, 0, 240, 320);
    screen->addColorSkin(gamelib::GUI_PART_FILL, 0x112233, -1, 0, 0);
    engine->pushScreen(screen);
    view->paint(g(), GAME_STATE_MENU, PLAY_ANSWERING);
    EXPECT_EQ(pixel(120, 160), rgb565(0x112233)) << "the engine's screens";
    // The local reference is dropped before the shutdown so that it does not keep the widget alive
    // past it. The engine is shared, and without the shutdown its screen would still be there for
    // later tests.
    screen = nullptr;
    engine->shutdown();
}

}  // namespace
