#pragma once
// The host engine: turns the process into a running application. It owns the window and
// the screen (the display kit's FrogDisplay), starts the sound output and the message
// service, has the application made and started, runs the message loop that ticks it once
// a pass, forwards input to the current canvas, pauses and resumes with the window's focus
// and tears everything down in a fixed order.
//
// One engine a process: the constructor of a second one shows "GameEngine already exists!"
// and ends the process. The engine is the runtime's EngineHost while it lives. Everything
// runs on the user-interface thread.
//
// One instance a user: a start that finds the instance lock held asks the running one, over
// the instance channel, to bring its window to the front, and quits.
//
// The loop, while running: when the window is active, at most one message is taken without
// waiting and handled, then the engine ticks; while it is inactive the loop waits for a
// message (at most kInactiveWaitMillis a pass, so that no wait lasts for ever) and does not
// tick. The passes look, without waiting, for a later start's request (at most once every
// kChannelPeriodMillis) and raise the window for it. Every kPassesPerSleep passes the thread
// sleeps 1 ms.
//
// The shutdown, however the loop ends (the application stopped running, WM_CLOSE, the OK
// command): EndApp (output streams, destroyApp, the font cache, the MIDlet instance, the
// application, the display) -> the screen destroyed -> the window destroyed -> the instance
// channel and lock given up -> the engine deleted (sound output closed, message service shut down).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/EngineSetup.h"
#include "kvt/io/DPrintStream.ptr.h"
#include "kvt/lang/EngineHost.h"
#include "platform/FrogDisplay.h"
#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "platform/PollGate.h"
#include "platform/Window.h"

class CGameEngine : public kvt::lang::EngineHost {
public:
    static constexpr uint32_t kInactiveWaitMillis = 100;
    // How often the loop looks for a later start's request, at most: a raise a tenth of a
    // second late is not seen, a look on every pass costs a system call.
    static constexpr uint64_t kChannelPeriodMillis = 100;
    static constexpr int32_t kPassesPerSleep = 100;
    // A display side above this makes a large screen.
    static constexpr int32_t kLargeScreenSide = 479;

    // The canvas's key codes that translation substitutes for device keys.
    static constexpr int32_t KEY_SOFT_LEFT = 10000;
    static constexpr int32_t KEY_SOFT_RIGHT = 10001;
    static constexpr int32_t KEY_SELECT = 10002;
    static constexpr int32_t KEY_POUND = 10003;
    static constexpr int32_t KEY_STAR = 10004;

    // Becomes CGameEngine::instance and the runtime's EngineHost.
    explicit CGameEngine(const EngineSetup& setup);
    CGameEngine(const CGameEngine&) = delete;
    CGameEngine& operator=(const CGameEngine&) = delete;

    // Closes the sound output and the message service when they were started; gives up
    // CGameEngine::instance and the EngineHost.
    ~CGameEngine() override;
    // True when the application runs after its start. An exception of the I/O family ends
    // the start silently; any other of the runtime's shows "StartApp - unhadled exception"
    // and ends it. Other exceptions pass on.
    virtual bool StartApp(platform::Window* window);
    // The application's end (see the shutdown above); the releases run even when
    // destroyApp throws.
    virtual void EndApp();
    // One pass's tick; false ends the loop. While the splash is up the application is not
    // ticked: the first pass that finds the clock past splashTick ends the splash.
    virtual bool Tick();
    // Input from the window procedure: pointer positions in screen pixels (halved when
    // every canvas pixel is shown doubled), device virtual keys (translated). Nothing
    // happens without a current canvas.
    virtual void pointerPressed(int32_t x, int32_t y);
    virtual void pointerReleased(int32_t x, int32_t y);
    virtual void pointerDragged(int32_t x, int32_t y);
    virtual void keyPressed(uint32_t virtualKey);
    virtual void keyRepeated(uint32_t virtualKey);
    virtual void keyReleased(uint32_t virtualKey);
    // The window lost the focus: the speaker, then the application, pause.
    virtual void pause();
    // The window has the focus again: the speaker resumes and the current canvas is told
    // it is shown; the application is not started again.
    virtual void resume();
    // True when the window is not in front or the engine is inactive.
    bool isInBackground() override;
    virtual void setInstance();

    // How the last Run ended.
    enum class RunEnd {
        normal,         // the loop ran to its end, or Run was not called
        otherInstance,  // another instance runs, and was asked to come to the front
        noWindow,       // the window or the screen could not be made
        startFailed,    // the application did not start, without a box
        startBox,       // the start ended on an error box
    };

    // Runs the program from its window to its shutdown at a screen of width x height.
    // Returns at once, after the teardown, when another instance runs or the window or the
    // screen cannot be opened, or when the start fails. Exceptions that escape pass on,
    // leaving the teardown to Shutdown.
    void Run(int32_t width, int32_t height);
    RunEnd runEnd() const { return runEnd_; }
    // The teardown after the loop (EndApp once, screen, window, instance lock); what is
    // done already is skipped. An exception from EndApp passes on after the rest is done.
    void Shutdown();

    // The key code a virtual key becomes on this kind of device, or nothing when the key
    // is dropped. The same for presses, repeats and releases.
    static std::optional<int32_t> translateKey(uint32_t virtualKey, bool smartphone, bool kovs100);

    bool hasMIDlet() const;
    // The application's timer message.
    void timer();

    // kvt::lang::EngineHost
    kvt::lang::DStringPtr getAppProperty(kvt::lang::DStringPtr key) override;
    void requestTick() override { tickRequested = true; }
    bool isEventBasedLoop() override { return eventBasedLoop; }
    std::u16string commandLine() override;
    bool isDoubledPixels() override { return doubledPixels; }

    // The engine, from construction to destruction; null otherwise.
    static CGameEngine* instance;
    // The host's standard output and error: made by StartApp, released by EndApp and at
    // process exit.
    static kvt::io::DPrintStreamPtr systemOut;
    static kvt::io::DPrintStreamPtr systemErr;

    // The window procedure and the tests read and set these.
    std::u16string title = u"Mundoro";
    int32_t running = 1;         // 0 ends the loop
    bool inactive = false;       // the window is deactivated
    bool splash = false;         // from the loop's start to the first pass past splashTick
    uint64_t splashTick = 0;     // clock milliseconds when Run started
    bool smartphone = false;     // the platform type is "SmartPhone"
    bool kovs100 = false;        // the OEM text holds "KOVS100"
    bool largeScreen = false;    // a display side exceeds kLargeScreenSide
    bool doubledPixels = false;  // every canvas pixel shown as 2 x 2 screen pixels
    platform::FrogDisplay* frogDisplay = nullptr;  // the screen, owned
    platform::Window* window = nullptr;            // the window, owned
    bool eventBasedLoop = false;                   // nothing sets it
    bool tickRequested = false;                    // set by requestTick, cleared before every tick
    int32_t passCounter = 0;                       // loop passes since the last sleep

private:
    // The one instance's lock and the window; false when the program must quit at once.
    bool InitInstance(int32_t width, int32_t height);
    void handleMessage(const platform::WindowMessage& message);
    void openLogStreams();
    void releaseApplication();
    void showErrorBox(const std::string& text);
    HostCanvas* currentCanvas();

    EngineSetup setup_;
    EngineHost* replacedHost_ = nullptr;
    std::unique_ptr<platform::InstanceLock> lock_;
    // Later starts' requests to bring the window up; null without the lock.
    std::unique_ptr<platform::InstanceChannel> channel_;
    // The channel is a socket: the loop asks it at most once every kChannelPeriodMillis.
    platform::PollGate channelGate_{kChannelPeriodMillis};
    bool soundStarted_ = false;
    bool messagingStarted_ = false;
    bool startEntered_ = false;
    bool endDone_ = false;
    RunEnd runEnd_ = RunEnd::normal;
};
