/*
 * Checks GameView's geometry and its play screen: finding the cell under the pointer, placing the
 * map, growing the zoom, framing cells, and choosing what to paint for timers, flags and scores.
 * Tests of plain arithmetic make a view of their own and set its map fields by hand. Those of the
 * real screen call start(), then buildGameScreen(), which lays out the map, and only then paint.
 * The rules object carries the answer and the cursor to the view. The pointer and screen size are
 * statics, so tests that set them by hand reset them to 0.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "gamelib/GameLib.h"
#include "gamelib/ImageManager.h"
#include "gamelib/ScreenCanvas.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DImage.h"
#include "voyalis/GameView.h"
#include "voyalis/GameViewFixture.h"

namespace {

using gamelib::ScreenCanvas;
using kvt::lang::dnew;
using namespace voyalis;
using namespace voyalis::test;

class GameViewTest : public GameViewFixture {};

TEST_F(GameViewTest, ACellOfTheMapIsFoundUnderThePointer) {
    // This local view hides the fixture's member of the same name; it needs no images, as the
    // three map fields are enough for the lookup.
    auto view = dnew<GameView>();
    view->mapSize = 180;
    view->mapX = 30;
    view->mapY = 40;
    struct Case {
        int32_t x;
        int32_t y;
        int32_t cell;
    };
    // Cells are numbered 1 to 9 row by row, and 0 means outside. With a side of 180 / 3 = 60, the
    // tap (95, 50) is in column 65 / 60 = 1 and row 10 / 60 = 0, so cell 2. The right and bottom
    // edges are exclusive: x = 209 still hits, 210 does not. At x = 29 the offset is -1, and -1 /
    // 60 is 0 in C++, so negative offsets have to be rejected before the division.
    const std::vector<Case> cases = {
        {95, 50, 2},  {209, 40, 3},  {210, 40, 0}, {29, 60, 0},  {30, 40, 1},    {89, 99, 1},
        {90, 100, 5}, {209, 219, 9}, {30, 220, 0}, {100, 39, 0}, {-500, -10, 0}, {150, 160, 9},
    };
    for (const Case& c : cases) {
        ScreenCanvas::pointerX = c.x;
        ScreenCanvas::pointerY = c.y;
        EXPECT_EQ(view->getCellAt(), c.cell) << "a tap at (" << c.x << ", " << c.y << ")";
    }
    // The lookup also stores the cell's side in the view, derived from the current map size.
    EXPECT_EQ(view->cellSize, 60);

    view->mapSize = 0;
    ScreenCanvas::pointerX = 40;
    ScreenCanvas::pointerY = 50;
    EXPECT_EQ(view->getCellAt(), 0) << "no map laid out: no cell, and no division by 0";
    ScreenCanvas::pointerX = 0;
    ScreenCanvas::pointerY = 0;
}

TEST_F(GameViewTest, TheMapIsPlacedBetweenTheTopRowAndTheQuestionPanelAtBothSizes) {
    for (const auto& [w, h, side] : {std::tuple{240, 320, 180}, std::tuple{480, 640, 360}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        start(w, h);
        view->buildGameScreen();
        // The positions below are computed from this side, so the test stops here if it is wrong.
        ASSERT_EQ(view->mapSize, side) << "the width of the first map image";
        const int32_t h24 = view->gameAtlas->getAnimationHeight(GameView::ANIM_TOP_ROW);
        const int32_t h35 = view->gameAtlas->getAnimationHeight(GameView::ANIM_QUESTION_PANEL);
        EXPECT_EQ(view->mapX, (w - side) / 2);
        // The map is centred vertically between the top row and a line one third of the way into
        // the question panel, hence the h35 / 3 given back to the free height. Were that height
        // negative, the map would slide up under the top row, which the next check rules out.
        EXPECT_EQ(view->mapY, h24 + ((h - h24 - h35 + h35 / 3 - side) >> 1));
        EXPECT_GE(view->mapY, h24) << "below the top row";
        ASSERT_FALSE(view->offscreen.isNull());
        EXPECT_EQ(view->offscreen->getWidth(), w);
        EXPECT_EQ(view->offscreen->getHeight(), h);

        // The next question's map keeps the layout; a segment's picture has the same width.
        logic->answerPhase = 1;
        logic->chosenSegment = 4;
        // A value the layout would not produce: if buildGameScreen() placed the map again, the 7
        // would be overwritten.
        view->mapX = 7;
        view->buildGameScreen();
        EXPECT_EQ(view->mapX, 7) << "laid out once per level";
        // The release sets the map size back to 0 and drops the off-screen image, after which the
        // next build has to do the layout afresh.
        view->releaseGameImages();
        EXPECT_EQ(view->mapSize, 0);
        EXPECT_TRUE(view->offscreen.isNull());
        view->buildGameScreen();
        EXPECT_EQ(view->mapX, (w - side) / 2) << "laid out again after the release";
        // Called by hand so that the next size starts from a clean fixture. The framework calls it
        // once more after the test, so TearDown() must bear being run twice in a row.
        TearDown();
    }
}

TEST_F(GameViewTest, AMapThatDoesNotLoadLeavesTheComposedScreen) {
    start(240, 320);
    view->buildGameScreen();
    // One pixel in the middle of the 240 x 320 screen, inside the map, stands for the composed
    // picture.
    const uint16_t before = view->offscreen->getSurface()->row(160)[120];
    // No map picture loads for this number. The build must then keep both the old picture and the
    // old map size, since the cell lookup depends on the latter.
    logic->mapNumber = 99;
    view->buildGameScreen();
    EXPECT_EQ(view->offscreen->getSurface()->row(160)[120], before);
    EXPECT_EQ(view->mapSize, 180);
}

TEST_F(GameViewTest, TheZoomGrowsFromTheSegmentAndStaysInsideTheMap) {
    struct Case {
        int32_t segment;
        int32_t cursor;
        // x, y, width, height after start and after each of three steps.
        std::vector<std::vector<int32_t>> frames;
    };
    // M = 180 at (30, 40), a 42 ms frame and 200 ms: a step of 2 * (42 * 60 / 200) = 24.
    const std::vector<Case> cases = {
        {5, 0, {{90, 100, 60, 60}, {66, 76, 108, 108}, {42, 52, 156, 156}, {31, 41, 177, 177}}},
        {1, 0, {{30, 40, 60, 60}, {31, 41, 156, 156}, {31, 41, 177, 177}, {31, 41, 177, 177}}},
        {9, 0, {{150, 160, 60, 60}, {102, 112, 156, 156}, {54, 64, 177, 177}, {31, 41, 177, 177}}},
        {0, 3, {{150, 40, 60, 60}, {102, 41, 156, 156}, {54, 41, 177, 177}, {31, 41, 177, 177}}},
    };
    auto rules = dnew<GameLogic>();
    auto view = dnew<GameView>();
    view->setGameLogic(rules);
    view->mapSize = 180;
    view->mapX = 30;
    view->mapY = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE("segment " + std::to_string(c.segment));
        // Without a chosen segment, 0, the zoom starts from the cursor's cell; in the last case
        // that is cell 3 at (150, 40).
        rules->chosenSegment = c.segment;
        rules->cursorCell = c.cursor;
        view->startZoom(200);
        EXPECT_EQ(view->zoomStep, 24);
        EXPECT_EQ(view->zoomFromCentre, c.segment == 5);
        for (size_t step = 0; step < c.frames.size(); ++step) {
            // The first round checks the rectangle as startZoom() left it, before any step.
            if (step > 0) view->stepZoom();
            EXPECT_EQ(
                (std::vector<int32_t>{view->zoomX, view->zoomY, view->zoomWidth, view->zoomHeight}),
                c.frames[step])
                << "after " << step << " steps";
        }
    }
    // A duration of 0 would divide by zero. The expected step equals that of 1 ms, 2 * (42 * 60 /
    // 1) = 5040, far more than the map's side.
    view->startZoom(0);
    EXPECT_EQ(view->zoomStep, 2 * 42 * 60) << "a zoom of no time grows at once";
}

TEST_F(GameViewTest, TheTimedIndicatorShowsTheSecondsLeftWithinTheAtlas) {
    struct Case {
        int64_t remaining;
        int32_t animation;
    };
    // Each started two seconds add one to animation 6: 2000 ms gives 7, 2001 gives 8 and 5000
    // gives 9. The result is held between 6 and 21, the latter reached at 30000. The last value
    // needs 64 bits; cut down to 32 it would be 0 and show animation 6.
    const std::vector<Case> cases = {
        {5000, 9},   {1, 7},      {0, 6},     {2000, 7},    {2001, 8},
        {30000, 21}, {30001, 21}, {-1999, 6}, {-400000, 6}, {int64_t{1} << 40, 21},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameView::indicatorAnimation(c.remaining), c.animation)
            << c.remaining << " ms left";
    }
}

// A view on rules of its own with its map's corner at (2, 3) of a 40 x 40 screen, for the
// cell frames; the screen's size goes back to 0 with it.
struct FrameScreen {
    FrameScreen() {
        view->setGameLogic(rules);
        view->mapX = 2;
        view->mapY = 3;
        ScreenCanvas::screenWidth = 40;
        ScreenCanvas::screenHeight = 40;
    }
    ~FrameScreen() {
        ScreenCanvas::screenWidth = 0;
        ScreenCanvas::screenHeight = 0;
    }
    // Members are initialised in this order before the constructor's body runs, so both objects
    // exist when the body joins them. The map size is left for each test to set.
    voyalis::GameLogicPtr rules = dnew<GameLogic>();
    voyalis::GameViewPtr view = dnew<GameView>();
};

TEST_F(GameViewTest, ACellFrameIsABandOnTheGridSquareAndNoneWithoutACursor) {
    FrameScreen screen;
    const voyalis::GameLogicPtr& rules = screen.rules;
    const voyalis::GameViewPtr& view = screen.view;
    view->mapSize = 30;
    lcduitest::Canvas canvas(40, 40);
    const int32_t white = 0xFFFFFF;
    const auto blank = canvas.picture();
    // With the cursor on 0 there is no cell to fall back on, and numbers outside 1..9 must not
    // draw anything.
    for (int32_t number : {0, 10, -1}) {
        view->drawCellFrame(canvas.graphics, number, white);
        EXPECT_EQ(canvas.picture(), blank) << "square " << number << " with the cursor on 0";
    }
    rules->cursorCell = 5;
    // The number 0 stands for the cursor's cell, so this frames square 5.
    view->drawCellFrame(canvas.graphics, 0, white);
    // Square 5 spans x 12..21, y 13..22; the band is its outer three rings from (11, 12).
    const auto picture = canvas.picture();
    EXPECT_EQ(picture[12].substr(11, 11), "###########");
    EXPECT_EQ(picture[14].substr(11, 11), "###########");
    // Row 15 is the first below the three full rows of the band: three pixels on each side and
    // five hollow ones between them. The wider cuts that follow also check that the columns next
    // to the band stay empty.
    EXPECT_EQ(picture[15].substr(11, 11), "###.....###");
    EXPECT_EQ(picture[17].substr(10, 13), ".###.....###.");
    EXPECT_EQ(picture[22].substr(11, 11), "###########");
    EXPECT_EQ(picture[23].substr(11, 11), "...........");
}

// The frame is the three nested outlines of the square, one and two pixels inside each other,
// whatever the cell's side, and only those pixels.
TEST_F(GameViewTest, ACellFrameIsItsThreeNestedOutlinesAtEverySide) {
    FrameScreen screen;
    const voyalis::GameViewPtr& view = screen.view;
    const int32_t white = 0xFFFFFF;
    // On small sides the rings meet or vanish: the innermost has the side minus 4, which is 0 at
    // side 4 and negative below it. The larger sides leave a hollow middle.
    for (int32_t side : {0, 1, 2, 3, 4, 5, 6, 7, 8, 11}) {
        SCOPED_TRACE("side " + std::to_string(side));
        view->mapSize = 3 * side;
        lcduitest::Canvas framed(40, 40);
        view->drawCellFrame(framed.graphics, 5, white);
        lcduitest::Canvas outlined(40, 40);
        outlined.graphics->setColor(white);
        // Square 5 lies one side in from the map's corner at (2, 3), and the band begins one pixel
        // before the square. The square is named outright, so no cursor is needed.
        const int32_t x0 = 2 + side - 1;
        const int32_t y0 = 3 + side - 1;
        for (int32_t k = 0; k < 3; ++k) {
            outlined.graphics->drawRect(x0 + k, y0 + k, side - 2 * k, side - 2 * k);
        }
        EXPECT_EQ(framed.picture(), outlined.picture());
    }
}

// The real play screen after a wrong answer: the player's segment framed throughout, the
// right one in red only while the blink flag is set.
TEST_F(GameViewTest, AWrongAnswersFeedbackBlinksAndTheOwnChoiceStays) {
    start(240, 320);
    view->buildGameScreen();
    const int32_t wrong = emptySegment();
    logic->cursorCell = wrong;
    logic->answer(wrong);
    ASSERT_EQ(logic->result, PLAY_WRONG);
    const int32_t right = logic->getCorrectCell();
    ASSERT_NE(right, wrong);
    const int32_t c = view->mapSize / 3;
    // The number becomes a column and a row, so square 6 gives 5 % 3 = 2 and 5 / 3 = 1. The band
    // starts one pixel before the square, which puts its middle ring on the square's own corner
    // with a side of c - 2.
    auto ring = [&](int32_t n, int32_t rgb) {
        // The middle ring of the band.
        const int32_t x = view->mapX + c * ((n - 1) % 3);
        const int32_t y = view->mapY + c * ((n - 1) / 3);
        return outlineCount(x, y, c - 2, c - 2, rgb);
    };
    const int32_t length = outlineLength(c - 2, c - 2);
    // The last round shows that the red frame comes back. Setting the flag by hand before each
    // paint keeps the test independent of the blink's timing.
    for (bool blink : {true, false, true}) {
        SCOPED_TRACE(blink ? "blink on" : "blink off");
        view->blink = blink;
        view->paintPlay(g(), PLAY_ANSWERED);
        EXPECT_GT(ring(wrong, GameView::COLOUR_CURSOR), length * 3 / 4) << "the player's choice";
        if (blink) {
            EXPECT_GT(ring(right, GameView::COLOUR_WRONG), length * 3 / 4) << "the right segment";
        } else {
            // Exactly 0 also means that the red ring left by the paint before has been drawn over.
            EXPECT_EQ(ring(right, GameView::COLOUR_WRONG), 0) << "hidden in this frame";
        }
    }
}

TEST_F(GameViewTest, ATimeOutWithoutACursorFramesNoCell) {
    start(240, 320);
    view->buildGameScreen();
    view->paintPlay(g(), PLAY_ANSWERING);
    // Answering with 0 is how a time-out without a choice is passed on; it counts as wrong.
    logic->answer(0);
    ASSERT_EQ(logic->result, PLAY_WRONG);
    // Keeps the right segment's frame out of the picture, so any frame found would be the
    // player's.
    view->blink = false;
    view->paintPlay(g(), PLAY_ANSWERED);
    // A frame for "square 0" would stand left of the map, its right edge at mapX - 2.
    const int32_t c = view->mapSize / 3;
    // Square 0 would give column -1 and row 0, whose middle ring ends at mapX - c + c - 2 = mapX -
    // 2. Up to a quarter of the cell's side is allowed for background pixels that happen to have
    // the cursor's colour.
    int32_t framed = 0;
    for (int32_t y = view->mapY; y < view->mapY + c - 2; ++y) {
        framed += pixel(view->mapX - 2, y) == rgb565(GameView::COLOUR_CURSOR);
    }
    EXPECT_LT(framed, c / 4) << "no frame beside the map";
    for (int32_t n = 1; n <= 9; ++n) {
        const int32_t x = view->mapX + c * ((n - 1) % 3);
        const int32_t y = view->mapY + c * ((n - 1) / 3);
        // A whole ring is about 4 * (c - 2) pixels, 232 for a cell of 60, so a count below 60
        // cannot be a frame.
        EXPECT_LT(outlineCount(x, y, c - 2, c - 2, GameView::COLOUR_CURSOR), c)
            << "no frame on square " << n;
    }
}

// The first level of the flag tour asks flags only.
TEST_F(GameViewTest, AFlagQuestionLoadsItsFlagOnceAndShowsTheTextAfterTheAnswer) {
    start(240, 320, 14);
    view->buildGameScreen();
    // Question numbers start at 1 while the index starts at 0, and the flag files are numbered one
    // higher still: index 20 would be question 21 and file 22.
    const int32_t number = logic->currentQuestionIndex + 1;
    ASSERT_GE(number, GameView::FIRST_FLAG_QUESTION);
    ASSERT_LE(number, GameView::LAST_FLAG_QUESTION);
    const std::string flag = "img/flags/" + std::to_string(number + 1) + ".png";
    for (int frame = 0; frame < 5; ++frame) view->paintPlay(g(), PLAY_ANSWERING);
    EXPECT_EQ(data->opens(flag), 1) << "loaded once while the question is open";
    EXPECT_EQ(view->flagQuestion, logic->currentQuestionIndex);
    ASSERT_FALSE(view->flagImage.isNull());

    logic->answer(emptySegment());
    ASSERT_EQ(logic->result, PLAY_WRONG);
    view->paintPlay(g(), PLAY_ANSWERED);
    // Once answered, the flag's image is let go and -1 marks that no question's flag is held.
    EXPECT_EQ(view->flagQuestion, -1) << "the answer shows the question's text";
    EXPECT_TRUE(view->flagImage.isNull());
}

TEST_F(GameViewTest, AFlagThatDoesNotLoadShowsTheTextAndIsLookedForOnce) {
    start(240, 320, 14);
    const int32_t number = logic->currentQuestionIndex + 1;
    const std::string flag = "img/flags/" + std::to_string(number + 1);
    data->overrides[flag + ".png"] = "";
    data->overrides[flag + ".jpg"] = "";
    view->buildGameScreen();
    for (int frame = 0; frame < 4; ++frame) view->paintPlay(g(), PLAY_ANSWERING);
    // The failed search has to be remembered like a successful one, or every paint would look for
    // the file again.
    EXPECT_EQ(data->opens(flag + ".png"), 1);
    EXPECT_TRUE(view->flagImage.isNull());

    // The text is drawn in its place: fully faded out, the panel looks different.
    const std::vector<uint16_t> withText = frame();
    view->fadeAlpha = 0;
    view->paintPlay(g(), PLAY_ANSWERING);
    EXPECT_TRUE(frame() != withText) << "the question's text, not nothing";
}

TEST_F(GameViewTest, TheScoreIsTheTotalSoFar) {
    start(240, 320);
    view->buildGameScreen();
    view->paintPlay(g(), PLAY_ANSWERING);
    const std::vector<uint16_t> zero = frame();
    // The screen is not built again after this change, so the paint itself has to pick up the new
    // sum of the earlier levels and the current one.
    logic->earlierTotal = 120;
    logic->levelPoints = 35;
    view->paintPlay(g(), PLAY_ANSWERING);
    EXPECT_TRUE(frame() != zero) << "155 is drawn, not 0";
}

}  // namespace

TEST(NumberTextTest, TheTextFollowsEveryChangeOfTheNumber) {
    NumberText number;
    // The repeated values check that an unchanged number keeps its text, the leading 0 that the
    // very first call yields text too, and the two limits that sign and length are handled.
    for (const int32_t value : {0, 0, 7, 7, -3, 120, 0, INT32_MIN, INT32_MAX, INT32_MAX}) {
        const kvt::lang::DStringPtr& text = number.of(value);
        ASSERT_FALSE(text.isNull());
        EXPECT_EQ(text->toUtf8(), std::to_string(value));
    }
}
