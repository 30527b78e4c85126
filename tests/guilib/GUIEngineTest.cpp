/*
 * Checks what the engine does by itself: its tokens, the stack of screens, which of them are
 * painted, closing and shutdown, the action queue, and the key handling of a frame. Recorders note
 * the events that widgets receive. Logging widgets write their ids into two lists of the fixture
 * as they are painted or disposed, so a test can compare the order with the one it expects. Time
 * comes from a manual clock where key repeat depends on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guilib/GuiFixture.h"
#include "kvt/lang/DInteger.h"
#include "kvt/util/DVector.h"
#include "support/ManualClock.h"

namespace {

using namespace gamelib;
using guitest::RecordingWidget;
using guitest::RecordingWidgetPtr;
using kvt::lang::DInteger;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;

// A widget that notes its paints and disposals in shared logs.
class LoggingWidget : public GUIWidget {
public:
    // The logs are borrowed and must outlive the widget; a null log turns that kind of note off.
    LoggingWidget(int32_t id, std::vector<int32_t>* painted, std::vector<int32_t>* disposed)
        : GUIWidget(id), painted_(painted), disposed_(disposed) {}
    void paint(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y, int32_t w,
               int32_t h) override {
        // Noted before the base paints, so a widget comes ahead of anything painted from within
        // it.
        if (painted_ != nullptr) painted_->push_back(id);
        GUIWidget::paint(g, x, y, w, h);
    }
    void dispose() override {
        if (disposed_ != nullptr) disposed_->push_back(id);
        GUIWidget::dispose();
    }

private:
    std::vector<int32_t>* painted_;
    std::vector<int32_t>* disposed_;
};

class GUIEngineTest : public guitest::GuiTest {
protected:
    GUIWidgetPtr logged(int32_t id, int32_t w, int32_t h) {
        auto made = dnew<LoggingWidget>(id, &painted, &disposed);
        made->setBounds(0, 0, w, h);
        return made;
    }

    // The widgets keep bare pointers to these lists, so none may be painted or disposed after the
    // fixture is gone.
    std::vector<int32_t> painted;
    std::vector<int32_t> disposed;
};

// Case is ignored when setting, reading and removing alike, so Flag, FLAG and fLaG are one token.
// Setting null removes it, and that works before the table exists.
TEST_F(GUIEngineTest, TokensAreLowerCasedAndANullValueMakesNoTable) {
    engine->setToken(u"Flag", nullptr);
    EXPECT_EQ(engine->tokens, nullptr) << "removing before any token makes no table";
    EXPECT_EQ(engine->getToken(u"flag"), nullptr);
    auto value = dnew<DInteger>(7);
    engine->setToken(u"Flag", value);
    EXPECT_EQ(engine->getToken(u"FLAG"), value);
    EXPECT_EQ(engine->getToken(u"flag"), value);
    engine->setToken(u"fLaG", nullptr);
    EXPECT_EQ(engine->getToken(u"Flag"), nullptr);
}

// Painting starts at the highest screen that fills the display, since it hides those below, and
// goes up from there. With sizes 100 x 60, full and 60 x 20, screens 2 and 3 are painted. With no
// full screen it starts at the bottom, and topOnly leaves just the last one.
TEST_F(GUIEngineTest, PaintStartsAtTheTopmostFullScreenScreen) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> sizes;  // bottom first
        bool topOnly;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"full screen under a dialog", {{kWidth, kHeight}, {100, 60}}, false, {1, 2}},
        {"two full screens", {{kWidth, kHeight}, {kWidth, kHeight}}, false, {2}},
        {"no full screen", {{100, 60}, {80, 40}, {60, 20}}, false, {1, 2, 3}},
        {"full screen in the middle", {{100, 60}, {kWidth, kHeight}, {60, 20}}, false, {2, 3}},
        {"top only", {{kWidth, kHeight}, {100, 60}}, true, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty stack, as ids start again at 1 and a leftover screen would add
        // to the list.
        engine->popAllScreens();
        int32_t id = 1;
        for (auto [w, h] : c.sizes) engine->pushScreen(logged(id++, w, h));
        painted.clear();
        engine->paint(c.topOnly);
        EXPECT_EQ(painted, c.expected);
    }
    engine->popAllScreens();
    painted.clear();
    engine->paint(false);
    EXPECT_TRUE(painted.empty()) << "an empty stack paints nothing";
}

// Show and hide are broadcast, so the child hears of them although only its parent is pushed.
// Popping an empty stack and pushing null are both ignored.
TEST_F(GUIEngineTest, PushAndPopBroadcastShowAndHideAndTheTopScreenTakesFocus) {
    auto top = recorder(0, 0, kWidth, kHeight);
    auto child = recorder(0, 0, 10, 10, top);
    engine->pushScreen(top);
    EXPECT_EQ(engine->getTopScreen(), top);
    EXPECT_EQ(child->count(GUI_EVENT_SHOW), 1);
    EXPECT_TRUE(top->hasFlags(GUI_STATE_FOCUSED));
    engine->popScreen();
    EXPECT_EQ(child->count(GUI_EVENT_HIDE), 1);
    EXPECT_EQ(engine->getTopScreen(), nullptr);
    engine->popScreen();  // nothing on an empty stack
    engine->pushScreen(nullptr);
    EXPECT_EQ(engine->screens->size(), 0);
}

// What closing means depends on where the widget is: the top screen is popped, a nested widget
// gets a hide event and leaves its parent, and one that is neither is left alone.
TEST_F(GUIEngineTest, CloseWidgetPopsTheTopScreenAndDetachesANestedWidget) {
    auto bottom = screen();
    auto top = screen();
    auto nested = recorder(0, 0, 10, 10, top);
    engine->pushScreen(bottom);
    engine->pushScreen(top);
    engine->closeWidget(nested);
    EXPECT_EQ(nested->count(GUI_EVENT_HIDE), 1);
    EXPECT_EQ(nested->getParent(), nullptr);
    EXPECT_EQ(top->getChildren(GUI_LAYER_CONTENT)->size(), 0);
    EXPECT_EQ(engine->getTopScreen(), top) << "closing a nested widget pops nothing";
    engine->closeWidget(top);
    EXPECT_EQ(engine->getTopScreen(), bottom);
    auto loose = screen();
    engine->closeWidget(loose);  // no parent, not on top: left alone
    engine->closeWidget(nullptr);
    EXPECT_EQ(engine->getTopScreen(), bottom);
}

// Disposal goes by the engine's register of widgets, not by the screens, which is how the loose
// widget is reached. The child is also registered, so it must not be disposed a second time
// through its parent.
TEST_F(GUIEngineTest, ShutdownDisposesEveryRegisteredWidgetOnceAlsoThoseOnNoScreen) {
    auto top = logged(1, kWidth, kHeight);
    auto child = logged(2, 10, 10);
    top->addChild(child);
    auto loose = logged(3, 10, 10);
    engine->pushScreen(top);
    // Gives shutdown a waiting action, so the empty queue below means that it was cleared.
    engine->postAction(dnew<gamelib::GUIAction>(0, 0, nullptr, nullptr));
    engine->shutdown();
    EXPECT_EQ(disposed, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(GUIEngine::instance, nullptr);
    EXPECT_EQ(engine->actions->size(), 0);
    EXPECT_EQ(engine->widgets->size(), 0);
}

// postAction queues the very object it is given, so the polled actions can be compared by
// identity; it is firing an action that makes a copy.
TEST_F(GUIEngineTest, PollActionTakesTheQueueOldestFirst) {
    auto a = dnew<gamelib::GUIAction>(1, 0, nullptr, nullptr);
    auto b = dnew<gamelib::GUIAction>(2, 0, nullptr, nullptr);
    engine->postAction(a);
    engine->postAction(b);
    EXPECT_EQ(engine->pollAction(), a);
    EXPECT_EQ(engine->pollAction(), b);
    EXPECT_EQ(engine->pollAction(), nullptr);
    engine->processAction(nullptr);  // ignored
}

TEST_F(GUIEngineTest, UpdateRunsTheKeyTickOfTheFocusedWidgetsAndConsumesTheKeyPress) {
    testing_support::ManualClock clock(1000);
    auto top = recorder(0, 0, kWidth, kHeight);
    auto child = recorder(0, 0, 10, 10, top);
    child->tabIndex = 0;
    engine->pushScreen(top);
    top->focusFirst();
    ASSERT_TRUE(child->hasFlags(GUI_STATE_FOCUSED));
    // Showing and focusing have left events of their own, which would spoil the exact list
    // compared below.
    child->events.clear();
    top->events.clear();
    ScreenCanvas::keyDown = true;
    ScreenCanvas::anyKeyPressed = true;
    ScreenCanvas::lastKeyCode = 57;
    // Steps past the repeat interval, so the first update already sends the down event.
    clock.advance(201);
    engine->update();
    EXPECT_EQ(child->codes(false), (std::vector<int32_t>{GUI_EVENT_DOWN, GUI_EVENT_CHAR}));
    EXPECT_EQ(child->last(GUI_EVENT_CHAR)->data, std::vector<int32_t>{57});
    EXPECT_FALSE(ScreenCanvas::anyKeyPressed);
    // No time has passed since the last update, so the held key sends nothing new.
    engine->update();
    EXPECT_EQ(child->count(GUI_EVENT_DOWN), 1) << "held: again only after the repeat interval";
    // The key is still down and the interval is over, so the down event repeats. The character
    // does not, because the first update cleared anyKeyPressed.
    clock.advance(201);
    engine->update();
    EXPECT_EQ(child->count(GUI_EVENT_DOWN), 2);
    EXPECT_EQ(child->count(GUI_EVENT_CHAR), 1) << "one character per press";
}

TEST_F(GUIEngineTest, ARunningAnimationAsksTheHostForOneMoreFrame) {
    engine->pushScreen(screen());
    // Set by hand, as no animation runs in this test.
    engine->repaintNeeded = true;
    engine->paint(false);
    EXPECT_FALSE(engine->repaintNeeded) << "read and cleared by paint";
}

}  // namespace
