/*
 * Tests how a widget clamps, steps and eases its scroll position. The scroll commands and
 * setScrollTarget write scrollTargetX and scrollTargetY, and smoothScroll then moves scrollX and
 * scrollY toward them. Tests of the step commands therefore read the target and leave the position
 * where they put it, while tests of the movement call smoothScroll, mostly through
 * scrollUntilStill. The limits depend on the content bounds, so computeContentBounds has to run
 * after the children are added or resized.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "guilib/GuiFixture.h"

namespace {

using namespace gamelib;
using guitest::RecordingWidgetPtr;

// A view 100 x 100 over a content 200 wide and 1000 tall: scroll x 0..100, y 0..900.
class GUIWidgetScrollTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        root = screen();
        view = recorder(0, 0, 100, 100, root);
        content = widget(0, 0, 200, 1000, view);
        // The content is in place by now, which gives the limits 200 - 100 = 100 across and 1000 -
        // 100 = 900 down.
        view->computeContentBounds();
        engine->pushScreen(root);
        // Drops what the set-up itself caused, so that a test counts only its own events and
        // repaint requests.
        view->events.clear();
        engine->repaintNeeded = false;
    }

    // Smooth-scroll steps until the position stops moving (at most limit); the moves.
    std::vector<int32_t> scrollUntilStill(int limit = 200) {
        std::vector<int32_t> moves;
        for (int i = 0; i < limit; ++i) {
            int32_t before = view->scrollY;
            view->smoothScroll();
            // The call that moves nothing is not recorded, so a run of n moves makes n + 1 calls
            // unless the limit ends it first.
            if (view->scrollY == before) break;
            moves.push_back(view->scrollY - before);
        }
        return moves;
    }

    GUIWidgetPtr root;
    RecordingWidgetPtr view;
    GUIWidgetPtr content;
};

TEST_F(GUIWidgetScrollTest, ClampsHoldBothEdgesAndPinAShortContentToItsStart) {
    struct Case {
        int32_t in, y, x;
    };
    // One input goes to both axes: 450 fits the vertical range 0..900 but is cut to 100 across.
    const Case cases[] = {
        {INT32_MIN, 0, 0},     {-1, 0, 0},      {0, 0, 0},
        {450, 450, 100},       {900, 900, 100}, {901, 900, 100},
        {INT32_MAX, 900, 100},
    };
    for (Case c : cases) {
        EXPECT_EQ(view->clampScrollY(c.in), c.y) << "y " << c.in;
        EXPECT_EQ(view->clampScrollX(c.in), c.x) << "x " << c.in;
    }
    content->setSize(50, 60);
    // The subtraction now gives a negative limit, 60 - 100 = -40, yet the clamp must still answer
    // 0.
    view->computeContentBounds();
    EXPECT_EQ(view->clampScrollY(30), 0) << "a content shorter than the view does not scroll";
    EXPECT_EQ(view->clampScrollY(-30), 0);
}

TEST_F(GUIWidgetScrollTest, SmoothScrollingTakesAnEighthOfTheRestAndEndsOnTheTarget) {
    view->setScrollTarget(0, 40);
    std::vector<int32_t> moves = scrollUntilStill();
    ASSERT_GE(moves.size(), 6u);
    // With the remainder dropped: 40 / 8 = 5, 35 / 8 = 4, 31 / 8 = 3, 28 / 8 = 3, 25 / 8 = 3, 22 /
    // 8 = 2.
    EXPECT_EQ(std::vector<int32_t>(moves.begin(), moves.begin() + 6),
              (std::vector<int32_t>{5, 4, 3, 3, 3, 2}));
    // Once fewer than 8 pixels are left the eighth is 0, so a minimum move of 1 is needed to
    // arrive at all.
    for (int32_t m : moves) EXPECT_GE(m, 1);
    EXPECT_EQ(view->scrollY, 40);
    // The run's last call moved nothing and is not in moves, so equal counts also show that it
    // sent no event.
    EXPECT_EQ(view->count(GUI_EVENT_SCROLLED), static_cast<int>(moves.size()))
        << "one scrolled event per step";
    EXPECT_TRUE(engine->repaintNeeded);

    engine->repaintNeeded = false;
    view->smoothScroll();
    EXPECT_EQ(view->count(GUI_EVENT_SCROLLED), static_cast<int>(moves.size()));
    EXPECT_FALSE(engine->repaintNeeded) << "standing still asks for no repaint";
}

TEST_F(GUIWidgetScrollTest, AFarTargetIsReachedInOneJump) {
    view->setScrollTarget(0, 400);
    // An eighth of 400 would be 50; a distance this long skips the easing, while the 40 of the
    // test above does not.
    EXPECT_EQ(scrollUntilStill(), std::vector<int32_t>{400});
}

TEST_F(GUIWidgetScrollTest, ATargetPastTheEdgeStopsAtTheEdgeAndIsClampedOnceStill) {
    view->setScrollTarget(-50, 5000);
    EXPECT_EQ(scrollUntilStill(), std::vector<int32_t>{900});
    // The stored target must not stay at 5000, because scrollBy counts from it and would need many
    // steps back before anything moved.
    EXPECT_EQ(view->scrollTargetY, 900);
    EXPECT_EQ(view->scrollTargetX, 0);
    EXPECT_EQ(view->scrollX, 0);
}

TEST_F(GUIWidgetScrollTest, ADisabledAxisStaysPut) {
    view->scrollYEnabled = false;
    view->setScrollTarget(100, 400);
    view->smoothScroll();
    EXPECT_EQ(view->scrollY, 0);
    // The other axis covers its 100 pixels in the same call, so the flag holds back only its own
    // axis.
    EXPECT_EQ(view->scrollX, 100);
}

// One vertical scroll command from a position toward a target; the new target.
struct VerticalStep {
    bool up;
    int32_t position, target, step, expected;
};

void checkVerticalSteps(GUIWidget& view, const std::vector<VerticalStep>& cases) {
    for (const VerticalStep& c : cases) {
        // Writing both fields directly makes each row independent of the one before.
        view.scrollY = c.position;
        view.scrollTargetY = c.target;
        if (c.up) {
            view.scrollUp(c.step);
        } else {
            view.scrollDown(c.step);
        }
        EXPECT_EQ(view.scrollTargetY, c.expected)
            << (c.up ? "up" : "down") << " by " << c.step << " from " << c.position << " toward "
            << c.target;
    }
}

TEST_F(GUIWidgetScrollTest, VerticalStepsBringABehindTargetBackPastThePositionFirst) {
    // In the first row the target goes 250, 210, 170, 130, 90, ending above the position, so an
    // upward command never leaves the view still heading down. The downward row mirrors it with
    // 10, 50, 90, 130.
    checkVerticalSteps(*view,
                       {
                           // 250 - 4 x 40: the first value at or above 100
                           {true, 100, 250, 40, 90},
                           // no target ahead: one step from the position
                           {true, 100, 100, 40, 60},
                           {true, 20, 20, 40, 0},  // clamped at the top
                                                   // 10 + 3 x 40: the first value at or below 100
                           {false, 100, 10, 40, 130},
                           {false, 100, 100, 40, 140},
                           {false, 880, 880, 40, 900},  // clamped at the bottom
                                                        // 0: an eighth of the 320 screen height
                           {true, 100, 100, 0, 60},
                           {false, 100, 100, 0, 140},
                       });
}

TEST_F(GUIWidgetScrollTest, StepsOfZeroOrBelowStillMoveOneWayAndEnd) {
    // The height is static and shared between tests; the fixture's SetUp puts 320 back for the
    // next one. With an eighth of 0 the step becomes 1, hence 99 and 101.
    ScreenCanvas::screenHeight = 7;  // its eighth is 0
    // In the last two rows, single steps from INT32_MAX would take about two billion rounds, and
    // the distance from INT32_MIN to 900 does not fit in an int32_t.
    checkVerticalSteps(*view, {
                                  {true, 100, 100, 0, 99},
                                  {true, 100, 100, -40, 99},
                                  {false, 100, 100, 0, 101},
                                  {false, 100, 100, -40, 101},
                                  // a far target comes back in one go, not step by step
                                  {true, 0, INT32_MAX, -1, 0},
                                  {false, 900, INT32_MIN, 0, 900},
                              });
}

TEST_F(GUIWidgetScrollTest, HorizontalStepsTakeOneStepAndClamp) {
    view->scrollX = 50;
    view->scrollTargetX = 70;
    // Just one step is taken, 70 - 10 = 60, although that is still right of the position 50; the
    // vertical command would have gone on past it.
    view->scrollLeft(10);
    EXPECT_EQ(view->scrollTargetX, 60) << "from the target, which lies ahead";
    // 50 + 10 = 60, where counting from the target would give 70.
    view->scrollRight(10);
    EXPECT_EQ(view->scrollTargetX, 60) << "from the position, the target lying behind";
    view->scrollRight(500);
    EXPECT_EQ(view->scrollTargetX, 100);
    view->scrollX = 0;
    view->scrollTargetX = 0;
    view->scrollLeft(0);  // 240 / 8 = 30, clamped
    EXPECT_EQ(view->scrollTargetX, 0);
}

TEST_F(GUIWidgetScrollTest, EdgesAndScrollBySetTheTarget) {
    view->scrollToBottom();
    EXPECT_EQ(view->scrollTargetY, 900);
    view->scrollToRightEdge();
    EXPECT_EQ(view->scrollTargetX, 100);
    // Counted from the target, 100 - 30 = 70; from the position, still 0, it would have been
    // clamped to 0.
    view->scrollBy(-30, 500);
    EXPECT_EQ(view->scrollTargetX, 70);
    EXPECT_EQ(view->scrollTargetY, 900) << "scrollBy clamps";
    view->scrollToTop();
    view->scrollToLeftEdge();
    EXPECT_EQ(view->scrollTargetX, 0);
    EXPECT_EQ(view->scrollTargetY, 0);
}

TEST_F(GUIWidgetScrollTest, ScrollIntoViewCentresAChildOutsideTheViewAndLeavesOneInside) {
    auto row = widget(0, 300, 100, 20, view);
    auto inside = widget(0, 30, 100, 20, view);
    view->marginTop = 20;
    view->marginBottom = 20;
    view->scrollIntoView(inside);
    EXPECT_EQ(view->scrollTargetY, 0) << "30..50 lies inside the view 20..80";
    view->scrollIntoView(row);
    EXPECT_EQ(view->scrollTargetY, 300 + 10 - 50) << "the row's centre to the view's centre";
    // Clears the 260 left by the row, so that the next check cannot pass on an old value.
    view->scrollTargetY = 0;
    auto edge = widget(0, 70, 100, 20, view);  // 70..90 reaches into the bottom margin
    view->scrollIntoView(edge);
    EXPECT_EQ(view->scrollTargetY, 70 + 10 - 50);
    view->scrollTargetY = 0;
    view->scrollIntoView(widget(0, 500, 10, 10, root));
    EXPECT_EQ(view->scrollTargetY, 0) << "not a child of the view";
}

}  // namespace
