/*
 * Feeds window messages straight into WndProc and checks which calls reach the recording fakes and
 * how the engine's state changes. WndProc takes no engine argument: it acts on the CGameEngine
 * that exists at that moment, so building one in a test is enough to connect it. The fakes write
 * into one shared log, which makes the order between sound and application calls visible. Without
 * an engine the same messages must have no effect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/CGameEngine.h"
#include "host/HostFixture.h"
#include "host/WndProc.h"
#include "platform/headless/FrogHeadlessDisplay.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace hosttest {
namespace {

using namespace platform;

// One row of the table: the messages are sent in order to a new engine, and calls is the complete
// list expected in the log. The last two fields are the engine's state after the final message.
struct MessageCase {
    const char* what;
    std::vector<WindowMessage> messages;
    std::vector<std::string> calls;
    int32_t running;
    bool inactive;
};

class WndProcTest : public HostFixture {};

TEST_F(WndProcTest, TheMessageTable) {
    // The flags of a key that was already down, which turn a WM_KEYDOWN into keyRepeated instead
    // of a second keyPressed.
    constexpr uint32_t kRepeat = kKeyRepeatCountOne | kKeyWasDown;
    // Some rows guard a boundary. All 32 bits set must read as 65535 and 65535, not as -1. The
    // value 0x00010000 is not zero as a whole, but its low word is WA_INACTIVE and so it
    // deactivates. A mouse move counts as a drag only while its wParam carries MK_LBUTTON. On
    // deactivation the speaker pauses before the application, and on activation it resumes before
    // showNotify.
    const std::vector<MessageCase> cases = {
        {"a key pressed, held and released",
         {{WM_KEYDOWN, VK_F1, kKeyRepeatCountOne},
          {WM_KEYDOWN, VK_F1, kRepeat},
          {WM_KEYUP, VK_F1, kRepeat | kKeyReleasing}},
         {"keyPressed 10000", "keyRepeated 10000", "keyReleased 10000"},
         1,
         false},
        {"a dropped key", {{WM_KEYDOWN, VK_F13, 1}, {WM_KEYUP, VK_F13, kRepeat}}, {}, 1, false},
        {"a tap and a drag",
         {{WM_LBUTTONDOWN, MK_LBUTTON, pointerLParam(10, 20)},
          {WM_MOUSEMOVE, MK_LBUTTON, pointerLParam(11, 21)},
          {WM_LBUTTONUP, 0, pointerLParam(12, 22)}},
         {"pointerPressed 10 20", "pointerDragged 11 21", "pointerReleased 12 22"},
         1,
         false},
        {"a move without the button", {{WM_MOUSEMOVE, 0, pointerLParam(5, 5)}}, {}, 1, false},
        {"positions are unsigned 16-bit halves",
         {{WM_LBUTTONDOWN, MK_LBUTTON, 0xFFFF0000u | 0xFFFFu}},
         {"pointerPressed 65535 65535"},
         1,
         false},
        {"deactivated", {{WM_ACTIVATE, WA_INACTIVE, 0}}, {"pauseSpeaker", "pauseApp"}, 1, true},
        {"deactivated, then activated by a click",
         {{WM_ACTIVATE, WA_INACTIVE, 0}, {WM_ACTIVATE, WA_CLICKACTIVE, 0}},
         {"pauseSpeaker", "pauseApp", "resumeSpeaker", "showNotify"},
         1,
         false},
        {"only the low word of WM_ACTIVATE counts",
         {{WM_ACTIVATE, 0x00010000u | WA_INACTIVE, 0}},
         {"pauseSpeaker", "pauseApp"},
         1,
         true},
        {"the close request", {{WM_CLOSE, 0, 0}}, {}, 0, false},
        {"the OK command closes", {{WM_COMMAND, IDOK, 0}}, {}, 0, false},
        {"another command does nothing", {{WM_COMMAND, 2, 0}}, {}, 1, false},
        {"a timer", {{WM_TIMER, 1, 0}}, {"onTimer"}, 1, false},
        {"messages with nothing to do",
         {{WM_CREATE, 0, 0},
          {WM_PAINT, 0, 0},
          {WM_SETTINGCHANGE, 0, 0},
          {WM_DESTROY, 0, 0},
          {WM_NULL, 0, 0},
          {0x1234, 1, 2}},
         {},
         1,
         false},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.what);
        log.calls.clear();
        sound.initSound();
        // Cleared again so that nothing logged by initSound counts. The engine's construction and
        // makeReady come after this, so they must log nothing or the rows with an empty list would
        // fail.
        log.calls.clear();
        // The engine lives for one round, so a row that closes or deactivates it does not affect
        // the next.
        CGameEngine engine(setup());
        application.makeReady();
        for (const WindowMessage& m : c.messages) {
            EXPECT_EQ(WndProc(m.id, m.wParam, m.lParam), 0u);
        }
        // The match is exact in order and number, so an extra call fails the row as well as a
        // missing one.
        EXPECT_THAT(log.calls, ElementsAreArray(c.calls));
        EXPECT_EQ(engine.running, c.running);
        EXPECT_EQ(engine.inactive, c.inactive);
    }
}

// A paint request is answered from the display alone: the repaint count rises to 1 while the frame
// count stays 0.
TEST_F(WndProcTest, APaintShowsTheScreensLastFrameAgain) {
    CGameEngine engine(setup());
    application.makeReady();
    platform::FrogDisplayParams params;
    params.backend = platform::FrogDisplayBackend::headless;
    auto* screen =
        static_cast<platform::FrogHeadlessDisplay*>(platform::FrogDisplay::create(nullptr, params));
    ASSERT_NE(screen, nullptr);
    engine.frogDisplay = screen;
    engine.inactive = true;  // also while the loop paints nothing
    EXPECT_EQ(WndProc(WM_PAINT, 0, 0), 0u);
    EXPECT_EQ(screen->repaintCount(), 1u);
    EXPECT_EQ(screen->frameCount(), 0u) << "no new frame, only the last one again";
    EXPECT_THAT(log.calls, ElementsAre()) << "the application is not asked to paint";
    // The display belongs to the test. The engine lets go of it first, because it is destroyed
    // later than the screen and must not be left with a dangling pointer.
    engine.frogDisplay = nullptr;
    screen->destroy();
    delete screen;
}

// The application is made ready, so the silence comes from the absent engine and not from an
// application that could not take calls. An engine still registered from an earlier test would
// break this.
TEST_F(WndProcTest, BeforeTheEngineExistsMessagesGetTheDefault) {
    application.makeReady();
    EXPECT_EQ(WndProc(WM_CLOSE, 0, 0), 0u);
    EXPECT_EQ(WndProc(WM_KEYDOWN, 'A', 1), 0u);
    EXPECT_EQ(WndProc(WM_ACTIVATE, WA_INACTIVE, 0), 0u);
    EXPECT_THAT(log.calls, ElementsAre());
}

}  // namespace
}  // namespace hosttest
