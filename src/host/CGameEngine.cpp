/*
 * Carries the program from its window through the application's start and the message loop to the
 * teardown. Run takes the instance lock, makes the window and then the screen over it, and calls
 * StartApp; after that each pass hands a message to WndProc and lets Tick drive the application.
 * The returns from Run go through Shutdown, which undoes these steps in reverse, while an
 * exception leaves Run without it, so the caller must then call Shutdown itself. startEntered_ and
 * endDone_ let Shutdown decide whether EndApp is still due, and runEnd_ carries the reason for the
 * end out to the caller.
 */
#include "host/CGameEngine.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "host/CommandLine.h"
#include "host/ErrorBox.h"
#include "host/ExitStatus.h"
#include "host/WndProc.h"
#include "kvt/io/DPrintStream.h"
#include "kvt/lang/CurrentTime.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/util/DHashtable.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/ModulePath.h"
#include "platform/PlatformType.h"

using kvt::lang::DExceptionBase;
using kvt::lang::DStringPtr;
namespace ExceptionCode = kvt::lang::ExceptionCode;

CGameEngine* CGameEngine::instance = nullptr;
kvt::io::DPrintStreamPtr CGameEngine::systemOut;
kvt::io::DPrintStreamPtr CGameEngine::systemErr;

namespace {

constexpr const char* kLockFileName = "/mundoro.lock";
constexpr const char* kChannelName = "/mundoro.sock";

// The desktop's answers to the handheld's probes: the screen is never turned and there is
// no maker's text.
constexpr int32_t kScreenOrientation = 0;
constexpr const char* kOemInfo = "";

}  // namespace

// setup_ is initialised before the body because the member showErrorBox reads setup_.backend. The
// replaced host is kept so that the destructor can put it back.
CGameEngine::CGameEngine(const EngineSetup& setup) : setup_(setup) {
    if (instance != nullptr) {
        showErrorBox("GameEngine already exists!");
        // _Exit runs no destructors and no exit handlers, so the engine that already exists is not
        // torn down here.
        std::_Exit(kExitErrorBox);
    }
    instance = this;
    replacedHost_ = EngineHost::install(this);
    std::srand(static_cast<unsigned>(kvt::lang::currentTimeMillis()));
}

CGameEngine::~CGameEngine() {
    // Only when Run was left without its teardown: the screen and the window must not
    // outlive the engine that owns them.
    if (frogDisplay != nullptr || window != nullptr) {
        delete frogDisplay;
        frogDisplay = nullptr;
        delete window;
        window = nullptr;
    }
    // The flags are set only where the matching setup_ pointer was found non-null, so they stand
    // in for a null check here.
    if (soundStarted_) setup_.sound->closeSound();
    if (messagingStarted_) setup_.messaging->shutdownMessaging();
    instance = nullptr;
    EngineHost::install(replacedHost_);
}

void CGameEngine::setInstance() { instance = this; }

bool CGameEngine::hasMIDlet() const {
    return setup_.application != nullptr && setup_.application->hasMIDlet();
}

HostCanvas* CGameEngine::currentCanvas() {
    return setup_.application != nullptr ? setup_.application->currentCanvas() : nullptr;
}

// The leading :: is needed: inside the class the member's name hides the free function of the same
// name.
void CGameEngine::showErrorBox(const std::string& text) { ::showErrorBox(setup_.backend, text); }

// Without a data folder there is neither lock nor channel, and the program still goes on to make
// its window.
bool CGameEngine::InitInstance(int32_t width, int32_t height) {
    std::string folder;
    if (platform::ensureUserDataFolder(&folder)) {
        platform::InstanceLock::Result taken =
            platform::InstanceLock::acquire(folder + kLockFileName, &lock_);
        // Another instance runs: it is asked to bring its window to the front, and this one
        // quits without a word. A lock that cannot be had at all (said on stderr) does not
        // keep the program from running.
        if (taken == platform::InstanceLock::Result::held) {
            platform::InstanceChannel::sendRaise(folder + kChannelName);
            runEnd_ = RunEnd::otherInstance;
            return false;
        }
        // Only the holder of the lock listens, so two running instances never compete for the one
        // channel name.
        if (taken == platform::InstanceLock::Result::acquired) {
            channel_ = platform::InstanceChannel::listen(folder + kChannelName);
        }
    }
    platform::WindowParams params;
    params.backend = setup_.backend;
    params.title = "Mundoro";
    params.width = width;
    params.height = height;
    params.script = setup_.script;
    window = platform::Window::create(params);
    if (window == nullptr) runEnd_ = RunEnd::noWindow;
    return window != nullptr;
}

void CGameEngine::Run(int32_t width, int32_t height) {
    runEnd_ = RunEnd::normal;
    if (!InitInstance(width, height)) {
        Shutdown();
        return;
    }
    // The clock is read before StartApp, so the time the start takes counts towards the splash.
    splashTick = kvt::lang::currentTimeMillis();
    splash = true;

    platform::FrogDisplayParams params;
    params.width = width;
    params.height = height;
    params.orientation = kScreenOrientation;
    params.swapEffect = 1;
    params.backend = setup_.backend == platform::WindowBackend::headless
                         ? platform::FrogDisplayBackend::headless
                         : platform::FrogDisplayBackend::sdl;
    frogDisplay = platform::FrogDisplay::create(window->nativeHandle(), params);
    if (frogDisplay == nullptr) {
        runEnd_ = RunEnd::noWindow;
        Shutdown();
        return;
    }
    const platform::FrogSurface* screen = frogDisplay->getBackBuffer();
    // The size comes from the back buffer, not from the requested width and height. One side is
    // enough: 320 x 480 is large, 479 x 479 is not.
    largeScreen = screen->getWidth() > kLargeScreenSide || screen->getHeight() > kLargeScreenSide;
    smartphone = platform::platformType() == "SmartPhone";
    kovs100 = std::string(kOemInfo).find("KOVS100") != std::string::npos;

    if (!StartApp(window)) {
        // StartApp has already set startBox when it showed a box; only a silent failure still
        // reads normal here and becomes startFailed.
        if (runEnd_ == RunEnd::normal) runEnd_ = RunEnd::startFailed;
        Shutdown();
        return;
    }

    while (running != 0) {
        platform::WindowMessage message;
        // Peeking keeps an active loop ticking when no message is there. An event-based loop
        // without a requested tick waits instead, but still ticks after the wait if the window is
        // active.
        if (!inactive && (!eventBasedLoop || tickRequested)) {
            if (window->peekMessage(&message)) handleMessage(message);
        } else if (window->waitMessage(&message, kInactiveWaitMillis)) {
            handleMessage(message);
        }
        // The order of the tests matters: the gate is asked before pollRaise, so a closed gate
        // spares the system call.
        if (channel_ != nullptr && channelGate_.mayPoll(platform::coarseClockMillis()) &&
            channel_->pollRaise()) {
            window->raise();
        }
        // With kPassesPerSleep at 100, passes 1 to 99 only count; pass 100 sleeps and starts the
        // count again at 0.
        if (++passCounter == kPassesPerSleep) {
            platform::sleepMillis(1);
            passCounter = 0;
        }
        if (!inactive) {
            // Cleared before Tick, not after, so that a request made during the tick survives into
            // the next pass.
            tickRequested = false;
            if (!Tick()) break;
        }
    }
    Shutdown();
}

void CGameEngine::handleMessage(const platform::WindowMessage& message) {
    // NOTE: the platform never makes WM_QUIT; one from a script ends the loop, active or not.
    if (message.id == platform::WM_QUIT) {
        running = 0;
        return;
    }
    WndProc(message.id, message.wParam, message.lParam);
}

// Null pointers and the endDone_ flag mark what is already gone, which makes a second call
// harmless. An exception from EndApp is held until the screen, window, channel and lock are
// released, then thrown on.
void CGameEngine::Shutdown() {
    std::exception_ptr failure;
    if (startEntered_ && !endDone_) {
        try {
            EndApp();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The screen was created on the window's native handle, so it has to go before the window.
    if (frogDisplay != nullptr) {
        frogDisplay->destroy();
        delete frogDisplay;
        frogDisplay = nullptr;
    }
    if (window != nullptr) {
        window->destroy();
        delete window;
        window = nullptr;
    }
    // The channel goes before the lock, so a later start cannot take the lock while this instance
    // still holds its channel.
    channel_.reset();
    lock_.reset();
    if (failure) std::rethrow_exception(failure);
}

// Logging is switched on by a uselog.txt beside the program. Otherwise both print streams are
// still made, over null outputs, so systemOut and systemErr are themselves not null after this.
// The error_code form of exists answers false on a failure instead of throwing.
void CGameEngine::openLogStreams() {
    kvt::io::DOutputStreamPtr out;
    kvt::io::DOutputStreamPtr err;
    if (setup_.openLogFile) {
        std::error_code ignored;
        if (std::filesystem::exists(platform::moduleDirectory() + "/uselog.txt", ignored)) {
            out = setup_.openLogFile(u"/doutput.txt");
            err = setup_.openLogFile(u"/derror.txt");
        }
    }
    systemOut = kvt::lang::dnew<kvt::io::DPrintStream>(out);
    systemErr = kvt::lang::dnew<kvt::io::DPrintStream>(err);
}

bool CGameEngine::StartApp(platform::Window* appWindow) {
    startEntered_ = true;
    try {
        if (setup_.sound != nullptr) {
            // Set before the call, so that the destructor closes the sound even when initSound
            // throws; messagingStarted_ follows the same rule.
            soundStarted_ = true;
            setup_.sound->initSound();
        }
        if (setup_.messaging != nullptr) {
            messagingStarted_ = true;
            setup_.messaging->initMessaging();
        }
        openLogStreams();
        Application* application = setup_.application;
        if (application == nullptr) return false;
        application->createMIDlet();
        // The application must exist before it can be asked for a property. Only the property's
        // presence counts, whatever its value, and doubledPixels is settled before the display is
        // made and the application starts.
        if (largeScreen &&
            !application->getAppProperty(kvt::lang::dnew<kvt::lang::DString>(u"screen.scale2x"))
                 .isNull()) {
            doubledPixels = true;
        }
        appWindow->show();
        application->createDisplay(frogDisplay);
        application->startApp();
        return application->isRunning();
    } catch (DExceptionBase& e) {
        // runEnd_ is left at normal here, which Run then turns into startFailed.
        if (e.isA(ExceptionCode::IOException)) return false;
        std::string box =
            formatBoxText("StartApp - unhadled exception 0x%x!\n%s", e.code(),
                          utf8Of(kvt::lang::exceptionName(e.code()), SIZE_MAX).c_str());
        // A fault that names its cause (a resource the game cannot run without) says it.
        const std::string cause = utf8Of(e.message(), kvt::lang::DExceptionBase::kMessageUnits);
        if (!cause.empty()) box += formatBoxText("\r\n%s", cause.c_str());
        showErrorBox(box);
        runEnd_ = RunEnd::startBox;
        return false;
    }
}

void CGameEngine::releaseApplication() {
    // The static cache would otherwise keep its fonts past the application's end.
    kvt::microedition::lcdui::DFont::fontCache = nullptr;
    if (setup_.application != nullptr) {
        setup_.application->releaseMIDletInstance();
        setup_.application->releaseMIDlet();
        setup_.application->releaseDisplay();
    }
}

void CGameEngine::EndApp() {
    // Set first, so that a destroyApp that throws is not called a second time by Shutdown.
    endDone_ = true;
    systemOut = nullptr;
    systemErr = nullptr;
    // The releases run however destroyApp ends, so that nothing of the application
    // outlives the engine.
    struct ReleaseAtEnd {
        CGameEngine& engine;
        ~ReleaseAtEnd() { engine.releaseApplication(); }
    } releaseAtEnd{*this};
    // If this throws, releaseAtEnd still runs the releases while the exception travels on to
    // Shutdown.
    if (hasMIDlet()) setup_.application->destroyApp(true);
}

bool CGameEngine::Tick() {
    if (splash) {
        // With splashTick at 5000, a pass at 5000 keeps the splash and one at 5001 ends it. That
        // pass still returns without ticking, so the application's first tick comes on the next
        // one.
        if (kvt::lang::currentTimeMillis() > splashTick) splash = false;
        return true;
    }
    if (setup_.messaging != nullptr) setup_.messaging->pollMessageListeners();
    if (!hasMIDlet()) return false;
    setup_.application->tick();
    // Asked after the tick, so an application that stops itself during the tick ends the loop in
    // the same pass.
    return setup_.application->isRunning();
}

void CGameEngine::pause() {
    if (setup_.sound != nullptr && setup_.sound->hasSpeaker()) setup_.sound->pauseSpeaker();
    if (hasMIDlet()) setup_.application->pauseApp();
}

void CGameEngine::resume() {
    if (setup_.sound != nullptr && setup_.sound->hasSpeaker()) setup_.sound->resumeSpeaker();
    if (HostCanvas* canvas = currentCanvas()) canvas->showNotify();
}

bool CGameEngine::isInBackground() {
    // The null test comes first and guards the call on window, so the answer is true before the
    // window is made and after Shutdown.
    return window == nullptr || !window->isForeground() || inactive;
}

void CGameEngine::timer() {
    if (hasMIDlet()) setup_.application->onTimer();
}

DStringPtr CGameEngine::getAppProperty(DStringPtr key) {
    // Callers in the runtime get its own exception, not a null answer, when no application is
    // held; null is left to mean that the property is absent.
    if (!hasMIDlet()) kvt::lang::throwException(ExceptionCode::NullPointerException);
    return setup_.application->getAppProperty(std::move(key));
}

std::u16string CGameEngine::commandLine() { return savedCommandLine(); }
