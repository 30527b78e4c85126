/*
 * Runs the engine's host loop against scripted window messages, a hand-moved clock and recording
 * fakes, then checks the order of what the application, sound and messaging fakes saw. A test
 * queues messages in script, sets hooks or failure switches on the fakes, and calls run() or
 * runGameEngine(). Both return only after the engine is deleted, so the log covers the teardown as
 * well. A pass takes at most one message and, if the splash is over and the window active, ticks
 * once; most expected sequences follow from counting passes. Fixture state outlives a run, so
 * tests that loop over cases reset the log and the script themselves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gamelib/ResourceFault.h"
#include "host/CGameEngine.h"
#include "host/ExitStatus.h"
#include "host/HostFixture.h"
#include "host/HostMain.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/RuntimeProperties.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/util/DHashtable.h"
#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "platform/headless/HeadlessWindow.h"
#include "support/TestHelpers.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace hosttest {
namespace {

namespace code = kvt::lang::ExceptionCode;
using platform::WM_ACTIVATE;
using platform::WM_CLOSE;

// Prefixes for log.only(), not full names: "pause" keeps both pauseSpeaker and pauseApp, and "key"
// keeps presses, repeats and releases. Because ElementsAre compares the whole filtered list, a
// listed prefix also proves that nothing else of its kind happened, such as a second startApp.
const std::vector<std::string> kLoopCalls = {"key",        "tick",     "pause",     "resume",
                                             "showNotify", "startApp", "destroyApp"};

// The script, clock, log and fakes are members of the fixture while each engine is a local, so
// counters and recorded calls can still be read once the engine is gone.
class CGameEngineTest : public HostFixture {
protected:
    // One engine, run at a screen of width x height and deleted.
    void run(int32_t width = 240, int32_t height = 320) {
        // A local engine, so its destructor has run before the caller makes its first check. The
        // two expectations below therefore hold for runs that end early too, such as a failed
        // start or a second instance.
        CGameEngine engine(setup());
        engine.Run(width, height);
        EXPECT_EQ(engine.frogDisplay, nullptr) << "the screen is destroyed by the end of Run";
        EXPECT_EQ(engine.window, nullptr) << "the window is destroyed by the end of Run";
    }

    // A run whose ticks each move the clock by millisPerTick, with a later start's request
    // sent on the second tick: the window's raise count seen by each tick.
    std::vector<int> raisesAtEachTick(uint64_t millisPerTick, uint64_t runMillis) {
        endSplashOnFirstPass();
        std::vector<int> raisesAtTick;
        // The order inside the hook matters: the count is read before the request is sent, so the
        // second entry can't include the raise that the same tick asks for. The clock moves last,
        // which makes entry n the state at the start of tick n.
        application.onTick = [this, &raisesAtTick, millisPerTick] {
            auto* window = static_cast<platform::HeadlessWindow*>(CGameEngine::instance->window);
            raisesAtTick.push_back(window->raiseCount());
            // The size is 2 on one tick only, so a single request is sent and the count can't go
            // above 1.
            if (raisesAtTick.size() == 2) {
                EXPECT_TRUE(platform::InstanceChannel::sendRaise(data.path() + "/mundoro.sock"));
            }
            clock.advance(millisPerTick);
        };
        // The wait holds back the closing message. Ticks are the only thing that moves the clock,
        // so runMillis divided by millisPerTick gives the number of ticks before it, and the pass
        // that takes WM_CLOSE adds one more.
        script.addWait(runMillis);
        run();
        application.onTick = nullptr;  // it holds the vector of this call
        return raisesAtTick;
    }
};

TEST_F(CGameEngineTest, AtMostOneMessageThenOneTickPerActivePass) {
    endSplashOnFirstPass();
    // Two ticks of 5 ms use up the wait of 10 ms, which is why exactly two passes find no message
    // between B and C.
    application.onTick = [this] { clock.advance(5); };
    addKeyDown('A');
    addKeyDown('B');
    script.addWait(10);
    addKeyDown('C');
    run();
    // Pass 1: A, the splash ends. 2: B, tick. 3 and 4: the wait holds C back, ticks only.
    // 5: C, tick. 6: the script's WM_CLOSE, and the pass still ticks.
    EXPECT_THAT(log.only({"key", "tick"}),
                ElementsAre("keyPressed 65", "keyPressed 66", "tick", "tick", "tick",
                            "keyPressed 67", "tick", "tick"));
    EXPECT_EQ(script.peekCalls, 6u) << "one look for a message a pass";
    EXPECT_EQ(script.waitCalls, 0u) << "an active loop never waits";
}

// The deactivating message is itself taken by a peek, on pass 2, and that pass no longer ticks.
// From then on the loop waits instead of peeking: B, C and WM_CLOSE account for the three waits.
// Keys still reach the canvas while the window is inactive.
TEST_F(CGameEngineTest, InactivePassesWaitAndDoNotTickAndWmCloseEndsTheLoop) {
    endSplashOnFirstPass();
    // Keeps the script from adding its own WM_CLOSE, so the one queued below has to end the loop.
    script.closeWhenDone = false;
    addKeyDown('A');
    script.add(WM_ACTIVATE, platform::WA_INACTIVE);
    addKeyDown('B');
    addKeyDown('C');
    script.add(WM_CLOSE);
    run();
    EXPECT_THAT(log.only(kLoopCalls),
                ElementsAre("startApp", "keyPressed 65", "pauseSpeaker", "pauseApp",
                            "keyPressed 66", "keyPressed 67", "destroyApp true"));
    EXPECT_EQ(application.ticks, 0) << "the first pass only ended the splash";
    EXPECT_EQ(script.peekCalls, 2u);
    EXPECT_EQ(script.waitCalls, 3u) << "the inactive passes wait for their messages";
}

TEST_F(CGameEngineTest, AnInactiveWaitEndsAfterItsTimeOut) {
    endSplashOnFirstPass();
    // A wait now moves the clock by the time it sleeps. Without this the 250 ms would never pass,
    // since no tick runs to move the clock.
    clock.setAdvanceOnSleep(true);
    script.add(WM_ACTIVATE, platform::WA_INACTIVE);
    script.addWait(250);
    run();
    EXPECT_EQ(application.ticks, 0);
    // Passes 3 to 5 wait 100, 100 and the 50 left of the script's wait, after which the
    // third gets the script's closing WM_CLOSE.
    EXPECT_EQ(clock.sleepCalls(), 3u) << "no wait outlasts the time-out";
    EXPECT_EQ(clock.sleptMillis(), 250u);
    EXPECT_EQ(script.waitCalls, 3u);
}

// The count is of passes, not of ticks or milliseconds: 250 passes hold two full hundreds and so
// give 2 sleeps, while 99 give none.
TEST_F(CGameEngineTest, SleepsOneMillisecondEveryHundredPasses) {
    struct Case {
        int32_t passes;
        uint64_t sleeps;
    };
    for (const Case& c : std::vector<Case>{{99, 0}, {100, 1}, {250, 2}}) {
        SCOPED_TRACE(std::to_string(c.passes) + " passes");
        script = platform::MessageScript();
        // With no closing message the number of passes depends on the application alone, which
        // keeps it exact.
        script.closeWhenDone = false;
        endSplashOnFirstPass();
        application.logTicks = false;
        // The fake stops when ticks equals ticksUntilStop, so the counter has to restart for each
        // case. Left at 98 by the first case, it would reach the second case's 99 after a single
        // tick.
        application.ticks = 0;
        // Pass 1 ends the splash; the last pass's tick stops the application.
        application.ticksUntilStop = c.passes - 1;
        // The clock's counters run on through all three cases, unlike the script's, so the sleeps
        // of one run are taken as a difference.
        uint64_t sleepsBefore = clock.sleepCalls();
        uint64_t sleptBefore = clock.sleptMillis();
        run();
        EXPECT_EQ(script.peekCalls, static_cast<uint64_t>(c.passes));
        EXPECT_EQ(clock.sleepCalls() - sleepsBefore, c.sleeps);
        EXPECT_EQ(clock.sleptMillis() - sleptBefore, c.sleeps) << "each sleep is 1 ms";
    }
}

// Pass 1 delivers A with the clock still on splashTick. Pass 2 delivers B, whose hook moves the
// clock 1 ms past it, and that pass only ends the splash. C on pass 3 is the first key followed by
// a tick. Keys are delivered during the splash; only ticks are held back.
TEST_F(CGameEngineTest, TheFirstTickComesOnThePassAfterTheClockPassesSplashTick) {
    // The clock stays at splashTick until the canvas sees B: "greater than" is needed.
    log.onCall = [this](const std::string& call) {
        if (call == "keyPressed 66") clock.advance(1);
    };
    addKeyDown('A');
    addKeyDown('B');
    addKeyDown('C');
    addKeyDown('D');
    run();
    EXPECT_THAT(log.only({"key", "tick"}),
                ElementsAre("keyPressed 65", "keyPressed 66", "keyPressed 67", "tick",
                            "keyPressed 68", "tick", "tick"));
}

// Whatever startApp throws, destroyApp and the whole release sequence still run, in the same order
// as after a normal end. The codes differ only in whether a message box is shown, and the headless
// box writes to stderr, where the test reads it.
TEST_F(CGameEngineTest, AFailedStartEndsTheRunThroughTheWholeTeardown) {
    struct Case {
        uint32_t code;
        const char* box;  // nullptr: no box
    };
    const std::vector<Case> cases = {
        {code::IOException, nullptr},
        {code::EOFException, nullptr},
        {code::NullPointerException,
         "StartApp - unhadled exception 0x5000080!\nNullPointerException"},
        {code::Exception, "StartApp - unhadled exception 0x4000000!\nException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        log.calls.clear();
        // The sum of peeks and waits is checked as an absolute 0, so each case needs a script with
        // fresh counters.
        script = platform::MessageScript();
        application.throwOnStart = c.code;
        testing::internal::CaptureStderr();
        run();
        std::string errors = testing::internal::GetCapturedStderr();
        if (c.box == nullptr) {
            EXPECT_THAT(errors, Not(HasSubstr("MESSAGEBOX"))) << "the I/O family ends silently";
        } else {
            EXPECT_THAT(errors, HasSubstr(std::string("MESSAGEBOX: [Error!] ") + c.box + "\n"));
        }
        EXPECT_EQ(script.peekCalls + script.waitCalls, 0u) << "no loop after a failed start";
        EXPECT_THAT(
            log.only({"startApp", "tick", "destroyApp", "release", "close", "shutdown"}),
            ElementsAre("startApp", "destroyApp true", "releaseMIDletInstance", "releaseMIDlet",
                        "releaseDisplay", "closeSound", "shutdownMessaging"));
    }
}

TEST_F(CGameEngineTest, AStartStoppedByAMissingResourceNamesItInTheBox) {
    // A ResourceFault is reported under the plain Exception code, with its own text added as a
    // further line after the name; that line tells the user which file is at fault.
    application.onStartApp = [] { throw gamelib::ResourceFault("lang.dat", "missing"); };
    testing::internal::CaptureStderr();
    // Goes through runGameEngine() because the exit status is part of the check, and run() does
    // not look at one.
    EXPECT_EQ(runGameEngine(setup(), 240, 320), kExitErrorBox) << "a status that is not 0";
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_THAT(errors, HasSubstr("MESSAGEBOX: [Error!] StartApp - unhadled exception "
                                  "0x4000000!\nException\r\nlang.dat: missing\n"));
    EXPECT_EQ(script.peekCalls + script.waitCalls, 0u) << "no loop after a failed start";
}

// The fake clears its running flag inside startApp. The flag is tested before the first pass, so
// no message is looked for, yet destroyApp is still called.
TEST_F(CGameEngineTest, AnApplicationThatStopsWhileStartingIsNotLooped) {
    application.runningAfterStart = false;
    run();
    EXPECT_EQ(script.peekCalls + script.waitCalls, 0u);
    EXPECT_THAT(log.only({"startApp", "tick", "destroyApp"}),
                ElementsAre("startApp", "destroyApp true"));
}

// A ends the splash on pass 1; on pass 2 B is delivered and the tick throws. The box for a runtime
// exception gives its code and name, while the std::bad_alloc thrown by the fake has neither and
// gets the fixed text.
TEST_F(CGameEngineTest, AnExceptionEscapingTheRunIsShownThenTornDown) {
    struct Case {
        bool foreign;
        const char* box;
    };
    const std::vector<Case> cases = {
        {false, "Run - unhadled exception 0x5000080!\nNullPointerException\r\n"},
        {true, "Run - unknown exception!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        log.calls.clear();
        script = platform::MessageScript();
        endSplashOnFirstPass();
        addKeyDown('A');
        addKeyDown('B');
        if (c.foreign) {
            application.throwForeignOnTick = true;
        } else {
            application.throwOnTick = code::NullPointerException;
        }
        testing::internal::CaptureStderr();
        runGameEngine(setup(), 240, 320);
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_THAT(errors, HasSubstr(std::string("MESSAGEBOX: [Error!] ") + c.box + "\n"));
        EXPECT_EQ(CGameEngine::instance, nullptr) << "the engine is deleted after the box";
        EXPECT_THAT(log.only({"key", "tick", "destroyApp", "release", "close", "shutdown"}),
                    ElementsAre("keyPressed 65", "keyPressed 66", "tick", "destroyApp true",
                                "releaseMIDletInstance", "releaseMIDlet", "releaseDisplay",
                                "closeSound", "shutdownMessaging"));
        // Both switches are cleared because the fake tests throwOnTick first: if it stayed set,
        // the second case would throw the runtime exception again and never reach the foreign one.
        application.throwOnTick.reset();
        application.throwForeignOnTick = false;
    }
}

// Here the exception comes out of the ending itself. The box is shown, and the teardown goes on
// from the step after destroyApp instead of calling it a second time, which would throw again.
TEST_F(CGameEngineTest, AnExceptionFromDestroyAppIsShownAndTheTeardownStillEnds) {
    endSplashOnFirstPass();
    application.throwOnDestroy = code::IllegalStateException;
    std::vector<std::string> states;
    // Records whether the screen exists at each call. The application's parts have to be released
    // while it does; sound and messaging are closed after it is gone, so their entries carry no
    // suffix.
    log.onCall = [&states](const std::string& call) {
        CGameEngine* engine = CGameEngine::instance;
        states.push_back(call +
                         (engine != nullptr && engine->frogDisplay != nullptr ? " screen" : ""));
    };
    testing::internal::CaptureStderr();
    runGameEngine(setup(), 240, 320);
    std::string errors = testing::internal::GetCapturedStderr();
    log.onCall = nullptr;
    EXPECT_THAT(errors, HasSubstr("MESSAGEBOX: [Error!] Run - unhadled exception "
                                  "0x5000100!\nIllegalStateException\r\n\n"));
    EXPECT_EQ(CGameEngine::instance, nullptr);
    // A superset check, since the hook also records the calls made while starting. The exact order
    // is left to the filtered log below.
    EXPECT_THAT(states,
                testing::IsSupersetOf({"destroyApp true screen", "releaseMIDletInstance screen",
                                       "releaseMIDlet screen", "releaseDisplay screen",
                                       "closeSound", "shutdownMessaging"}));
    EXPECT_THAT(log.only({"destroyApp", "release", "close", "shutdown"}),
                ElementsAre("destroyApp true", "releaseMIDletInstance", "releaseMIDlet",
                            "releaseDisplay", "closeSound", "shutdownMessaging"))
        << "each once: the teardown after the box does not repeat the end";
}

// The speaker comes first in both directions: it is paused before the application and resumed
// before the canvas is notified. The activating message is taken by an inactive pass, but the
// window is active by the end of that pass, so it already ticks. That is the tick ahead of B.
TEST_F(CGameEngineTest, PauseAndResumeCallTheSpeakerAndTheApplicationInOrder) {
    endSplashOnFirstPass();
    addKeyDown('A');
    script.add(WM_ACTIVATE, platform::WA_INACTIVE);
    script.add(WM_ACTIVATE, platform::WA_CLICKACTIVE);
    addKeyDown('B');
    run();
    EXPECT_THAT(
        log.only(kLoopCalls),
        ElementsAre("startApp", "keyPressed 65", "pauseSpeaker", "pauseApp", "resumeSpeaker",
                    "showNotify", "tick", "keyPressed 66", "tick", "tick", "destroyApp true"))
        << "the application is not started again";
}

// Both absences are set through the fakes: hasSpeaker() answers false and currentCanvas() gives
// null. The application is paused all the same.
TEST_F(CGameEngineTest, PauseAndResumeSkipWhatIsNotThere) {
    endSplashOnFirstPass();
    sound.speakerOpens = false;
    application.canvasCurrent = false;
    script.add(WM_ACTIVATE, platform::WA_INACTIVE);
    script.add(WM_ACTIVATE, platform::WA_ACTIVE);
    run();
    EXPECT_THAT(log.only({"pause", "resume", "showNotify"}), ElementsAre("pauseApp"))
        << "no speaker to pause or resume, no canvas to notify";
}

// Takes a snapshot of what exists at each logged call, which pins the lifetimes as well as the
// order. The streams appear after messaging has started and are gone before destroyApp; the fonts
// go between destroyApp and releaseMIDletInstance; screen and window outlast the application's
// releases but not the sound.
TEST_F(CGameEngineTest, ShutsDownInOrder) {
    endSplashOnFirstPass();
    std::vector<std::string> states;
    {
        CGameEngine engine(setup());
        CGameEngine* e = &engine;
        // The fake logs startApp before it runs this hook, so the font cache made here is missing
        // from the startApp entry and shows up first at destroyApp.
        application.onStartApp = [this] {
            clock.advance(1);
            kvt::microedition::lcdui::DFont::fontCache =
                kvt::lang::dnew<kvt::util::DHashtable>(16, 75);
        };
        // Uses the pointer e for the screen and window, so that CGameEngine::instance can be
        // checked as a fact of its own: it has to stay set up to the last call, shutdownMessaging.
        log.onCall = [&states, e](const std::string& call) {
            std::string state = call;
            if (CGameEngine::instance == e) state += " engine";
            if (e->frogDisplay != nullptr) state += " screen";
            if (e->window != nullptr) state += " window";
            if (!CGameEngine::systemOut.isNull() && !CGameEngine::systemErr.isNull()) {
                state += " streams";
            }
            if (!kvt::microedition::lcdui::DFont::fontCache.isNull()) state += " fonts";
            states.push_back(state);
        };
        // The script holds only its closing message. The single pass that takes it is also the one
        // that ends the splash, so no tick appears among the states.
        engine.Run(240, 320);
    }
    log.onCall = nullptr;
    EXPECT_THAT(
        states,
        ElementsAre("initSound engine screen window", "initMessaging engine screen window",
                    "createMIDlet engine screen window streams",
                    "createDisplay engine screen window streams",
                    "startApp engine screen window streams",
                    "destroyApp true engine screen window fonts",
                    "releaseMIDletInstance engine screen window",
                    "releaseMIDlet engine screen window", "releaseDisplay engine screen window",
                    "closeSound engine", "shutdownMessaging engine"));
    EXPECT_EQ(CGameEngine::instance, nullptr);
}

// Doubling needs both a large screen and the answer "true" to screen.scale2x. With both, 301 and
// 99 become 150 and 49. A width of 480 is enough to ask even at height 320, whereas 240x320 never
// asks, so its "true" has no effect.
TEST_F(CGameEngineTest, PointerPositionsAreHalvedOnlyWhenPixelsAreDoubled) {
    struct Case {
        int32_t width;
        int32_t height;
        bool answersScale2x;
        const char* pressed;
        bool asked;
    };
    const std::vector<Case> cases = {
        {480, 640, true, "pointerPressed 150 49", true},
        {480, 320, true, "pointerPressed 150 49", true},
        {480, 640, false, "pointerPressed 301 99", true},
        {240, 320, true, "pointerPressed 301 99", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        log.calls.clear();
        script = platform::MessageScript();
        application.answersScale2x = c.answersScale2x;
        script.add(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON,
                   platform::pointerLParam(301, 99));
        run(c.width, c.height);
        EXPECT_THAT(log.only({"pointer"}), ElementsAre(c.pressed));
        EXPECT_EQ(log.only({"getAppProperty screen.scale2x"}).size(), c.asked ? 1u : 0u)
            << "only a large screen asks the application";
    }
}

TEST_F(CGameEngineTest, WmQuitEndsTheLoopEvenWhileActive) {
    endSplashOnFirstPass();
    // Without the script's own WM_CLOSE, WM_QUIT is the only thing that can end this run. The key
    // queued behind it shows that the loop stops at once and does not drain the queue.
    script.closeWhenDone = false;
    script.add(platform::WM_QUIT);
    addKeyDown('A');
    run();
    EXPECT_EQ(script.peekCalls, 1u);
    EXPECT_THAT(log.only({"key"}), ElementsAre()) << "nothing after WM_QUIT is taken";
}

// The test plays the first instance by holding the lock and listening on the socket, both in the
// fixture's data directory. The run finds the lock taken, sends a raise request and ends before it
// starts sound, messaging or the application.
TEST_F(CGameEngineTest, ASecondInstanceAsksTheFirstToComeUpAndQuitsWithoutAWord) {
    // Held to the end of the test: releasing the lock earlier would let the run below start as a
    // first instance.
    std::unique_ptr<platform::InstanceLock> first;
    ASSERT_EQ(platform::InstanceLock::acquire(data.path() + "/mundoro.lock", &first),
              platform::InstanceLock::Result::acquired);
    std::unique_ptr<platform::InstanceChannel> firstChannel =
        platform::InstanceChannel::listen(data.path() + "/mundoro.sock");
    ASSERT_NE(firstChannel, nullptr);
    testing::internal::CaptureStderr();
    run();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_THAT(log.calls, ElementsAre()) << "nothing was started";
    EXPECT_EQ(script.peekCalls + script.waitCalls, 0u);
    EXPECT_TRUE(firstChannel->pollRaise()) << "the first was asked to raise its window";
}

// The first look at the channel comes with the clock at the start of the run. Two ticks of half a
// period bring the next look due on the pass of the third tick, and a pass looks before it ticks,
// so that tick already sees the raise. The request was handled once, hence the count stays at 1.
TEST_F(CGameEngineTest, ALaterStartsRequestRaisesTheWindowAtTheNextPass) {
    // Half a period a pass: the request sent on the second tick is seen by the third.
    constexpr uint64_t kHalf = CGameEngine::kChannelPeriodMillis / 2;
    EXPECT_THAT(raisesAtEachTick(kHalf, 4 * kHalf), ElementsAre(0, 0, 1, 1, 1));
    EXPECT_FALSE(std::filesystem::exists(data.path() + "/mundoro.sock"))
        << "the socket goes with the program";
}

TEST_F(CGameEngineTest, TheChannelIsAskedAtMostOnceAPeriod) {
    // A millisecond a pass: the request sent on the second tick waits for the first pass a
    // whole period after the first look.
    const std::vector<int> raisesAtTick =
        raisesAtEachTick(1, CGameEngine::kChannelPeriodMillis + 3);
    // Makes sure that at least one tick lies beyond the period; with fewer, the loop below would
    // pass without ever expecting a raise.
    ASSERT_GE(raisesAtTick.size(), CGameEngine::kChannelPeriodMillis + 1);
    for (size_t tick = 0; tick < raisesAtTick.size(); ++tick) {
        SCOPED_TRACE(testing::Message() << "tick " << tick + 1);
        EXPECT_EQ(raisesAtTick[tick], tick < CGameEngine::kChannelPeriodMillis ? 0 : 1);
    }
}

// No tick runs while the window is inactive, so the request is sent from the pauseApp hook. The
// waits time out during the 300 ms, which gives the loop its chances to look at the channel.
TEST_F(CGameEngineTest, WhileInactiveARequestStillRaisesTheWindow) {
    endSplashOnFirstPass();
    clock.setAdvanceOnSleep(true);
    script.add(WM_ACTIVATE, platform::WA_INACTIVE);
    script.addWait(300);
    // Stays -1 if destroyApp is never logged, which keeps that failure apart from a count of 0.
    // The count is read at destroyApp because the window no longer exists once run() returns.
    int raises = -1;
    log.onCall = [this, &raises](const std::string& call) {
        if (call == "pauseApp") {
            EXPECT_TRUE(platform::InstanceChannel::sendRaise(data.path() + "/mundoro.sock"));
        } else if (call == "destroyApp true") {
            raises =
                static_cast<platform::HeadlessWindow*>(CGameEngine::instance->window)->raiseCount();
        }
    };
    run();
    EXPECT_EQ(raises, 1) << "the waiting loop looks for requests too";
}

// A width of 0 makes the opening fail. The empty log shows that this comes before initSound, so
// there is nothing to release.
TEST_F(CGameEngineTest, AScreenThatCannotBeOpenedEndsTheRunWithoutABox) {
    testing::internal::CaptureStderr();
    run(0, 320);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), Not(HasSubstr("MESSAGEBOX")));
    EXPECT_THAT(log.calls, ElementsAre());
}

// Uses an engine that is never run: registration as the runtime's host and as
// CGameEngine::instance happens in the constructor and is undone in the destructor, which puts the
// earlier host back.
TEST_F(CGameEngineTest, IsTheRuntimesHostWhileItLives) {
    kvt::lang::EngineHost* before = kvt::lang::EngineHost::current();
    {
        CGameEngine engine(setup());
        EXPECT_EQ(kvt::lang::EngineHost::current(), &engine);
        EXPECT_EQ(CGameEngine::instance, &engine);
        auto key = kvt::lang::dnew<kvt::lang::DString>(u"app.name");
        EXPECT_EQ(testsupport::thrownCode([&] { engine.getAppProperty(key); }),
                  code::NullPointerException)
            << "no application yet";
        // Gives the fake its application without createMIDlet. The same query that threw just
        // before now reaches the fake, whose answer for an unknown key is null.
        application.makeReady();
        EXPECT_TRUE(engine.getAppProperty(key).isNull()) << "the application's own answer";
        EXPECT_FALSE(engine.tickRequested);
        // The free function knows nothing of this engine; it gets to it through the current host,
        // and the flag proves the connection.
        kvt::lang::requestTick();
        EXPECT_TRUE(engine.tickRequested);
        EXPECT_EQ(kvt::lang::getIntProperty(
                      kvt::lang::dnew<kvt::lang::DString>(u"system.eventbasedloop")),
                  0);
        EXPECT_TRUE(engine.isInBackground()) << "no window yet";
    }
    EXPECT_EQ(kvt::lang::EngineHost::current(), before);
    EXPECT_EQ(CGameEngine::instance, nullptr);
}

TEST_F(CGameEngineTest, IsInBackgroundWhileTheWindowIsInactive) {
    endSplashOnFirstPass();
    std::vector<bool> background;
    // Samples the state from inside the key delivery, so each value belongs to one point between
    // two activation messages: A before the loss of focus, B during it, C after the return.
    log.onCall = [&background](const std::string& call) {
        if (call.rfind("keyPressed", 0) == 0)
            background.push_back(CGameEngine::instance->isInBackground());
    };
    addKeyDown('A');
    script.add(WM_ACTIVATE, platform::WA_INACTIVE);
    addKeyDown('B');
    script.add(WM_ACTIVATE, platform::WA_ACTIVE);
    addKeyDown('C');
    run();
    EXPECT_THAT(background, ElementsAre(false, true, false));
}

using CGameEngineDeathTest = CGameEngineTest;

// The alias gives the suite a name ending in DeathTest, which GoogleTest runs ahead of the other
// suites.
TEST_F(CGameEngineDeathTest, ASecondEngineInOneProcessEndsIt) {
    // The threadsafe style starts the test program anew for the child process, so the two engines
    // meet in a fresh process and not in a copy of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Passes only if the child exits with this status and its stderr matches the pattern. The
    // pattern is a regular expression, hence the escaped brackets.
    EXPECT_EXIT(
        {
            CGameEngine first(setup());
            CGameEngine second(setup());
        },
        testing::ExitedWithCode(kExitErrorBox),
        "MESSAGEBOX: \\[Error!\\] GameEngine already exists!");
}

}  // namespace
}  // namespace hosttest
