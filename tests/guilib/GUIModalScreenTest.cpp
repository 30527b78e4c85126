/*
 * Tests a modal screen with two soft key buttons, and the message box that adds a text and a
 * scroll bar. Keys and taps work through the action queue: handling an event queues actions, and
 * their effect shows once these are processed, so the tests either inspect the drained queue or
 * run it before checking. The fixture puts two recorders with successive tab indexes on the screen
 * and focuses the first, which lets a test tell a broadcast to focused widgets from one to all.
 */
#include <gtest/gtest.h>

#include <vector>

#include "guilib/GUIMessageBox.h"
#include "guilib/GUIModalScreen.h"
#include "guilib/GUIText.h"
#include "guilib/GuiFixture.h"
#include "kvt/util/DVector.h"

namespace {

using namespace gamelib;
using guitest::RecordingWidgetPtr;
using kvt::lang::dnew;

class GUIModalScreenTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        modal = dnew<GUIModalScreen>(3);
        // The game gives the buttons a skin; a size stands in for it here.
        modal->getLeftButton()->setSize(40, 20);
        modal->getRightButton()->setSize(40, 20);
        focused = recorder(0, 40, 100, 20, modal);
        unfocused = recorder(0, 80, 100, 20, modal);
        // The tab indexes set the order in which Down and Up walk the focus.
        focused->tabIndex = 0;
        unfocused->tabIndex = 1;
        engine->pushScreen(modal);
        focused->setFocus(true);
        focused->events.clear();
        unfocused->events.clear();
    }
    // Leaves the queue alone, so the caller can look at what the tap has queued.
    void tap(int32_t x, int32_t y) {
        press(x, y);
        engine->update();
        release();
        engine->update();
    }

    kvt::lang::DPtr<GUIModalScreen> modal;
    RecordingWidgetPtr focused;
    RecordingWidgetPtr unfocused;
};

TEST_F(GUIModalScreenTest, ButtonsSitInTheBottomCornersOverTheContent) {
    EXPECT_EQ(modal->getBounds(), GUIRect(0, 0, kWidth, kHeight));
    GUIWidgetPtr left = modal->getLeftButton();
    GUIWidgetPtr right = modal->getRightButton();
    EXPECT_EQ(left->getParent(), modal);
    // The buttons lie in a layer of their own, apart from the recorders added as ordinary
    // children.
    EXPECT_EQ(modal->getChildren(GUI_LAYER_OVERLAY)->size(), 2);
    EXPECT_EQ(left->rectToScreen(GUIRect(0, 0, 40, 20)), GUIRect(0, kHeight - 20, 40, 20));
    EXPECT_EQ(right->rectToScreen(GUIRect(0, 0, 40, 20)),
              GUIRect(kWidth - 40, kHeight - 20, 40, 20));
    for (const GUIWidgetPtr& b : {left, right}) {
        EXPECT_TRUE(b->autoSize);
        EXPECT_EQ(b->id, -1);
        ASSERT_NE(b->getGUIText(), nullptr);
        EXPECT_EQ(b->getGUIText()->align, GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER);
    }
}

TEST_F(GUIModalScreenTest, TappingASoftKeyButtonBroadcastsItsKeyToTheFocusedWidgets) {
    struct Case {
        int32_t x;
        int32_t event;
    };
    // x 10 falls in the left button's columns 0 to 39, and kWidth - 10 in the right button, which
    // starts at kWidth - 40. The y used for the tap is halfway up their 20 pixels.
    for (Case c : {Case{10, GUI_EVENT_SOFT_LEFT}, Case{kWidth - 10, GUI_EVENT_SOFT_RIGHT}}) {
        // What the screen and its children make of the key, as commands of their own.
        modal->addAction(c.event, 100, 0, nullptr, nullptr);
        focused->addAction(c.event, 101, 0, nullptr, nullptr);
        // Bound so that 102 would turn up below if the broadcast also reached widgets without
        // focus.
        unfocused->addAction(c.event, 102, 0, nullptr, nullptr);
        tap(c.x, kHeight - 10);
        std::vector<GUIActionPtr> queued = drain();
        ASSERT_EQ(queued.size(), 1u) << "the tap queues the send, not the key itself";
        EXPECT_EQ(queued[0]->type, GUI_ACTION_SEND_EVENT_TO_SCREEN);
        // The second stage: running the queued send delivers the key, and the widgets then queue
        // the commands bound to it.
        engine->processAction(queued[0]);
        std::vector<int32_t> types;
        for (const GUIActionPtr& a : drain()) types.push_back(a->type);
        // The order matters too: the screen's own command comes before its child's. In the second
        // round the commands bound to the left key stay silent.
        EXPECT_EQ(types, (std::vector<int32_t>{100, 101}))
            << "the screen and its focused child, as the soft key itself reaches them";
    }
}

TEST_F(GUIModalScreenTest, DownAndUpWalkTheFocus) {
    modal->handleEvent(GUI_EVENT_DOWN, false, nullptr, 0);
    // The focus moves only once the queued action runs, so the check has to wait for it.
    processQueue();
    EXPECT_EQ(modal->focusedChild, unfocused);
    modal->handleEvent(GUI_EVENT_UP, false, nullptr, 0);
    processQueue();
    EXPECT_EQ(modal->focusedChild, focused);
}

TEST_F(GUIModalScreenTest, DisposeDropsTheButtons) {
    // This reference keeps the button alive past the dispose, so that its parent can still be
    // examined.
    GUIWidgetPtr left = modal->getLeftButton();
    modal->dispose();
    EXPECT_EQ(modal->getLeftButton(), nullptr);
    EXPECT_EQ(modal->getRightButton(), nullptr);
    EXPECT_EQ(left->getParent(), nullptr);
}

TEST_F(GUIModalScreenTest, AMessageBoxCentresItsTextAndTiesTheScrollBarToIt) {
    auto box = dnew<GUIMessageBox>(9);
    GUIWidgetPtr text = box->getTextWidget();
    GUIVScrollBarPtr bar = box->getScrollBar();
    EXPECT_EQ(text->getBounds(), GUIRect(0, 0, kWidth, kHeight * 3 / 4));
    EXPECT_EQ(text->parentAnchor, GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER);
    // The text takes three quarters of the height, so centring leaves an eighth above it: 40 of
    // 320.
    EXPECT_EQ(text->rectToScreen(GUIRect(0, 0, 1, 1)).y, kHeight / 8);
    ASSERT_NE(text->getGUIText(), nullptr);
    EXPECT_EQ(text->getGUIText()->align, GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER);
    EXPECT_EQ(bar->parentAnchor, GUI_ALIGN_RIGHT | GUI_ALIGN_VCENTER);
    EXPECT_EQ(bar->anchor, GUI_ALIGN_RIGHT | GUI_ALIGN_VCENTER);
    kvt::util::DVectorPtr content = box->getChildren(GUI_LAYER_CONTENT);
    // Text and bar alone; the soft key buttons are not counted in the content layer.
    ASSERT_EQ(content->size(), 2);
    EXPECT_EQ(content->elementAt(0), text.ptr());
    EXPECT_EQ(content->elementAt(1), bar.ptr());
    // The bar follows the text: a scroll step of the text queues the thumb's sync.
    ASSERT_NE(text->getAction(GUI_EVENT_SCROLLED), nullptr);
    EXPECT_EQ(text->getAction(GUI_EVENT_SCROLLED)->getTargetWidget(), bar->getThumb());
    box->dispose();
    EXPECT_EQ(box->getTextWidget(), text) << "the box keeps its parts until destroyed";
}

}  // namespace
