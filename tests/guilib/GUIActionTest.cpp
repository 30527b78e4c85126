/*
 * Drives widget actions from an event to its effect: handleEvent queues copies of the actions
 * bound to that event, and the engine later takes them from the queue and carries them out. The
 * tests bind an action, fire an event, run the queue, then look at the screen stack, the widget's
 * state or the events a recorder noted. Where the copies themselves matter they drain the queue
 * instead, and some build a GUIAction by hand. SetUp puts one screen on the stack and zeroes the
 * shared callback counter before each test. The scroll bar tests add a view, a track and a thumb
 * joined by such bindings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamelib/SoundManager.h"
#include "guilib/GuiFixture.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/midlet/DMIDlet.h"
#include "kvt/util/DVector.h"
#include "platform/Browser.h"
#include "support/TestHelpers.h"

namespace {

using namespace gamelib;
using guitest::RecordingWidgetPtr;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using testsupport::thrownCode;
namespace Code = kvt::lang::ExceptionCode;

// At namespace level because countCall gets only the action and has nowhere else to count.
int callbacks = 0;
void countCall(GUIActionPtr) { ++callbacks; }

// The application an exit or URL action reaches.
class TestMIDlet : public kvt::microedition::midlet::DMIDlet {
public:
    // Empty bodies are enough: the exit test reads only the running field and the static instance.
    void destroyApp(bool) override {}
    void pauseApp() override {}
    void startApp() override {}
    void tick() override {}
};

class GUIActionTest : public guitest::GuiTest {
protected:
    // The base set-up comes first, since the engine and screen() used here are inherited from it.
    void SetUp() override {
        GuiTest::SetUp();
        callbacks = 0;
        top = screen();
        engine->pushScreen(top);
    }

    // The action bound to event on w, fired once through the widget and processed.
    void fireAndProcess(const GUIWidgetPtr& w, int32_t event, std::vector<int32_t> data = {}) {
        // The length is in bytes, so {3, 4} goes out as 8. An empty vector's data() need not be
        // null, hence the explicit null that pairs with length 0.
        w->handleEvent(event, false, data.empty() ? nullptr : data.data(),
                       static_cast<int32_t>(data.size() * 4));
        processQueue();
    }

    GUIWidgetPtr top;
};

// One event must queue the whole chain in link order: types 100, 101 and 102, each with the values
// 7 and 9.
TEST_F(GUIActionTest, AChainQueuesOneCopyPerLinkWithTheSameSourceEventAndData) {
    auto w = widget(0, 0, 10, 10, top);
    // addAction returns the bound action itself, which lets the end of the test check that firing
    // left it unchanged.
    auto first = w->addAction(GUI_EVENT_CLICK, 100, 1, nullptr, nullptr);
    w->chainAction(GUI_EVENT_CLICK, 101, 2, nullptr, nullptr);
    w->chainAction(GUI_EVENT_CLICK, 102, 3, nullptr, nullptr);
    // Two values make 8 bytes, so index 2 is the first one that dataValue has to refuse.
    int32_t data[2] = {7, 9};
    EXPECT_TRUE(w->handleEvent(GUI_EVENT_CLICK, false, data, sizeof data));
    data[0] = 0;  // the copies hold their own data
    auto queued = drain();
    ASSERT_EQ(queued.size(), 3u);
    for (size_t i = 0; i < queued.size(); ++i) {
        EXPECT_EQ(queued[i]->type, 100 + static_cast<int32_t>(i));
        EXPECT_EQ(queued[i]->getSource(), w);
        EXPECT_EQ(queued[i]->event, GUI_EVENT_CLICK);
        int32_t x = 0, y = 0;
        // An assertion rather than an expectation, because x and y mean nothing once dataValue has
        // returned false.
        ASSERT_TRUE(queued[i]->dataValue(0, x) && queued[i]->dataValue(1, y));
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 9);
        EXPECT_EQ(queued[i]->next, nullptr) << "a queued copy carries no chain";
        EXPECT_FALSE(queued[i]->dataValue(2, x)) << "no value past the data";
    }
    EXPECT_EQ(first->getSource(), nullptr) << "the bound action is not stamped";
}

// The first argument of addActionWithSource wins over the widget that handles the event. Firing
// with null and 0 also shows that a copy without data reads back as null, not as an empty block.
TEST_F(GUIActionTest, AFixedSourceIsKeptInTheCopy) {
    auto w = widget(0, 0, 10, 10, top);
    auto fixed = widget(0, 0, 10, 10, top);
    w->addActionWithSource(fixed, GUI_EVENT_CLICK, 100, 0, nullptr, nullptr);
    w->handleEvent(GUI_EVENT_CLICK, false, nullptr, 0);
    auto queued = drain();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->getSource(), fixed);
    EXPECT_EQ(queued[0]->getData(), nullptr);
    EXPECT_EQ(queued[0]->getDataLength(), 0);
}

// A refused fire must throw before it queues anything, so the queue is checked after all three bad
// calls.
TEST_F(GUIActionTest, EventDataOfABadLengthIsRefusedAndNothingIsQueued) {
    auto action = dnew<GUIAction>(100, 0, nullptr, nullptr);
    // This has to hold at least kMaxDataLength bytes, since the accepted call at the end passes
    // that length.
    int32_t data[20] = {};
    struct Case {
        const void* data;
        int32_t length;
    };
    // One case for each way to fail: a negative length, one byte over the limit, and a length
    // without data.
    const Case refused[] = {{data, -1}, {data, GUIAction::kMaxDataLength + 1}, {nullptr, 8}};
    for (const Case& c : refused) {
        EXPECT_EQ(thrownCode([&] { action->fire(top, GUI_EVENT_CLICK, c.data, c.length); }),
                  Code::IllegalArgumentException)
            << "length " << c.length;
    }
    EXPECT_TRUE(drain().empty());
    // The limit is inclusive: exactly kMaxDataLength bytes are accepted and arrive at full length.
    action->fire(top, GUI_EVENT_CLICK, data, GUIAction::kMaxDataLength);
    EXPECT_EQ(drain().at(0)->getDataLength(), GUIAction::kMaxDataLength);
}

// With a linked to b, appending a to b would close a ring, and a walk along next would never end.
// Linking an action to itself is the shortest such ring. Both must throw and leave b as the end of
// the chain.
TEST_F(GUIActionTest, AppendingALinkAlreadyInTheChainIsRefused) {
    auto a = dnew<GUIAction>(1, 0, nullptr, nullptr);
    auto b = dnew<GUIAction>(2, 0, nullptr, nullptr);
    a->append(b);
    EXPECT_EQ(thrownCode([&] { b->append(a); }), Code::IllegalArgumentException);
    EXPECT_EQ(thrownCode([&] { a->append(a); }), Code::IllegalArgumentException);
    EXPECT_EQ(b->next, nullptr);
}

TEST_F(GUIActionTest, ActionsHoldTheirWidgetsWithoutKeepingThemAlive) {
    auto target = widget(0, 0, 10, 10);
    auto action = top->addAction(GUI_EVENT_CLICK, GUI_ACTION_CLOSE, 0, target, nullptr);
    action->setSource(top);
    EXPECT_EQ(action->getTarget(), target);
    // Dropping the test's own reference after dispose has to free the widget. If the action
    // counted as an owner, getTarget would still return it instead of null.
    target->dispose();
    target = nullptr;
    EXPECT_EQ(action->getTarget(), nullptr) << "a freed target reads null";
    auto url = DStringPtr(u"example.org");
    action->setTarget(url);
    EXPECT_EQ(action->getTarget(), url) << "other targets are held";
}

// The param picks the event to send. With 0 the receiver gets the firing event and its data, so a
// click with {3, 4} arrives as it was; with 200 it gets event 200 and the values {5, 6} are
// dropped. The receiver is the fixed source of the binding, as the target is null.
TEST_F(GUIActionTest, SendEventPassesTheFiringEventWithItsDataOrAnotherWithout) {
    auto w = widget(0, 0, 10, 10, top);
    auto receiver = recorder(0, 0, 10, 10, top);
    w->addActionWithSource(receiver, GUI_EVENT_CLICK, GUI_ACTION_SEND_EVENT, 0, nullptr, nullptr);
    w->addActionWithSource(receiver, GUI_EVENT_POINTER, GUI_ACTION_SEND_EVENT, 200, nullptr,
                           nullptr);
    fireAndProcess(w, GUI_EVENT_CLICK, {3, 4});
    ASSERT_EQ(receiver->count(GUI_EVENT_CLICK), 1);
    EXPECT_EQ(receiver->last(GUI_EVENT_CLICK)->data, (std::vector<int32_t>{3, 4}));
    fireAndProcess(w, GUI_EVENT_POINTER, {5, 6});
    ASSERT_EQ(receiver->count(200), 1);
    EXPECT_TRUE(receiver->last(200)->data.empty());
}

// Param 0 sends event 300 back to w, whose binding for 300 then fires again. The engine has to cut
// this off, or processing would never end.
TEST_F(GUIActionTest, ASendEventThatFiresItselfStopsAfterABoundedDepth) {
    auto w = recorder(0, 0, 10, 10, top);
    w->addAction(300, GUI_ACTION_SEND_EVENT, 0, nullptr, nullptr);
    fireAndProcess(w, 300);
    EXPECT_EQ(engine->pollAction(), nullptr) << "the queue runs dry";
    // One event comes from the test's own call, and kMaxSendDepth more come from the action.
    EXPECT_EQ(w->count(300), 1 + GUIEngine::kMaxSendDepth);
    // The depth has to return to 0, or the next send would begin with part of its allowance used
    // up.
    EXPECT_EQ(engine->sendDepth, 0);
}

TEST_F(GUIActionTest, SendEventToScreenBroadcastsToTheTopScreenAndItsFocusedWidgets) {
    auto focused = recorder(0, 0, 10, 10, top);
    auto unfocused = recorder(0, 20, 10, 10, top);
    // The flag is set directly, so the two recorders differ only in focus and no tab order is
    // needed.
    focused->setFlagNow(GUI_STATE_FOCUSED, true);
    auto button = widget(0, 0, 10, 10, top);
    button->addAction(GUI_EVENT_CLICK, GUI_ACTION_SEND_EVENT_TO_SCREEN, GUI_EVENT_SOFT_LEFT,
                      nullptr, nullptr);
    fireAndProcess(button, GUI_EVENT_CLICK, {1, 1});
    EXPECT_EQ(focused->count(GUI_EVENT_SOFT_LEFT), 1);
    EXPECT_EQ(unfocused->count(GUI_EVENT_SOFT_LEFT), 1) << "it sees the key and drops it";
    EXPECT_TRUE(unfocused->last(GUI_EVENT_SOFT_LEFT)->data.empty());
}

// The order matters: extra is added while the dialog is on top, so it becomes the dialog's child
// and not a child of the first screen. It is closed before the dialog is popped, so its hide event
// comes from the close action. Event codes 1000 to 1003 serve just to pick one binding each.
TEST_F(GUIActionTest, ScreenActionsPushPopAddAndClose) {
    auto dialog = recorder(0, 0, 100, 100);
    auto extra = recorder(0, 0, 10, 10);
    auto w = widget(0, 0, 10, 10, top);
    w->addAction(1000, GUI_ACTION_PUSH_SCREEN, 0, dialog, nullptr);
    w->addAction(1001, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
    w->addAction(1002, GUI_ACTION_ADD_TO_SCREEN, 0, extra, nullptr);
    w->addAction(1003, GUI_ACTION_CLOSE, 0, extra, nullptr);
    fireAndProcess(w, 1000);
    EXPECT_EQ(engine->getTopScreen(), dialog);
    fireAndProcess(w, 1002);
    EXPECT_EQ(extra->getParent(), dialog);
    EXPECT_EQ(extra->count(GUI_EVENT_SHOW), 1);
    fireAndProcess(w, 1003);
    EXPECT_EQ(extra->getParent(), nullptr);
    EXPECT_EQ(extra->count(GUI_EVENT_HIDE), 1);
    fireAndProcess(w, 1001);
    EXPECT_EQ(engine->getTopScreen(), top);
}

// A pop counts only while the screen of its source is still on the stack. The first pop removes
// the dialog; the second comes from a button on that same dialog and must do nothing, or it would
// take away the screen underneath.
TEST_F(GUIActionTest, TwoPopsQueuedByOneScreenCloseOnlyIt) {
    auto dialog = recorder(0, 0, 100, 100);
    auto button = widget(0, 0, 10, 10, dialog);
    // Fire and the soft key both close the dialog, and both are taken in one pass.
    button->addAction(1001, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
    button->addAction(1002, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
    engine->pushScreen(dialog);
    // Both events are handled before the queue runs, so the second pop is already waiting when the
    // first one takes effect.
    button->handleEvent(1001, false, nullptr, 0);
    button->handleEvent(1002, false, nullptr, 0);
    processQueue();
    EXPECT_EQ(engine->getTopScreen(), top) << "the screen under the dialog stays";
    EXPECT_EQ(engine->screens->size(), 1);
}

// The rule for pops holds for events sent to the screen too: the sender's screen must still be on
// the stack. Otherwise the key press that closed a dialog would also press something on the screen
// that comes into view.
TEST_F(GUIActionTest, AnEventForTheScreenFromAScreenThatHasLeftReachesNoOther) {
    auto beneath = recorder(0, 0, 100, 100);
    engine->pushScreen(beneath);
    auto dialog = recorder(0, 0, 100, 100);
    auto button = widget(0, 0, 10, 10, dialog);
    // Fire closes the dialog; its soft key, taken in the same pass, is sent on to the screen.
    button->addAction(1001, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
    button->addAction(1002, GUI_ACTION_SEND_EVENT_TO_SCREEN, GUI_EVENT_FIRE, nullptr, nullptr);
    engine->pushScreen(dialog);
    // With both actions queued first, the pop runs before the send, and by then beneath is the top
    // screen that would wrongly receive the fire event.
    button->handleEvent(1001, false, nullptr, 0);
    button->handleEvent(1002, false, nullptr, 0);
    processQueue();
    EXPECT_EQ(engine->getTopScreen(), beneath);
    EXPECT_EQ(beneath->count(GUI_EVENT_FIRE), 0) << "the screen beneath is not pressed";

    // Sent while its screen is on the stack, it reaches the top screen.
    auto stays = widget(0, 0, 10, 10, beneath);
    stays->addAction(1003, GUI_ACTION_SEND_EVENT_TO_SCREEN, GUI_EVENT_FIRE, nullptr, nullptr);
    stays->handleEvent(1003, false, nullptr, 0);
    processQueue();
    EXPECT_EQ(beneath->count(GUI_EVENT_FIRE), 1);
}

// Tab order and vertical order agree here: a, b and c have tab indexes 0, 1, 2 and stand at y 0,
// 40, 80. Focus goes to b by its id 12, on to c, wraps to a, and wraps back to c. From c, the
// lowest, the vertical move lands on a.
TEST_F(GUIActionTest, FocusActions) {
    auto a = widget(0, 0, 10, 10, top, 11);
    auto b = widget(0, 40, 10, 10, top, 12);
    auto c = widget(0, 80, 10, 10, top, 13);
    a->tabIndex = 0;
    b->tabIndex = 1;
    c->tabIndex = 2;
    top->addAction(1000, GUI_ACTION_FOCUS_ID, 12, nullptr, nullptr);
    top->addAction(1001, GUI_ACTION_FOCUS_NEXT, 0, nullptr, nullptr);
    top->addAction(1002, GUI_ACTION_FOCUS_PREVIOUS, 0, nullptr, nullptr);
    top->addAction(1003, GUI_ACTION_FOCUS_VERTICAL, 0, nullptr, nullptr);
    fireAndProcess(top, 1000);
    EXPECT_EQ(top->focusedChild, b);
    fireAndProcess(top, 1001);
    EXPECT_EQ(top->focusedChild, c);
    fireAndProcess(top, 1001);
    EXPECT_EQ(top->focusedChild, a) << "next wraps";
    fireAndProcess(top, 1002);
    EXPECT_EQ(top->focusedChild, c) << "previous wraps";
    fireAndProcess(top, 1003);
    EXPECT_EQ(top->focusedChild, a) << "vertical goes to the top row";
    // Focus must also leave the old widget: c had the flag just before, and two focused widgets
    // would both take keys.
    EXPECT_TRUE(a->hasFlags(GUI_STATE_FOCUSED));
    EXPECT_FALSE(c->hasFlags(GUI_STATE_FOCUSED));

    auto focusId = dnew<GUIAction>(GUI_ACTION_FOCUS_ID, 12, nullptr, nullptr);
    engine->popAllScreens();
    // processAction is called directly, without the queue, so the exception comes straight to
    // thrownCode.
    EXPECT_EQ(thrownCode([&] { engine->processAction(focusId); }), Code::NullPointerException)
        << "an empty stack";
}

// The second action also shows that a widget without GUI_STATE_ENABLED still fires a binding for
// an event such as 1001; if it did not, the flag could not be set again this way.
TEST_F(GUIActionTest, FlagActionsSetAndClearOnTheSource) {
    auto w = widget(0, 0, 10, 10, top);
    w->addAction(1000, GUI_ACTION_CLEAR_FLAGS, GUI_STATE_ENABLED, nullptr, nullptr);
    w->addAction(1001, GUI_ACTION_SET_FLAGS, GUI_STATE_ENABLED, nullptr, nullptr);
    fireAndProcess(w, 1000);
    EXPECT_FALSE(w->hasFlags(GUI_STATE_ENABLED));
    fireAndProcess(w, 1001);
    EXPECT_TRUE(w->hasFlags(GUI_STATE_ENABLED));
}

// The view is 100 x 100 over content of 300 x 400, so the target can go up to 200 across and 300
// down. The param is a distance in pixels, and scrolling down with 0 moves by an eighth of the
// screen height.
TEST_F(GUIActionTest, ScrollActionsMoveTheSourcesScrollTarget) {
    auto view = widget(0, 0, 100, 100, top);
    widget(0, 0, 300, 400, view);  // content 300 x 400
    struct Case {
        int32_t type, param;
        int32_t targetX, targetY;
    };
    const Case cases[] = {
        {GUI_ACTION_SCROLL_DOWN, 30, 0, 30},         {GUI_ACTION_SCROLL_UP, 10, 0, -10 + 0},
        {GUI_ACTION_SCROLL_RIGHT, 25, 25, 0},        {GUI_ACTION_SCROLL_LEFT, 5, 0, 0},
        {GUI_ACTION_SCROLL_BOTTOM, 0, 0, 300},       {GUI_ACTION_SCROLL_TOP, 0, 0, 0},
        {GUI_ACTION_SCROLL_RIGHTMOST, 0, 200, 0},    {GUI_ACTION_SCROLL_LEFTMOST, 0, 0, 0},
        {GUI_ACTION_SCROLL_DOWN, 0, 0, kHeight / 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        // Each case starts from the origin, so scrolling up by 10 would give -10 and must be held
        // at 0.
        view->scrollX = view->scrollY = 0;
        view->setScrollTarget(0, 0);
        // Binding the same event again replaces the earlier action, which the loop depends on. If
        // the first case's action stayed, the second would scroll down 30 and up 10 and end at 20
        // instead of 0. chainAction is the call that adds to a binding.
        view->addAction(1000, c.type, c.param, nullptr, nullptr);
        fireAndProcess(view, 1000);
        EXPECT_EQ(view->scrollTargetX, std::max(c.targetX, 0));
        EXPECT_EQ(view->scrollTargetY, std::max(c.targetY, 0));
    }
}

// A content view 100 high over 400 of content, a track of client height 200 and a thumb of
// 50: the thumb moves over 150 pixels for 300 of scrolling.
class GUIActionScrollBarTest : public GUIActionTest {
protected:
    void SetUp() override {
        GUIActionTest::SetUp();
        content = widget(0, 0, 100, 100, top);
        widget(0, 0, 100, 400, content);
        track = widget(100, 0, 20, 200, top);
        thumb = widget(0, 0, 20, 50);
        thumb->setLayer(GUI_LAYER_DECORATION);
        track->addChild(thumb);
        // In all three bindings the content is the source, so it is what scrolls, and the thumb is
        // the target, so it is what moves or is measured. The event itself reaches the content,
        // the thumb or the track, which is why the last two name their source explicitly.
        content->addAction(GUI_EVENT_SCROLLED, GUI_ACTION_SYNC_THUMB, 0, thumb, nullptr);
        thumb->addActionWithSource(content, GUI_EVENT_DRAG, GUI_ACTION_DRAG_THUMB, 0, thumb,
                                   nullptr);
        track->addActionWithSource(content, GUI_EVENT_POINTER, GUI_ACTION_PAGE_AT_POINTER, 0, thumb,
                                   nullptr);
    }

    GUIWidgetPtr content, track, thumb;
};

TEST_F(GUIActionScrollBarTest, SyncThumbFollowsTheScrollPosition) {
    // Writing the field moves nothing by itself, so the scrolled event is fired by hand
    // afterwards.
    content->scrollY = 100;
    fireAndProcess(content, GUI_EVENT_SCROLLED);
    EXPECT_EQ(thumb->getBounds().y, 50);  // 100 x 150 / 300
}

// Covers both spans that can be zero: the scroll range, when the content fits its view, and the
// thumb's travel, when it is as tall as the track. Each is a divisor in the proportion between
// thumb and scroll position, so the thumb goes to the top instead.
TEST_F(GUIActionScrollBarTest, SyncAndDragWithNothingToScrollPutTheThumbAtTheTop) {
    auto shortContent = widget(0, 0, 100, 100, top);
    content->addAction(GUI_EVENT_SCROLLED, GUI_ACTION_SYNC_THUMB, 0, thumb, nullptr);
    // Starts away from the top, so the 0 expected below proves that the action moved it.
    thumb->setPosition(0, 30);
    auto sync = dnew<GUIAction>(GUI_ACTION_SYNC_THUMB, 0, thumb, nullptr);
    sync->setSource(shortContent);
    sync->fire(shortContent, GUI_EVENT_SCROLLED, nullptr, 0);
    processQueue();
    EXPECT_EQ(thumb->getBounds().y, 0) << "content no taller than its view";

    thumb->setSize(20, 200);  // as tall as the track
    thumb->setPosition(0, 30);
    // The travel is 200 - 200 = 0, so even a drag down to 90 has nowhere to go.
    fireAndProcess(thumb, GUI_EVENT_DRAG, {10, 10, 10, 90});
    EXPECT_EQ(thumb->getBounds().y, 0);
    EXPECT_EQ(content->scrollY, 0) << "nothing scrolls";
}

// The thumb centres itself on the pointer: at 85 its top goes to 85 - 50 / 2 = 60, and the content
// to 60 x 300 / 150 = 120. At -80 the top would be -105 and is held at 0; at 900 it would be 875
// and is held at 150, the end of the travel.
TEST_F(GUIActionScrollBarTest, DragThumbClampsToTheTrack) {
    struct Case {
        int32_t pointerY;  // relative to the thumb at the top
        int32_t thumbY, scrollY;
    };
    const Case cases[] = {{-80, 0, 0}, {85, 60, 120}, {900, 150, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dragged to " << c.pointerY);
        // Pointer values are relative to the thumb, so it goes back to the top before each case;
        // otherwise the last position would be added to the next.
        thumb->setPosition(0, 0);
        fireAndProcess(thumb, GUI_EVENT_DRAG, {10, 10, 10, c.pointerY});
        EXPECT_EQ(thumb->getBounds().y, c.thumbY);
        EXPECT_EQ(content->scrollY, c.scrollY);
        EXPECT_EQ(content->scrollTargetY, c.scrollY) << "it jumps, no smooth scrolling";
    }
    // The thumb stands at 150 after the last case. Taken as a drag, a pointer at 0 would move it
    // to 150 - 25 = 125.
    fireAndProcess(thumb, GUI_EVENT_CLICK, {10, 10, 10, 0});
    EXPECT_EQ(thumb->getBounds().y, 150) << "only a drag moves it";
}

// The thumb covers y 60 up to 110. Its first row, 60, still pages up, and 110, the first row past
// its end, pages down; 80 lies inside and does nothing. Pointer and click events page, while a
// drag is ignored even above the thumb.
TEST_F(GUIActionScrollBarTest, PageAtPointerPagesAboveAndBelowTheThumbOnly) {
    auto recorded = recorder(0, 0, 100, 100, top);
    // Built by hand so that its source is a recorder, which notes the page events that the content
    // of the fixture would not.
    auto page = dnew<GUIAction>(GUI_ACTION_PAGE_AT_POINTER, 0, thumb, nullptr);
    page->setSource(recorded);
    thumb->setPosition(0, 60);
    struct Case {
        int32_t event, y;
        int32_t expected;  // 0: nothing
    };
    const Case cases[] = {{GUI_EVENT_POINTER, 20, GUI_EVENT_PAGE_UP},
                          {GUI_EVENT_POINTER, 60, GUI_EVENT_PAGE_UP},
                          {GUI_EVENT_POINTER, 80, 0},
                          {GUI_EVENT_CLICK, 110, GUI_EVENT_PAGE_DOWN},
                          {GUI_EVENT_DRAG, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "event " << c.event << " at " << c.y);
        recorded->events.clear();
        int32_t data[4] = {5, c.y, 5, c.y};
        page->fire(track, c.event, data, sizeof data);
        processQueue();
        EXPECT_EQ(recorded->codes(),
                  c.expected == 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.expected});
    }
    // Without a thumb the middle of the widget decides: recorded is 100 high, so 49 pages up and
    // 50 pages down.
    auto noThumb = dnew<GUIAction>(GUI_ACTION_PAGE_AT_POINTER, 0, nullptr, nullptr);
    noThumb->setSource(recorded);
    recorded->events.clear();
    int32_t upper[2] = {5, 49};
    int32_t lower[2] = {5, 50};
    noThumb->fire(recorded, GUI_EVENT_POINTER, upper, sizeof upper);
    noThumb->fire(recorded, GUI_EVENT_POINTER, lower, sizeof lower);
    processQueue();
    EXPECT_EQ(recorded->codes(false),
              (std::vector<int32_t>{GUI_EVENT_PAGE_UP, GUI_EVENT_PAGE_DOWN}));
}

// The pointer goes from y 50 to y 30, which is 20 up, so the target moves down by twice that: 100
// + 2 x 20 = 140. Starting at 100 within a range of 300 keeps the result clear of both limits.
TEST_F(GUIActionScrollBarTest, DragScrollFollowsThePointerAtTwiceItsSpeed) {
    content->addAction(GUI_EVENT_DRAG, GUI_ACTION_DRAG_SCROLL, 0, nullptr, nullptr);
    content->setScrollTarget(0, 100);
    fireAndProcess(content, GUI_EVENT_DRAG, {50, 50, 50, 30});
    EXPECT_EQ(content->scrollTargetY, 140);
    fireAndProcess(content, GUI_EVENT_CLICK, {50, 50});
    EXPECT_EQ(content->scrollTargetY, 140);
}

// A click carries pointer coordinates, not a value: its 40 must not become a volume, though the
// callback runs. The value change carries 33, and one event sets both volumes because the music
// action is chained to the first.
TEST_F(GUIActionTest, VolumeActionsTakeTheValueOfAValueChangeOnly) {
    auto sounds = dnew<SoundManager>();
    engine->setSoundManager(sounds);
    // Known starting values, different from both 40 and 33, so that each later reading shows where
    // it came from.
    sounds->setSfxVolume(10);
    sounds->setMusicVolume(10);
    auto w = widget(0, 0, 10, 10, top);
    w->addAction(GUI_EVENT_VALUE_CHANGED, GUI_ACTION_SET_SFX_VOLUME, 0, nullptr, countCall);
    w->chainAction(GUI_EVENT_VALUE_CHANGED, GUI_ACTION_SET_MUSIC_VOLUME, 0, nullptr, nullptr);
    w->addAction(GUI_EVENT_CLICK, GUI_ACTION_SET_SFX_VOLUME, 0, nullptr, countCall);
    fireAndProcess(w, GUI_EVENT_CLICK, {40, 40});
    EXPECT_EQ(sounds->getSfxVolume(), 10);
    EXPECT_EQ(callbacks, 1) << "the callback still runs";
    fireAndProcess(w, GUI_EVENT_VALUE_CHANGED, {33});
    EXPECT_EQ(sounds->getSfxVolume(), 33);
    EXPECT_EQ(sounds->getMusicVolume(), 33);
}

TEST_F(GUIActionTest, SendCharSendsTheParamAsACharEvent) {
    auto w = recorder(0, 0, 10, 10, top);
    w->addAction(1000, GUI_ACTION_SEND_CHAR, 'Q', nullptr, nullptr);
    fireAndProcess(w, 1000);
    ASSERT_EQ(w->count(GUI_EVENT_CHAR), 1);
    // The param becomes the event's single data value.
    EXPECT_EQ(w->last(GUI_EVENT_CHAR)->data, std::vector<int32_t>{'Q'});
}

TEST_F(GUIActionTest, OpenUrlAndExitReachTheRunningApplication) {
    // Record mode notes addresses instead of opening a browser. The mode is kept and put back at
    // the end because other tests share it.
    platform::BrowserMode replaced = platform::setBrowserMode(platform::BrowserMode::record);
    platform::clearRecordedBrowserUrls();
    auto w = widget(0, 0, 10, 10, top);
    w->addAction(1000, GUI_ACTION_OPEN_URL, 0, DStringPtr(u"example.org"), nullptr);
    w->addAction(1001, GUI_ACTION_EXIT, 0, nullptr, nullptr);
    fireAndProcess(w, 1000);  // no application: nothing
    EXPECT_TRUE(platform::recordedBrowserUrls().empty());
    {
        auto app = dnew<TestMIDlet>();
        fireAndProcess(w, 1000);
        EXPECT_EQ(platform::recordedBrowserUrls(), std::vector<std::string>{"http://example.org"});
        fireAndProcess(w, 1001);
        EXPECT_EQ(app->running, 0);
        EXPECT_EQ(engine->getTopScreen(), nullptr) << "every screen popped";
        // The static instance outlasts this block, and a later test that counts on having no
        // application would still find this one.
        kvt::microedition::midlet::DMIDlet::instance = nullptr;
    }
    platform::clearRecordedBrowserUrls();
    platform::setBrowserMode(replaced);
}

// Covers GUI_ACTION_NONE, values within the range of types, and values outside it on both sides.
// Source and target are both the top screen, so an effect that slipped through would have a widget
// to act on.
TEST_F(GUIActionTest, TypesWithoutABuiltInEffectRunOnlyTheCallback) {
    for (int32_t type : {GUI_ACTION_NONE, 11, 12, 13, 25, 27, 29, -1, 36, 65538}) {
        callbacks = 0;
        auto a = dnew<GUIAction>(type, 0, top, countCall);
        a->setSource(top);
        engine->processAction(a);
        EXPECT_EQ(callbacks, 1) << "type " << type;
        EXPECT_EQ(engine->getTopScreen(), top) << "type " << type;
    }
}

TEST_F(GUIActionTest, ASoundNeedsAnIdAndASoundTable) {
    auto a = dnew<GUIAction>(GUI_ACTION_NONE, 0, nullptr, countCall);
    // Setting an id makes the action ask for a sound, so both calls get as far as the lookup of
    // the sound table. The callback must run each time, whether or not anything can be played.
    a->soundId = 3;
    engine->processAction(a);  // no sound table: nothing plays, nothing fails
    engine->setSoundManager(dnew<SoundManager>());
    engine->processAction(a);  // a table without init plays nothing
    EXPECT_EQ(callbacks, 2);
}

}  // namespace
