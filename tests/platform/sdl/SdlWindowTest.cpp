/*
 * Checks how SDL input becomes window messages, from the key mapping through the gate that limits
 * polling to a window on SDL's dummy driver. The window tests either hand an event straight to
 * translate or push it into SDL's queue and fetch it with peekMessage or waitMessage. The window
 * keeps its focus and its pump timing between calls, so the order of events and clock steps
 * matters.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/FrogDisplay.h"
#include "platform/PollGate.h"
#include "platform/sdl/SdlWindow.h"
#include "support/ManualClock.h"

namespace {

using platform::WindowMessage;

TEST(SdlKeyTest, SdlKeysBecomeVirtualKeys) {
    struct Case {
        SDL_Keycode sdl;
        uint32_t key;
    };
    // Letters and digits map to their upper-case ASCII codes, so SDLK_a (0x61) gives 0x41, and a
    // keypad digit gives the same code as the top row. Function keys run on from 0x70 without a
    // gap, F24 being 0x70 + 23 = 0x87, although SDL's own codes jump between F12 and F13. A 0
    // stands for a key with no counterpart.
    const std::vector<Case> cases = {
        {SDLK_a, 0x41},         {SDLK_m, 0x4D},      {SDLK_z, 0x5A},        {SDLK_0, 0x30},
        {SDLK_5, 0x35},         {SDLK_9, 0x39},      {SDLK_KP_0, 0x30},     {SDLK_KP_1, 0x31},
        {SDLK_KP_9, 0x39},      {SDLK_LEFT, 0x25},   {SDLK_UP, 0x26},       {SDLK_RIGHT, 0x27},
        {SDLK_DOWN, 0x28},      {SDLK_RETURN, 0x0D}, {SDLK_KP_ENTER, 0x0D}, {SDLK_ESCAPE, 0x1B},
        {SDLK_BACKSPACE, 0x08}, {SDLK_SPACE, 0x20},  {SDLK_F1, 0x70},       {SDLK_F12, 0x7B},
        {SDLK_F13, 0x7C},       {SDLK_F24, 0x87},    {SDLK_MINUS, 0xBD},    {SDLK_KP_MINUS, 0x6D},
        {SDLK_TAB, 0},          {SDLK_LSHIFT, 0},    {SDLK_KP_PLUS, 0},     {SDLK_DELETE, 0},
        {SDLK_UNKNOWN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sdl));
        EXPECT_EQ(platform::sdlKeyToVirtualKey(c.sdl), c.key);
    }
}

TEST(PollGateTest, TheWindowSystemIsAskedAtMostOnceAMillisecond) {
    struct Pass {
        uint64_t now;
        bool pumps;
    };
    // The very first pass opens at time 0, so a gate that has never opened must not be taken for
    // one that opened at 0. The milliseconds skipped between 1 and 5 earn no extra pumps: the
    // second pass at 5 is refused.
    const std::vector<Pass> passes = {
        {0, true}, {0, false}, {0, false}, {1, true}, {1, false},
        {5, true}, {5, false}, {6, true},  {7, true}, {7, false},
    };
    platform::PollGate gate;
    for (size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "pass " << i << " at " << passes[i].now << " ms");
        EXPECT_EQ(gate.mayPoll(passes[i].now), passes[i].pumps);
    }
}

TEST(PollGateTest, ALongerPeriodAsksOnceAPeriod) {
    struct Pass {
        uint64_t now;
        bool asks;
    };
    // The period runs from the last pass that was let through, not on a fixed grid: after 109, 112
    // is refused at 3 ms and 113 passes at 4. A clock that jumps back, here from 113 to 90, opens
    // the gate at once and restarts the period there, so 93 is refused; otherwise polling would
    // stall until the clock caught up.
    const std::vector<Pass> passes = {
        {100, true}, {101, false}, {103, false}, {104, true}, {107, false},
        {109, true}, {112, false}, {113, true},  {90, true},  {93, false},
    };
    platform::PollGate gate(4);
    for (size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "pass " << i << " at " << passes[i].now << " ms");
        EXPECT_EQ(gate.mayPoll(passes[i].now), passes[i].asks);
    }
    platform::PollGate zero(0);
    EXPECT_TRUE(zero.mayPoll(5));
    EXPECT_FALSE(zero.mayPoll(5)) << "a period of 0 is one millisecond";
    EXPECT_TRUE(zero.mayPoll(6));
}

TEST(PollGateTest, AThousandPassesInOneMillisecondPumpOnce) {
    platform::PollGate gate;
    int pumps = 0;
    for (int i = 0; i < 1000; ++i) pumps += gate.mayPoll(42) ? 1 : 0;
    EXPECT_EQ(pumps, 1) << "a busy loop within one millisecond asks the window system once";
}

// With SDL's dummy video driver (CTest sets it), which opens windows that show nothing.
class SdlWindowTest : public testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (driver == nullptr || std::strcmp(driver, "dummy") != 0) {
            // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test meets
            // a null window_.
            GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy, so as not to open a real window";
        }
        platform::WindowParams params;
        params.backend = platform::WindowBackend::sdl;
        window_.reset(platform::SdlWindow::open(params));
        if (window_ == nullptr) GTEST_SKIP() << "SDL's dummy video driver opens no window here";
        // Opening a window makes SDL queue events of its own; dropped here, they cannot come out
        // ahead of the ones a test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    static SDL_Event keyEvent(uint32_t type, SDL_Keycode key, bool repeat) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.repeat = repeat ? 1 : 0;
        return event;
    }
    static SDL_Event buttonEvent(uint32_t type, uint8_t button, int32_t x, int32_t y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    static SDL_Event motionEvent(uint32_t state, int32_t x, int32_t y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.state = state;
        event.motion.x = x;
        event.motion.y = y;
        return event;
    }
    static SDL_Event windowEvent(uint8_t what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        return event;
    }

    std::unique_ptr<platform::SdlWindow> window_;
};

TEST_F(SdlWindowTest, EventsBecomeMessages) {
    struct Case {
        const char* what;
        SDL_Event event;
        bool makesOne;
        WindowMessage message;
    };
    using namespace platform;
    // The rows share one window and build on each other: it starts out focused, so gaining focus
    // says nothing until a loss has been reported, and a second loss is silent. In a key's lParam
    // the low bits hold a repeat count of 1, bit 30 says the key was down before and bit 31 that
    // it is being released, hence 0xC0000001 for a release. Positions are clamped to the 240 by
    // 320 back buffer, so (-3, 400) becomes (0, 319). A move with only the right button held
    // carries no button flag.
    const std::vector<Case> cases = {
        {"a key pressed",
         keyEvent(SDL_KEYDOWN, SDLK_LEFT, false),
         true,
         {WM_KEYDOWN, VK_LEFT, 0x00000001}},
        {"held: bit 30",
         keyEvent(SDL_KEYDOWN, SDLK_LEFT, true),
         true,
         {WM_KEYDOWN, VK_LEFT, 0x40000001}},
        {"released", keyEvent(SDL_KEYUP, SDLK_LEFT, false), true, {WM_KEYUP, VK_LEFT, 0xC0000001}},
        {"a key the game does not know", keyEvent(SDL_KEYDOWN, SDLK_TAB, false), false, {}},
        {"the pen down",
         buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
         true,
         {WM_LBUTTONDOWN, MK_LBUTTON, pointerLParam(10, 20)}},
        {"the pen up",
         buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 21),
         true,
         {WM_LBUTTONUP, 0, pointerLParam(11, 21)}},
        {"another button", buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1), false, {}},
        {"a drag",
         motionEvent(SDL_BUTTON_LMASK, 12, 22),
         true,
         {WM_MOUSEMOVE, MK_LBUTTON, pointerLParam(12, 22)}},
        {"a move without the button",
         motionEvent(SDL_BUTTON_RMASK, 13, 23),
         true,
         {WM_MOUSEMOVE, 0, pointerLParam(13, 23)}},
        {"outside the back buffer",
         buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, -3, 400),
         true,
         {WM_LBUTTONDOWN, MK_LBUTTON, pointerLParam(0, 319)}},
        {"gaining the focus it has", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), false, {}},
        {"losing it", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), true, {WM_ACTIVATE, WA_INACTIVE, 0}},
        {"losing it again", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), false, {}},
        {"gaining it back",
         windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
         true,
         {WM_ACTIVATE, WA_ACTIVE, 0}},
        {"uncovered: the picture is drawn again",
         windowEvent(SDL_WINDOWEVENT_EXPOSED),
         true,
         {WM_PAINT, 0, 0}},
        {"shown", windowEvent(SDL_WINDOWEVENT_SHOWN), true, {WM_PAINT, 0, 0}},
        {"resized", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), true, {WM_PAINT, 0, 0}},
        {"restored", windowEvent(SDL_WINDOWEVENT_RESTORED), true, {WM_PAINT, 0, 0}},
        {"maximised", windowEvent(SDL_WINDOWEVENT_MAXIMIZED), true, {WM_PAINT, 0, 0}},
        {"moved", windowEvent(SDL_WINDOWEVENT_MOVED), false, {}},
        {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN), false, {}},
        {"the quit request", SDL_Event{SDL_QUIT}, true, {WM_CLOSE, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled with values no row expects, so a field that translate leaves unset fails the
        // comparison.
        WindowMessage message{0xFFFF, 0xFFFF, 0xFFFF};
        ASSERT_EQ(window_->translate(c.event, &message), c.makesOne);
        if (!c.makesOne) continue;
        EXPECT_EQ(message.id, c.message.id);
        EXPECT_EQ(message.wParam, c.message.wParam);
        EXPECT_EQ(message.lParam, c.message.lParam);
    }
}

TEST_F(SdlWindowTest, ThePenIsInBackBufferPixelsAndFocusIsTracked) {
    platform::FrogDisplayParams params;
    params.backend = platform::FrogDisplayBackend::sdl;
    std::unique_ptr<platform::FrogDisplay> display(
        platform::FrogDisplay::create(window_->nativeHandle(), params));
    ASSERT_NE(display, nullptr);
    // Making the renderer hides and shows the dummy driver's window again; only the events
    // below count.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_->nativeHandle()), &width, &height);
    // The scale below is an integer division, so a width with a remainder would give wrong
    // positions and must stop the test.
    ASSERT_EQ(width % 240, 0) << "a whole multiple of the back buffer";
    int scale = width / 240;
    EXPECT_EQ(height, 320 * scale);

    // The last window column that still belongs to back buffer column 50: at a scale of 2, x is
    // 101 and 101 / 2 gives 50, where rounding to nearest would give 51.
    SDL_Event down =
        buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50 * scale + scale - 1, 100 * scale);
    down.button.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window_->nativeHandle()));
    down.button.state = SDL_PRESSED;
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    SDL_Event lost = windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_EQ(SDL_PushEvent(&lost), 1);

    WindowMessage message;
    ASSERT_TRUE(window_->peekMessage(&message));
    EXPECT_EQ(message.id, platform::WM_LBUTTONDOWN);
    EXPECT_EQ(message.lParam, platform::pointerLParam(50, 100)) << "window pixels scaled down";
    // The focus loss was pushed second and comes out second; the wait must find it although no new
    // event arrives.
    ASSERT_TRUE(window_->waitMessage(&message, 1000));
    EXPECT_EQ(message.id, platform::WM_ACTIVATE);
    EXPECT_FALSE(window_->isForeground());
    EXPECT_FALSE(window_->waitMessage(&message, 20)) << "a wait with nothing ends at its time-out";
    display->destroy();
}

TEST_F(SdlWindowTest, PassesBetweenPumpsAnswerFromTheQueue) {
    testing_support::ManualClock clock(1000);
    WindowMessage message;
    // This look pumps SDL at time 1000 and starts the period; without it the look after the keys
    // are pushed would be free to pump.
    EXPECT_FALSE(window_->peekMessage(&message)) << "nothing queued";
    const SDL_Keycode keys[] = {SDLK_LEFT, SDLK_UP, SDLK_RIGHT};
    for (SDL_Keycode key : keys) {
        SDL_Event event = keyEvent(SDL_KEYDOWN, key, false);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    clock.advance(platform::SdlWindow::kPumpPeriodMillis - 1);
    EXPECT_FALSE(window_->peekMessage(&message))
        << "the queue was found empty, and nothing but a pump fills it";
    // The next pump's events are handed out by the passes after it, in order, without
    // waiting for another pump.
    clock.advance(1);
    const uint32_t expected[] = {platform::VK_LEFT, platform::VK_UP, platform::VK_RIGHT};
    for (uint32_t key : expected) {
        ASSERT_TRUE(window_->peekMessage(&message));
        EXPECT_EQ(message.id, platform::WM_KEYDOWN);
        EXPECT_EQ(message.wParam, key);
    }
    EXPECT_FALSE(window_->peekMessage(&message)) << "the queue is empty again";
}

TEST_F(SdlWindowTest, ShowingTheWindowLooksAtTheQueueAgain) {
    // The clock stays at 1000 for the whole test, so the period begun by the first look never runs
    // out and only raise() can bring about another pump.
    testing_support::ManualClock clock(1000);
    WindowMessage message;
    EXPECT_FALSE(window_->peekMessage(&message)) << "nothing queued";
    SDL_Event event = keyEvent(SDL_KEYDOWN, SDLK_LEFT, false);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    // Showing or raising the window makes SDL queue events of its own, before any pump.
    window_->raise();
    bool sawKey = false;
    // Messages from the raise itself, such as a repaint, may come before the key, so up to 8 are
    // looked through; the bound ends the loop should they keep coming.
    for (int i = 0; i < 8 && window_->peekMessage(&message); ++i) {
        sawKey =
            sawKey || (message.id == platform::WM_KEYDOWN && message.wParam == platform::VK_LEFT);
    }
    EXPECT_TRUE(sawKey) << "the queue is looked at again after the window was raised";
}

}  // namespace
