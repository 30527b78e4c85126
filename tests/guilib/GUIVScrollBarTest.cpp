/*
 * Drives a vertical scroll bar and the content it scrolls in both directions: input on the bar's
 * parts ends in actions that scroll the content, and a scroll of the content queues an action that
 * moves the thumb. A frame is made by hand, as an engine update followed by the processing of what
 * it queued. Where a test counts actions it drains the queue instead, so that it sees what one
 * update produced before anything acts on it. The content records the events it gets, and the
 * paging and drag tests read that log.
 */
#include <gtest/gtest.h>

#include <vector>

#include "guilib/GUIVScrollBar.h"
#include "guilib/GuiFixture.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/util/DVector.h"
#include "support/TestHelpers.h"

namespace {

using namespace gamelib;
using guitest::RecordingWidgetPtr;
using kvt::lang::dnew;
namespace Code = kvt::lang::ExceptionCode;

// A view 100 x 100 over 1000 pixels of content (scroll 0..900) and a bar 10 x 100 at x 200
// with buttons and thumb of 10 x 10: the track is 80 high at y 10..90 on the screen, the
// thumb travels 0..70 on it.
class GUIVScrollBarTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        root = screen();
        content = recorder(0, 0, 100, 100, root);
        // This child gives the content its scroll range, 1000 - 100 = 900. It has to be there
        // before computeContentBounds(), which measures the children.
        widget(0, 0, 100, 1000, content);
        content->computeContentBounds();
        bar = makeBar();
        engine->pushScreen(root);
        // One whole frame runs before the test body, and the log is cleared after it, so that
        // events of the set-up are not counted.
        engine->update();
        processQueue();
        content->events.clear();
    }
    // Constructing a bar binds actions on the shared content, so a second call also redirects the
    // content to the new bar. The thumb's travel of 70 comes from the sizes set here: 100 less two
    // buttons of 10, less the thumb's own 10.
    kvt::lang::DPtr<GUIVScrollBar> makeBar(int32_t pageUp = 0, int32_t pageDown = 0) {
        auto made = dnew<GUIVScrollBar>(content, pageUp, pageDown, 0, 0, -1);
        made->setBounds(200, 0, 10, 100);
        made->getUpButton()->setSize(10, 10);
        made->getDownButton()->setSize(10, 10);
        made->getThumb()->setSize(10, 10);
        root->addChild(made);
        return made;
    }
    // The types of the queued actions, drained.
    std::vector<int32_t> queuedTypes() {
        // The drained actions are not processed, so whatever they would have scrolled or moved
        // stays as it was.
        std::vector<int32_t> types;
        for (const GUIActionPtr& a : drain()) types.push_back(a->type);
        return types;
    }
    void frame() {
        engine->update();
        processQueue();
    }
    int32_t thumbY() { return bar->getThumb()->getBounds().y; }

    GUIWidgetPtr root;
    RecordingWidgetPtr content;
    kvt::lang::DPtr<GUIVScrollBar> bar;
};

TEST_F(GUIVScrollBarTest, LayoutFitsTheTrackBetweenTheButtons) {
    GUIWidgetPtr track = bar->getTrack();
    EXPECT_EQ(track->getBounds(), GUIRect(0, 0, 10, 80));
    EXPECT_EQ(track->rectToScreen(GUIRect(0, 0, 10, 80)), GUIRect(200, 10, 10, 80));
    EXPECT_EQ(bar->getDownButton()->rectToScreen(GUIRect(0, 0, 10, 10)), GUIRect(200, 90, 10, 10));
    // The track gets what the buttons leave, 60 - 2 * 10 = 40, and takes the bar's new width.
    bar->setSize(12, 60);
    frame();
    EXPECT_EQ(track->getBounds(), GUIRect(0, 0, 12, 40));
    kvt::util::DVectorPtr parts = bar->getChildren(GUI_LAYER_DECORATION);
    ASSERT_EQ(parts->size(), 3);
    EXPECT_EQ(parts->elementAt(0), bar->getUpButton().ptr());
    EXPECT_EQ(parts->elementAt(1), bar->getDownButton().ptr());
    EXPECT_EQ(parts->elementAt(2), track.ptr());
    EXPECT_EQ(bar->getThumb()->getParent(), track);
    EXPECT_TRUE(bar->getThumb()->draggable);
}

TEST_F(GUIVScrollBarTest, PressingTheTrackBelowTheThumbPagesOncePerFrameUntilTheThumbArrives) {
    // Screen y 60 is 50 on the track, whose top is at 10. The thumb covers 0..10 there, so the
    // press falls below it.
    press(205, 10 + 50);
    int frames = 0;
    int quietFrames = 0;
    // The paging counts as over after 20 frames in a row without a page event; the limit of 300
    // ends the loop if it never stops.
    for (; frames < 300 && quietFrames < 20; ++frames) {
        int before = content->count(GUI_EVENT_PAGE_DOWN);
        frame();
        int pages = content->count(GUI_EVENT_PAGE_DOWN) - before;
        ASSERT_LE(pages, 1) << "frame " << frames;
        if (frames == 0) {
            EXPECT_EQ(pages, 1) << "the first frame pages at once";
        }
        quietFrames = pages == 0 ? quietFrames + 1 : 0;
    }
    ASSERT_EQ(quietFrames, 20) << "the paging stops";
    EXPECT_GT(content->count(GUI_EVENT_PAGE_DOWN), 5);
    EXPECT_EQ(content->count(GUI_EVENT_PAGE_UP), 0);
    // A thumb 10 high touches the pointer at 50 when its top is between 40 and 50. Scrolled to the
    // end of 900 it would stand at 70, past the pointer.
    EXPECT_LE(thumbY(), 50);
    EXPECT_GE(thumbY() + 10, 50) << "the thumb lies under the pointer";
    EXPECT_LT(content->scrollY, 900);
    EXPECT_EQ(thumbY(), content->scrollY * 70 / 900) << "the thumb follows the content";
}

TEST_F(GUIVScrollBarTest, EachScrollStepQueuesOneSyncAndTheSyncQueuesNothing) {
    content->setScrollTarget(0, 40);
    engine->update();
    std::vector<GUIActionPtr> queued = drain();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->type, GUI_ACTION_SYNC_THUMB);
    engine->processAction(queued[0]);
    // The first update moves the scroll by 5 of the 40 pixels asked for. 5 * 70 / 900 is 0 in
    // integer division, so the thumb has not left the top yet.
    EXPECT_EQ(thumbY(), 5 * 70 / 900);
    EXPECT_EQ(queuedTypes(), std::vector<int32_t>{}) << "moving the thumb scrolls nothing";
}

TEST_F(GUIVScrollBarTest, DraggingTheThumbScrollsTheContentWithoutASyncBack) {
    GUIWidgetPtr thumb = bar->getThumb();
    // From the thumb's middle to 45 pixels down the track: thumb at 40, content at 40 / 70.
    int32_t drag[4] = {5, 5, 5, 45};
    thumb->handleEvent(GUI_EVENT_DRAG, false, drag, sizeof drag);
    processQueue();
    EXPECT_EQ(thumbY(), 40);
    // Held 5 below its top and dragged to 45, the thumb lands at 40; 900 * 40 / 70 gives 514 after
    // rounding down.
    EXPECT_EQ(content->scrollY, 900 * 40 / 70);
    // With the target level with the scroll, the next update has no distance left to cover. A
    // differing target would scroll the content again and queue a sync against the drag.
    EXPECT_EQ(content->scrollTargetY, content->scrollY);
    engine->update();
    EXPECT_EQ(queuedTypes(), std::vector<int32_t>{}) << "the content does not scroll again";
    EXPECT_EQ(content->count(GUI_EVENT_SCROLLED), 0);
}

TEST_F(GUIVScrollBarTest, ASecondBarOnTheSameContentTakesOverItsBindings) {
    auto second = makeBar();
    content->setScrollTarget(0, 40);
    engine->update();
    std::vector<GUIActionPtr> queued = drain();
    ASSERT_EQ(queued.size(), 1u) << "one sync per change, not one per bar";
    EXPECT_EQ(queued[0]->getTargetWidget(), second->getThumb());
}

TEST_F(GUIVScrollBarTest, HoldingTheUpButtonScrollsALineEveryFrame) {
    // Both values are set, so that no scroll is under way and each change below comes from the
    // button; 500 leaves room above.
    content->scrollY = content->scrollTargetY = 500;
    press(205, 5);
    for (int i = 0; i < 3; ++i) {
        engine->update();
        int scrolls = 0;
        for (const GUIActionPtr& a : drain()) {
            scrolls += a->type == GUI_ACTION_SCROLL_UP;
            engine->processAction(a);
        }
        EXPECT_EQ(scrolls, 1) << "frame " << i;
        // Line step 0: an eighth of the screen height, from where the content stands.
        EXPECT_EQ(content->scrollTargetY, content->scrollY - 40) << "frame " << i;
    }
    EXPECT_LT(content->scrollY, 500);
}

TEST_F(GUIVScrollBarTest, PageStepsOfZeroAreHalfTheContentsView) {
    // The content's view is 100 high and the bar was made with page steps of 0, hence 50.
    EXPECT_EQ(content->getAction(GUI_EVENT_PAGE_UP)->param, 50);
    EXPECT_EQ(content->getAction(GUI_EVENT_PAGE_DOWN)->param, 50);
    EXPECT_EQ(content->getAction(GUI_EVENT_PAGE_UP)->type, GUI_ACTION_SCROLL_UP);
    makeBar(30, 20);
    EXPECT_EQ(content->getAction(GUI_EVENT_PAGE_UP)->param, 30);
    EXPECT_EQ(content->getAction(GUI_EVENT_PAGE_DOWN)->param, 20);
    EXPECT_EQ(content->getAction(GUI_EVENT_PAGE_DOWN)->type, GUI_ACTION_SCROLL_DOWN);
}

TEST_F(GUIVScrollBarTest, ANullContentIsRefusedBeforeAnythingIsRegistered) {
    int32_t registered = engine->widgets->size();
    EXPECT_EQ(testsupport::thrownCode([] { dnew<GUIVScrollBar>(nullptr, 0, 0, 0, 0, -1); }),
              Code::NullPointerException);
    EXPECT_EQ(engine->widgets->size(), registered);
}

}  // namespace
