/*
 * Runs the host from outside and checks what a caller can observe: the screen size and the saved
 * property while the application starts, and the exit status when the run is over. The first test
 * goes through hostMain with a raw command line, the second through runGameEngine with a size
 * given directly. Both put their recording application into an EngineSetup, and hand the engine a
 * fresh message script for each run in their loops.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/ExitStatus.h"
#include "host/HostFixture.h"
#include "host/HostMain.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/RuntimeProperties.h"
#include "platform/InstanceLock.h"

namespace hosttest {
namespace {

class HostMainTest : public HostFixture {};

// Without /nofullscreen the size switches are ignored: "/width:480 /height:640" alone still gives
// 240x320, the same as an empty line.
TEST_F(HostMainTest, TheCommandLineSizesTheScreenAndBecomesTheProperty) {
    struct Case {
        std::u16string line;
        int32_t width;
        int32_t height;
    };
    // The padding puts the size switches behind more than 1100 units. That row still expects
    // 320x240, so the switches must be parsed from the whole line, while the property keeps only
    // its first kSavedCommandLineUnits units.
    const std::u16string padding(1100, u'p');
    const std::vector<Case> cases = {
        {u"/nofullscreen /width:480 /height:640", 480, 640},
        {u"/width:480 /height:640", 240, 320},
        {u"", 240, 320},
        {u"/nofullscreen " + padding + u" /width:320 /height:240", 320, 240},
    };
    for (const Case& c : cases) {
        // The length identifies the row in a failure message: 36, 22, 0 and 1137 units.
        SCOPED_TRACE(c.line.size());
        std::u16string property;
        int32_t width = 0;
        int32_t height = 0;
        // The values are copied out during the start, while the engine is running, and compared
        // after hostMain has returned.
        application.onStartApp = [&] {
            property =
                kvt::lang::getProperty(kvt::lang::dnew<kvt::lang::DString>(u"app.commandline"))
                    ->units();
            width = application.screen->getBackBuffer()->getWidth();
            height = application.screen->getBackBuffer()->getHeight();
        };
        script = platform::MessageScript();
        EXPECT_EQ(hostMain(setup(), c.line), 0);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // For a line shorter than the limit substr returns the whole line, so one expression
        // serves the short rows and the long one.
        EXPECT_EQ(property, c.line.substr(0, kSavedCommandLineUnits));
    }
}

// The kind of failure decides the status as well as its moment: at the start an IOException gives
// kExitStartFailed but a NullPointerException gives kExitErrorBox. Finding another instance counts
// as a normal end.
TEST_F(HostMainTest, TheExitStatusSaysHowTheRunEnded) {
    namespace code = kvt::lang::ExceptionCode;
    struct Case {
        const char* why;
        void (*arrange)(RecordingApplication& application);
        int32_t width;
        bool otherInstance;
        int status;
    };
    const Case cases[] = {
        {"a game that ran and was left", [](RecordingApplication&) {}, 240, false, kExitOk},
        {"another instance runs", [](RecordingApplication&) {}, 240, true, kExitOk},
        {"an I/O failure at the start: no or a broken game.dat",
         [](RecordingApplication& a) { a.throwOnStart = code::IOException; }, 240, false,
         kExitStartFailed},
        {"the application ends while starting: a size its data lacks",
         [](RecordingApplication& a) { a.runningAfterStart = false; }, 240, false,
         kExitStartFailed},
        {"the screen cannot be made", [](RecordingApplication&) {}, 0, false, kExitNoWindow},
        {"an error box at the start",
         [](RecordingApplication& a) { a.throwOnStart = code::NullPointerException; }, 240, false,
         kExitErrorBox},
        {"an error box in the run",
         [](RecordingApplication& a) { a.throwOnTick = code::NullPointerException; }, 240, false,
         kExitErrorBox},
        {"an unknown exception in the run",
         [](RecordingApplication& a) { a.throwForeignOnTick = true; }, 240, false, kExitErrorBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case has its own application, so a throw flag set by one arrange function cannot
        // reach the next case.
        RecordingApplication app(log);
        app.onStartApp = [this] { clock.advance(1); };
        c.arrange(app);
        EngineSetup s = setup();
        s.application = &app;
        script = platform::MessageScript();
        addKeyDown('A');
        addKeyDown('B');
        // Declared inside the loop, so the lock is released when the case ends and the following
        // cases can start normally.
        std::unique_ptr<platform::InstanceLock> first;
        if (c.otherInstance) {
            ASSERT_EQ(platform::InstanceLock::acquire(data.path() + "/mundoro.lock", &first),
                      platform::InstanceLock::Result::acquired);
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(runGameEngine(s, c.width, 320), c.status);
        testing::internal::GetCapturedStderr();
    }
}

}  // namespace
}  // namespace hosttest
