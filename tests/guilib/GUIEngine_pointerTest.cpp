/*
 * Plays pointer gestures against the engine one update at a time and reads the outcome from the
 * engine's press and drag state and from the events that recording widgets kept. The fixture
 * pushes a screen with one 100 x 100 recorder at (50, 50), so the coordinates expected in its
 * events are screen positions less 50. A pointer change takes effect when an update samples it, so
 * press, move and release each need an update of their own. Later tests swap the screen stack in
 * the middle of a gesture or place the widget inside a scrolled parent.
 */
#include <gtest/gtest.h>

#include "guilib/GUIAnimation.h"
#include "guilib/GUIWidgetAnimation.h"
#include "guilib/GuiFixture.h"

namespace {

using namespace gamelib;
using guitest::RecordingWidgetPtr;
using kvt::lang::dnew;

class GUIEnginePointerTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        root = screen();
        target = recorder(50, 50, 100, 100, root);
        engine->pushScreen(root);
        engine->update();  // the first update clears the widgets' MOVED state
        // Showing the screen may already have sent events, and the tests expect to start from an
        // empty record.
        target->events.clear();
    }

    GUIWidgetPtr root;
    RecordingWidgetPtr target;
};

TEST_F(GUIEnginePointerTest, PressAndReleaseBetweenTwoUpdatesIsNoPress) {
    engine->update();
    // Down and up again before the next update: the canvas shows the pointer up.
    ScreenCanvas::pointerX = ScreenCanvas::pointerY = 60;
    engine->update();
    EXPECT_FALSE(engine->pointerPressed);
    EXPECT_FALSE(engine->pointerReleased);
    EXPECT_EQ(engine->pressTarget, nullptr);
    EXPECT_EQ(target->codes(), std::vector<int32_t>{});
}

TEST_F(GUIEnginePointerTest, PressTargetGetsPressedPointerAndClickAtTheReleasePoint) {
    press(60, 70);
    engine->update();
    EXPECT_EQ(engine->pressTarget, target);
    EXPECT_TRUE(target->hasFlags(GUI_STATE_PRESSED));
    ASSERT_NE(target->last(GUI_EVENT_POINTER), nullptr);
    // The screen point (60, 70) less the widget's corner (50, 50).
    EXPECT_EQ(target->last(GUI_EVENT_POINTER)->data, (std::vector<int32_t>{10, 20}));
    // Released elsewhere: the click still goes to the press target.
    ScreenCanvas::pointerX = 200;
    ScreenCanvas::pointerY = 10;
    release();
    engine->update();
    ASSERT_EQ(target->count(GUI_EVENT_CLICK), 1);
    // 200 - 50 = 150 and 10 - 50 = -40: the click point is not clamped to the widget, so a handler
    // can receive coordinates outside it, even negative ones.
    EXPECT_EQ(target->last(GUI_EVENT_CLICK)->data, (std::vector<int32_t>{150, -40}));
    EXPECT_FALSE(target->hasFlags(GUI_STATE_PRESSED));
    EXPECT_EQ(engine->pressTarget, nullptr);
}

TEST_F(GUIEnginePointerTest, DragThresholdIsFivePixelsOnOneAxis) {
    struct Case {
        int32_t dx, dy;
        bool drags;
    };
    // The (4, 4) moves tell the rules apart: their summed distance is 8 and their diagonal about
    // 5.7, yet neither starts a drag, so each axis is measured alone. Exactly 5 is enough, in
    // either direction.
    const Case cases[] = {{4, 4, false}, {-4, 4, false}, {5, 0, true}, {0, -5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "moved by " << c.dx << ", " << c.dy);
        target->draggable = true;
        // The cases share one target, so counts from the case before must not leak into this one.
        // The idle checks at the end of the loop guard the engine's state in the same way.
        target->events.clear();
        press(100, 100);
        engine->update();
        moveTo(100 + c.dx, 100 + c.dy);
        engine->update();
        EXPECT_EQ(engine->dragState, c.drags ? GUI_DRAG_DRAGGING : GUI_DRAG_PRESSED);
        if (c.drags) {
            EXPECT_FALSE(target->hasFlags(GUI_STATE_PRESSED)) << "the drag takes the press away";
            EXPECT_TRUE(target->hasFlags(GUI_STATE_DRAGGED));
            ASSERT_NE(target->last(GUI_EVENT_DRAG), nullptr);
            // For the move by (5, 0) this is {50, 50, 55, 50}: the press at (100, 100) and the
            // pointer at (105, 100), both less the widget's corner.
            EXPECT_EQ(target->last(GUI_EVENT_DRAG)->data,
                      (std::vector<int32_t>{50, 50, 50 + c.dx, 50 + c.dy}))
                << "reference and pointer, relative to the drag target";
        }
        release();
        engine->update();
        // A drag gets one more update to wind down before the idle checks, while a plain press
        // must be idle right after the update that sees the release.
        if (c.drags) engine->update();
        EXPECT_EQ(target->count(GUI_EVENT_CLICK), c.drags ? 0 : 1);
        EXPECT_FALSE(target->hasFlags(GUI_STATE_PRESSED | GUI_STATE_DRAGGED));
        EXPECT_EQ(engine->dragState, GUI_DRAG_IDLE);
        EXPECT_EQ(engine->dragTarget, nullptr);
    }
}

TEST_F(GUIEnginePointerTest, EachDragEventReportsTheMovementSinceTheFrameBefore) {
    target->draggable = true;
    press(100, 100);
    engine->update();
    moveTo(110, 100);
    engine->update();
    moveTo(113, 104);
    engine->update();
    // The reference is the previous pointer, (110, 100) less 50, and not the press point, which
    // would have given {50, 50}. A handler can therefore add up the differences of successive
    // events.
    EXPECT_EQ(target->last(GUI_EVENT_DRAG)->data, (std::vector<int32_t>{60, 50, 63, 54}));
}

TEST_F(GUIEnginePointerTest, ADragOnAWidgetThatIsNotDraggableIsDroppedAndTheClickStays) {
    press(100, 100);
    engine->update();
    moveTo(120, 100);
    engine->update();
    EXPECT_EQ(engine->dragState, GUI_DRAG_IDLE) << "dropped in the same update";
    EXPECT_EQ(target->count(GUI_EVENT_DRAG), 0);
    EXPECT_TRUE(target->hasFlags(GUI_STATE_PRESSED));
    // Counted before the release, so that the check below sees just the one pointer event that the
    // release adds.
    int pointerEvents = target->count(GUI_EVENT_POINTER);
    release();
    engine->update();
    EXPECT_EQ(target->count(GUI_EVENT_POINTER), pointerEvents + 1);
    EXPECT_EQ(target->count(GUI_EVENT_CLICK), 1);
}

TEST_F(GUIEnginePointerTest, AnEmptyStackChangesNothingNotEvenThePointerBytes) {
    engine->popAllScreens();
    press(60, 60);
    engine->update();
    // The pointer is down here, but an update without a screen does not record it.
    EXPECT_FALSE(engine->pointerWasDown);
    EXPECT_FALSE(engine->pointerPressed);
    EXPECT_EQ(engine->dragState, GUI_DRAG_IDLE);
}

TEST_F(GUIEnginePointerTest, AStackChangeDuringAPressSendsNothingToTheOldScreen) {
    press(60, 60);
    engine->update();
    ASSERT_EQ(engine->pressTarget, target);
    // The dialog covers the whole screen, so the release lands on it and would click it if the
    // engine chose the widget under the pointer instead of the press target.
    auto dialog = recorder(0, 0, kWidth, kHeight);
    engine->pushScreen(dialog);
    // Checked before any update: the push itself drops the target.
    EXPECT_EQ(engine->pressTarget, nullptr);
    EXPECT_FALSE(target->hasFlags(GUI_STATE_PRESSED)) << "the dropped target is no longer pressed";
    target->events.clear();
    dialog->events.clear();
    release();
    engine->update();
    EXPECT_EQ(target->count(GUI_EVENT_CLICK) + target->count(GUI_EVENT_POINTER), 0);
    EXPECT_EQ(dialog->count(GUI_EVENT_CLICK), 0) << "the new screen was not pressed either";
}

TEST_F(GUIEnginePointerTest, APopDuringADragEndsItWithoutEventsToThePoppedScreen) {
    // Puts a full-size recorder under the root, so that the later pop uncovers a widget that would
    // record any event wrongly passed on.
    auto below = recorder(0, 0, kWidth, kHeight);
    engine->popScreen();
    engine->pushScreen(below);
    engine->pushScreen(root);
    target->draggable = true;
    press(100, 100);
    engine->update();
    moveTo(120, 100);
    engine->update();
    ASSERT_EQ(engine->dragTarget, target);
    engine->popScreen();
    target->events.clear();
    below->events.clear();
    // The pointer is still down and moves another 10 pixels, past the drag threshold, yet this
    // must not start a drag on the uncovered screen.
    moveTo(130, 100);
    engine->update();
    release();
    engine->update();
    engine->update();
    EXPECT_TRUE(target->events.empty());
    EXPECT_EQ(below->count(GUI_EVENT_DRAG) + below->count(GUI_EVENT_CLICK), 0);
    EXPECT_EQ(engine->dragState, GUI_DRAG_IDLE);
}

TEST_F(GUIEnginePointerTest, ATapOnAContentChildOfAnInsetScrolledParentLandsWhereItIsDrawn) {
    engine->popScreen();
    auto top = screen();
    auto parent = widget(20, 30, 200, 200, top);
    parent->setClientRect(10, 10, 180, 180, false);
    widget(100, 0, 50, 400, parent);  // makes the content taller than the view
    auto child = recorder(5, 60, 40, 20, parent);
    child->addColorSkin(GUI_PART_FILL, 0xFFFFFF, -1, 0, 0);
    // Position and target are set together, so no scrolling is left to move the child during the
    // updates.
    parent->scrollY = parent->scrollTargetY = 40;
    engine->pushScreen(top);
    // (20, 30) + client (10, 10) - scroll (0, 40) + (5, 60)
    EXPECT_EQ(child->rectToScreen(GUIRect(0, 0, 40, 20)), GUIRect(35, 60, 40, 20));

    press(38, 62);
    engine->update();
    EXPECT_EQ(engine->pressTarget, child);
    release();
    engine->update();
    ASSERT_EQ(child->count(GUI_EVENT_CLICK), 1);
    // (38, 62) less the child's screen corner (35, 60).
    EXPECT_EQ(child->last(GUI_EVENT_CLICK)->data, (std::vector<int32_t>{3, 2}));

    engine->paint(false);
    lcduitest::Picture drawn = canvas.picture();
    // The picture is indexed by row, then column. A 40 x 20 child at (35, 60) covers columns 35 to
    // 74 and rows 60 to 79, so the checks take two opposite corners and the pixels just outside
    // them.
    EXPECT_EQ(drawn[60][35], '#') << "drawn at its top-left corner on the screen";
    EXPECT_EQ(drawn[79][74], '#');
    EXPECT_EQ(drawn[59][35], '.');
    EXPECT_EQ(drawn[80][74], '.');
    EXPECT_EQ(drawn[60][34], '.');
    EXPECT_EQ(drawn[60][75], '.');
}

TEST_F(GUIEnginePointerTest, AWidgetThatPressesWhileDraggingKeepsPressedAndGetsPointerEvents) {
    target->draggable = true;
    target->pressWhileDragging = true;
    press(100, 100);
    engine->update();
    moveTo(110, 100);
    engine->update();
    EXPECT_TRUE(target->hasFlags(GUI_STATE_PRESSED | GUI_STATE_DRAGGED));
    // Without the widget's opt-in the drag would have cleared the pressed state. Here the pointer
    // event still comes, at (110, 100) less 50.
    EXPECT_EQ(target->last(GUI_EVENT_POINTER)->data, (std::vector<int32_t>{60, 50}));
    release();
    engine->update();
    EXPECT_FALSE(target->hasFlags(GUI_STATE_PRESSED));
    EXPECT_FALSE(target->hasFlags(GUI_STATE_DRAGGED));
}

}  // namespace
