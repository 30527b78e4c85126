/*
 * Drives a window without a screen from a MessageScript and checks when each message comes out.
 * The window takes the script's steps in order, through peekMessage, which returns at once, or
 * waitMessage, which may sleep up to a time-out, and ends with a close message unless the script
 * forbids it. The script is shared by pointer and records calls and position, so it is declared
 * before the window and read afterwards. Time comes from a ManualClock, so no test really waits.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/headless/HeadlessWindow.h"
#include "support/ManualClock.h"

namespace {

using platform::HeadlessWindow;
using platform::MessageScript;
using platform::WindowMessage;

TEST(HeadlessWindowTest, HandsOutTheScriptThenOneClose) {
    MessageScript script;
    script.add(platform::WM_KEYDOWN, 0x41, 1);
    script.add(platform::WM_KEYUP, 0x41, 0xC0000001u);
    HeadlessWindow window(&script);
    WindowMessage message;
    ASSERT_TRUE(window.peekMessage(&message));
    EXPECT_EQ(message.id, platform::WM_KEYDOWN);
    EXPECT_EQ(message.wParam, 0x41u);
    ASSERT_TRUE(window.waitMessage(&message, 100));
    EXPECT_EQ(message.id, platform::WM_KEYUP);
    EXPECT_EQ(message.lParam, 0xC0000001u);
    ASSERT_TRUE(window.peekMessage(&message));
    EXPECT_EQ(message.id, platform::WM_CLOSE) << "the end of the script closes the window";
    EXPECT_FALSE(window.peekMessage(&message)) << "only once";
    // Peeks that found nothing are counted too: three peeks and one wait, although the four calls
    // gave three messages. A wait does not count as a peek.
    EXPECT_EQ(script.peekCalls, 3u);
    EXPECT_EQ(script.waitCalls, 1u);
    EXPECT_EQ(window.nativeHandle(), nullptr);
}

TEST(HeadlessWindowTest, WithoutAScriptItClosesAtOnce) {
    HeadlessWindow window(nullptr);
    WindowMessage message;
    ASSERT_TRUE(window.peekMessage(&message));
    EXPECT_EQ(message.id, platform::WM_CLOSE);
}

TEST(HeadlessWindowTest, AWaitHoldsBackWhatFollowsUntilTheClockHasMoved) {
    // The wait begins at the first peek and ends at 5300. Starting at 5000 instead of 0 catches a
    // wait measured from zero, which would be over at once.
    testing_support::ManualClock clock(5000);
    MessageScript script;
    script.closeWhenDone = false;
    script.addWait(300);
    script.add(platform::WM_TIMER, 7);
    HeadlessWindow window(&script);
    WindowMessage message;
    EXPECT_FALSE(window.peekMessage(&message)) << "the wait starts now";
    clock.advance(299);
    EXPECT_FALSE(window.peekMessage(&message));
    EXPECT_EQ(clock.sleepCalls(), 0u) << "peeking never sleeps";
    clock.advance(1);
    ASSERT_TRUE(window.peekMessage(&message));
    EXPECT_EQ(message.id, platform::WM_TIMER);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_FALSE(window.peekMessage(&message)) << "no close: the test keeps the window open";
}

TEST(HeadlessWindowTest, WaitingSleepsNoLongerThanTheTimeOutOrTheRestOfAWait) {
    testing_support::ManualClock clock(0);
    // Nothing else moves the clock in this test, so sleeping has to do it for the wait to run out.
    clock.setAdvanceOnSleep(true);
    MessageScript script;
    script.closeWhenDone = false;
    script.addWait(150);
    script.add(platform::WM_TIMER);
    HeadlessWindow window(&script);
    WindowMessage message;
    EXPECT_FALSE(window.waitMessage(&message, 100));
    EXPECT_EQ(clock.sleptMillis(), 100u) << "the time-out";
    // The first call used 100 of the 150 ms. This one may sleep 100 but needs 50, so the total is
    // 150 rather than 200.
    ASSERT_TRUE(window.waitMessage(&message, 100)) << "the 50 ms left of the wait";
    EXPECT_EQ(clock.sleptMillis(), 150u);
    EXPECT_EQ(message.id, platform::WM_TIMER);
    EXPECT_FALSE(window.waitMessage(&message, 100)) << "an exhausted script times out";
    EXPECT_EQ(clock.sleptMillis(), 250u);
}

TEST(HeadlessWindowTest, FocusFollowsTheActivationsItHandsOut) {
    MessageScript script;
    script.add(platform::WM_ACTIVATE, platform::WA_INACTIVE);
    script.add(platform::WM_ACTIVATE, platform::WA_CLICKACTIVE);
    HeadlessWindow window(&script);
    WindowMessage message;
    EXPECT_TRUE(window.isForeground()) << "a window starts in front";
    // Both activations are already queued while the window still counts as in front; the state
    // changes when a message is handed out, not when it is added.
    window.peekMessage(&message);
    EXPECT_FALSE(window.isForeground());
    window.peekMessage(&message);
    EXPECT_TRUE(window.isForeground());
}

TEST(HeadlessWindowTest, ADestroyedWindowHasNoMessages) {
    MessageScript script;
    script.add(platform::WM_TIMER);
    std::unique_ptr<platform::Window> window(platform::Window::create(
        platform::WindowParams{platform::WindowBackend::headless, "t", 240, 320, &script}));
    ASSERT_NE(window, nullptr);
    window->destroy();
    // A second destroy must do no harm.
    window->destroy();
    WindowMessage message;
    EXPECT_FALSE(window->peekMessage(&message));
    EXPECT_FALSE(window->waitMessage(&message, 10));
    // Neither call took a step from the script, and no close message was given in its place.
    EXPECT_EQ(script.position, 0u);
}

}  // namespace
