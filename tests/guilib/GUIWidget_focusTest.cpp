/*
 * Checks how a parent passes the focus among its children, how a flag change waits for its
 * transition skin, and how tick() turns held keys into repeated events. The parent's focusedChild
 * and the child's own focused flag have to agree, and tab indices order the walks. A change with a
 * transition stays pending until checkTransitions() finds it finished, or until the widget is
 * hidden or leaves the screen; walks do nothing while a focus change is pending. The key tests set
 * the static key states of ScreenCanvas and move a clock by hand, so those states have to be
 * cleared after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamelib/ImageManager.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIWidgetAnimation.h"
#include "guilib/GuiFixture.h"
#include "support/ManualClock.h"

namespace {

using namespace gamelib;
using guitest::RecordingWidgetPtr;
using kvt::lang::dnew;

// The list is already on the engine's stack when a test adds its items, so they join a screen that
// is shown.
class GUIWidgetFocusTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        list = screen();
        engine->pushScreen(list);
    }

    // A row of the list with a tab index, at (0, y).
    GUIWidgetPtr item(int32_t tab, int32_t y = 0) {
        // Rows share y 0 unless a test says otherwise. That suits walks by tab index, but
        // focusVertical() compares heights and needs distinct ones to move up or down.
        auto w = widget(0, y, 100, 20, list);
        w->tabIndex = tab;
        return w;
    }
    // The index of the list's focused child among items, -1 for none.
    int focusedOf(const std::vector<GUIWidgetPtr>& items) const {
        // This goes by the list's record of the focused child and not by the items' flags, so that
        // a test can check the two against each other.
        for (size_t i = 0; i < items.size(); ++i) {
            if (list->focusedChild == items[i]) return static_cast<int>(i);
        }
        return -1;
    }

    GUIWidgetPtr list;
};

// A braced list is evaluated from left to right, so an item's index is also its order in the list.
// The tie between the two items with tab 2 is decided by that order.
TEST_F(GUIWidgetFocusTest, WalksSkipHiddenDisabledAndUnindexedItemsAndWrap) {
    // Items by list order: tab 2, hidden 1, tab -1, disabled 3, tab 0, tab 2 again.
    std::vector<GUIWidgetPtr> items = {item(2), item(1), item(-1), item(3), item(0), item(2)};
    items[1]->setFlagNow(GUI_STATE_VISIBLE, false);
    items[3]->setFlagNow(GUI_STATE_ENABLED, false);

    struct Step {
        const char* walk;
        int expected;
    };
    const Step steps[] = {
        {"first", 4},     // tab 0
        {"next", 0},      // tab 2: the earlier of the two; hidden 1 and disabled 3 skipped
        {"next", 4},      // nothing above 2 that can take focus: wraps to the first
        {"previous", 0},  // nothing below 0: the last, the earlier of the two 2s
        {"previous", 4},  // the highest below 2
        {"last", 0},
    };
    // Each step starts from where the one before left the focus, so the table cannot be reordered
    // or shortened in the middle.
    for (const Step& s : steps) {
        std::string walk = s.walk;
        if (walk == "first") list->focusFirst();
        if (walk == "next") list->focusNext();
        if (walk == "previous") list->focusPrevious();
        if (walk == "last") list->focusLast();
        EXPECT_EQ(focusedOf(items), s.expected) << "after " << walk;
        EXPECT_TRUE(items[static_cast<size_t>(s.expected)]->hasFlags(GUI_STATE_FOCUSED));
    }
    // A child that lost the focus but kept its flag would go unnoticed in the loop above; adding
    // up the flags shows it.
    int focusedItems = 0;
    for (const auto& w : items) focusedItems += w->hasFlags(GUI_STATE_FOCUSED);
    EXPECT_EQ(focusedItems, 1) << "one child holds the focus at a time";
}

TEST_F(GUIWidgetFocusTest, AnUnindexedChildTakesFocusOnlyWhenAskedDirectly) {
    auto indexed = item(0);
    auto unindexed = item(-1);
    // Nothing has the focus yet, so the walk begins at the lowest index and passes over the child
    // with -1.
    list->focusNext();
    EXPECT_EQ(list->focusedChild, indexed);
    unindexed->setFocus(true);
    EXPECT_EQ(list->focusedChild, unindexed);
    EXPECT_FALSE(indexed->hasFlags(GUI_STATE_FOCUSED));
    list->focusNext();  // from -1 the lowest index above it
    EXPECT_EQ(list->focusedChild, indexed);
}

TEST_F(GUIWidgetFocusTest, FocusableWhenDisabledLetsADisabledChildTakeFocus) {
    auto w = item(0);
    w->setFlagNow(GUI_STATE_ENABLED, false);
    w->setFlag(GUI_STATE_FOCUSED, true);
    EXPECT_FALSE(w->hasFlags(GUI_STATE_FOCUSED));
    // The bit must not stay behind in requestedFlags: a request that differs from the current
    // flags counts as a pending change.
    EXPECT_EQ(w->requestedFlags & GUI_STATE_FOCUSED, 0) << "the request is dropped whole";
    w->focusableWhenDisabled = true;
    w->setFlag(GUI_STATE_FOCUSED, true);
    EXPECT_TRUE(w->hasFlags(GUI_STATE_FOCUSED));
}

TEST_F(GUIWidgetFocusTest, VerticalWalkJumpsToTheTopRowAndFromThereToTheBottomRow) {
    std::vector<GUIWidgetPtr> rows = {item(0, 0), item(1, 40), item(2, 80)};
    struct Case {
        int from, to;
    };
    // The walk goes to the far end and not to the nearest row: from y 80 it lands on 0 and passes
    // over 40. From the top row nothing is higher, so it turns to the lowest one.
    for (Case c : {Case{2, 0}, Case{0, 2}, Case{1, 0}}) {
        rows[static_cast<size_t>(c.from)]->setFocus(true);
        list->focusVertical();
        EXPECT_EQ(focusedOf(rows), c.to) << "from the row at " << 40 * c.from;
    }
}

TEST_F(GUIWidgetFocusTest, VerticalWalkIgnoresRowsAtTheFocusedHeightAndFallsBackToTheLast) {
    auto a = item(0, 10);
    auto b = item(5, 10);
    a->setFocus(true);
    list->focusVertical();
    EXPECT_EQ(list->focusedChild, b) << "nothing above or below: the highest tab index";
}

TEST_F(GUIWidgetFocusTest, WalksWaitWhileAFocusChangeIsPending) {
    auto a = item(0);
    auto b = item(1);
    list->focusFirst();
    // b's focus waits for a transition skin to play.
    auto anim = dnew<GUIAnimation>(0x00FF00, -1);
    // The skin applies to the focused state and is marked as a transition, so the focused flag of
    // b cannot be set until it has played.
    b->addSkinEntry(GUI_PART_BACKGROUND, anim, GUI_STATE_FOCUSED,
                    GUI_STATE_FOCUSED | GUI_SKIN_TRANSITION);
    b->setFocus(true);
    ASSERT_TRUE(list->focusPending);
    ASSERT_TRUE(b->isChangePending());
    // Both walks would otherwise pick an item while b is still waiting, and two children would be
    // asking for the focus.
    list->focusFirst();
    list->focusNext();
    // The first item lost the focus when b asked for it, before b has it. The walks must not give
    // it back.
    EXPECT_FALSE(a->hasFlags(GUI_STATE_FOCUSED));
    EXPECT_EQ(a->requestedFlags & GUI_STATE_FOCUSED, 0) << "no walk ran";
    b->checkTransitions();  // a rectangle skin counts as finished
    EXPECT_EQ(list->focusedChild, b);
    EXPECT_FALSE(list->focusPending);
}

TEST_F(GUIWidgetFocusTest, ATransitionOfAHiddenWidgetEndsAtOnce) {
    auto w = item(0);
    auto parent = widget(0, 0, 10, 10, list);
    auto child = widget(0, 0, 5, 5, parent);
    // A null image manager is enough here, as the test needs an animation that stays unfinished
    // and not one that can be drawn.
    ImageManagerPtr none;
    for (const auto& x : {w, child}) {
        // A non-looping atlas animation that never gets painted never finishes.
        x->addSkin(GUI_PART_BACKGROUND, none, 0, false, GUI_STATE_ACTIVATED,
                   GUI_STATE_ACTIVATED | GUI_SKIN_TRANSITION);
    }
    w->setFlagNow(GUI_STATE_VISIBLE, false);
    // While w is shown this request would wait, as the same one does for the child below. The
    // widget has to be hidden first for the change to go through directly.
    w->setFlag(GUI_STATE_ACTIVATED, true);
    EXPECT_FALSE(w->isChangePending()) << "a hidden widget has nothing to play it on";

    child->setFlag(GUI_STATE_ACTIVATED, true);
    ASSERT_TRUE(child->isChangePending()) << "visible: the transition plays first";
    // Only the parent's flag changes here. Whether a transition can still play depends on the
    // ancestors too, so hiding one has to reach down to its descendants.
    parent->setFlagNow(GUI_STATE_VISIBLE, false);
    EXPECT_FALSE(child->isChangePending()) << "hiding the parent ends the child's transition";
}

TEST_F(GUIWidgetFocusTest, LeavingTheScreenEndsPendingTransitionsAtOnce) {
    struct Case {
        const char* how;
        bool nested;  // the widget and its child sit in a panel of the screen
        // A plain function pointer, which the lambdas convert to because they capture nothing;
        // what they need comes in as arguments.
        void (*leave)(GUIEngine& engine, const GUIWidgetPtr& top, const GUIWidgetPtr& panel);
    };
    const Case cases[] = {
        {"popScreen", false,
         [](GUIEngine& e, const GUIWidgetPtr&, const GUIWidgetPtr&) { e.popScreen(); }},
        {"popAllScreens", false,
         [](GUIEngine& e, const GUIWidgetPtr&, const GUIWidgetPtr&) { e.popAllScreens(); }},
        {"closeWidget of the top screen", false,
         [](GUIEngine& e, const GUIWidgetPtr& top, const GUIWidgetPtr&) { e.closeWidget(top); }},
        {"closeWidget of a nested panel", true,
         [](GUIEngine& e, const GUIWidgetPtr&, const GUIWidgetPtr& panel) {
             e.closeWidget(panel);
         }},
    };
    ImageManagerPtr none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Every case gets fresh widgets, so that flags, skins and events of one way of leaving do
        // not carry over into the next.
        auto top = screen();
        auto panel = widget(0, 0, 100, 100, top);
        auto w = recorder(0, 0, 50, 50, c.nested ? panel : top);
        auto child = recorder(0, 0, 10, 10, w);
        // Non-looping atlas animations that are never painted never finish; the widget's
        // also holds back the clearing of the activation.
        w->addSkin(GUI_PART_BACKGROUND, none, 0, false, GUI_STATE_ACTIVATED,
                   GUI_STATE_ACTIVATED | GUI_SKIN_TRANSITION);
        // The second skin is for the state without activation, so going back to it is a transition
        // too. Two unfinished ones therefore stand in a row: one holds back the setting, the other
        // the clearing.
        w->addSkin(GUI_PART_FILL, none, 0, false, 0, GUI_STATE_ACTIVATED | GUI_SKIN_TRANSITION);
        child->addSkin(GUI_PART_BACKGROUND, none, 0, false, GUI_STATE_PRESSED,
                       GUI_STATE_PRESSED | GUI_SKIN_TRANSITION);
        engine->pushScreen(top);
        w->setFlag(GUI_STATE_ACTIVATED, true);
        child->setFlag(GUI_STATE_PRESSED, true);
        ASSERT_TRUE(w->isChangePending());
        ASSERT_TRUE(child->isChangePending());
        w->events.clear();
        child->events.clear();

        // Ending only the transition under way would not do. The activation is set, that asks for
        // its clearing, and the clearing has its own transition which has to end as well before w
        // has nothing pending.
        c.leave(*engine, top, panel);
        EXPECT_FALSE(w->isChangePending()) << "nothing draws it to finish the transition";
        EXPECT_EQ(w->flags & GUI_STATE_ACTIVATED, 0) << "the clearing it asked for followed";
        EXPECT_EQ(w->count(GUI_EVENT_ACTIVATED_SET), 1);
        EXPECT_EQ(w->count(GUI_EVENT_ACTIVATED_CLEARED), 1);
        EXPECT_FALSE(child->isChangePending()) << "the descendants' end too";
        // Unlike the activation, the pressed state does not clear itself: its transition ends and
        // the flag stays set.
        EXPECT_TRUE(child->hasFlags(GUI_STATE_PRESSED));
        EXPECT_EQ(child->count(GUI_EVENT_PRESSED_SET), 1);

        // Shown again, its transitions play as before.
        engine->pushScreen(c.nested ? panel : top);
        w->setFlag(GUI_STATE_ACTIVATED, true);
        EXPECT_TRUE(w->isChangePending()) << "the hide event ended with its handling";
        engine->popAllScreens();
        // The list is put back as the shown screen, so the next case starts from the same stack.
        engine->pushScreen(list);
    }
}

class GUIWidgetKeyTickTest : public GUIWidgetFocusTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as it makes the list the target is added to.
        GUIWidgetFocusTest::SetUp();
        target = recorder(0, 0, 100, 20, list);
        target->tabIndex = 0;
        target->setFocus(true);
        // Both times equal the clock's start, so the repeat interval is counted from 1000 for the
        // child and for the list.
        target->lastKeyTime = 1000;
        list->lastKeyTime = 1000;
        target->events.clear();
    }
    void TearDown() override {
        // The key states are static and outlive the fixture; a key left down would repeat in the
        // next test.
        ScreenCanvas::clearKeyStates();
        GUIWidgetFocusTest::TearDown();
    }

    testing_support::ManualClock clock{1000};
    RecordingWidgetPtr target;
};

TEST_F(GUIWidgetKeyTickTest, AHeldKeyRepeatsOnlyWhenMoreThanTheIntervalHasPassed) {
    ScreenCanvas::keyDown = true;
    struct Case {
        uint64_t at;
        int downs;  // GUI_EVENT_DOWN events seen so far
    };
    const Case cases[] = {
        {1199, 0}, {1200, 0}, {1201, 1},  // more than 200 ms after the last key event
        {1300, 1}, {1401, 1}, {1402, 2},  // and again 200 ms after that one
    };
    for (Case c : cases) {
        // The times must rise, as each repeat restarts the interval: the event at 1201 makes 1401
        // exactly 200 ms later, which is still too early, and 1402 the first time that counts.
        clock.set(c.at);
        list->tick();
        EXPECT_EQ(target->count(GUI_EVENT_DOWN), c.downs) << "at " << c.at << " ms";
    }
    EXPECT_EQ(target->lastKeyTime, 1402);
}

TEST_F(GUIWidgetKeyTickTest, KeysGoInTheirOrderAndACharCarriesTheKeyCode) {
    // The keys are set in another order than they are expected in, so the order of the events
    // comes from tick(). All four arrive in one tick, so the first does not hold back the rest by
    // restarting the interval.
    ScreenCanvas::keyUp = true;
    ScreenCanvas::keyFire = true;
    ScreenCanvas::keySoftRight = true;
    ScreenCanvas::anyKeyPressed = true;
    ScreenCanvas::lastKeyCode = 53;
    clock.set(1201);
    list->tick();
    EXPECT_EQ(target->codes(false), (std::vector<int32_t>{GUI_EVENT_UP, GUI_EVENT_SOFT_RIGHT,
                                                          GUI_EVENT_FIRE, GUI_EVENT_CHAR}));
    ASSERT_NE(target->last(GUI_EVENT_CHAR), nullptr);
    EXPECT_EQ(target->last(GUI_EVENT_CHAR)->data, std::vector<int32_t>{53});
}

TEST_F(GUIWidgetKeyTickTest, AKeyTheFocusedChildTakesNeverReachesItsAncestors) {
    // The list itself binds the key, as a menu does; the child takes it first.
    list->addAction(GUI_EVENT_DOWN, GUI_ACTION_FOCUS_NEXT, 0, nullptr, nullptr);
    // An action that does nothing still takes the key: it is queued with the child as its source,
    // and the key goes no further.
    target->addAction(GUI_EVENT_DOWN, GUI_ACTION_NONE, 0, nullptr, nullptr);
    ScreenCanvas::keyDown = true;
    clock.set(1201);
    EXPECT_TRUE(list->tick());
    auto queued = drain();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->getSource(), target);
    // The list's own repeat time moves only when a key reaches it, so the child's events do not
    // delay the list's next one.
    EXPECT_EQ(list->lastKeyTime, 1000) << "the list saw no key";

    // A null action removes the binding. The clock then goes more than 200 ms past the last event
    // at 1201, so that the key is due again.
    target->setAction(GUI_EVENT_DOWN, nullptr);
    clock.set(1402);
    EXPECT_TRUE(list->tick());
    queued = drain();
    ASSERT_EQ(queued.size(), 1u) << "an untaken key goes on to the list";
    EXPECT_EQ(queued[0]->type, GUI_ACTION_FOCUS_NEXT);
}

TEST_F(GUIWidgetKeyTickTest, AnUnfocusedScreenTicksNothing) {
    list->setFlag(GUI_STATE_FOCUSED, false);
    ScreenCanvas::keyDown = true;
    // Far beyond the interval, so the missing focus is the reason that nothing is sent and not the
    // time.
    clock.set(5000);
    EXPECT_FALSE(list->tick());
    EXPECT_EQ(target->count(GUI_EVENT_DOWN), 0);
}

TEST_F(GUIWidgetFocusTest, ShowingRestoresTheFocusOfTheLastFocusedChild) {
    auto a = item(0);
    auto b = item(1);
    b->setFocus(true);
    // The list's record and its own flag are both taken away, and nothing asks b for the focus
    // again, so the show event has to restore both by itself.
    list->focusedChild = nullptr;
    list->setFlagNow(GUI_STATE_FOCUSED, false);
    list->handleEvent(GUI_EVENT_SHOW, false, nullptr, 0);
    EXPECT_EQ(list->focusedChild, b);
    EXPECT_TRUE(list->hasFlags(GUI_STATE_FOCUSED));
}

}  // namespace
