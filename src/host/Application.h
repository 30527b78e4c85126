#pragma once
// The layers above the host as CGameEngine drives them: the application factory, the
// application (the device profile's MIDlet) and its display with the current displayable.
// The game library implements it over its MIDlet and DDisplay; tests record the calls.
//
// Every call comes from the user-interface thread. Any call may throw the runtime's
// exceptions; the host reports those that reach it (see CGameEngine::StartApp and
// runGameEngine).

#include "host/HostCanvas.h"
#include "kvt/lang/DString.h"

namespace platform {
class FrogDisplay;
}  // namespace platform

class Application {
public:
    virtual ~Application() = default;

    // Makes the application (the factory, createMIDlet); it becomes the process's MIDlet
    // instance and the engine's application.
    virtual void createMIDlet() = 0;
    // Whether the engine holds an application: from createMIDlet until releaseMIDlet.
    virtual bool hasMIDlet() = 0;

    // The application's own operations; the host calls them only while hasMIDlet.
    // getAppProperty: the answer, or null when the application has none.
    virtual kvt::lang::DStringPtr getAppProperty(kvt::lang::DStringPtr key) = 0;
    virtual void startApp() = 0;
    virtual void pauseApp() = 0;
    virtual void destroyApp(bool unconditional) = 0;
    virtual void tick() = 0;
    virtual void onTimer() = 0;
    // The application's running field is not 0 (until it calls notifyDestroyed).
    virtual bool isRunning() = 0;

    // Makes the application's display over the screen. The screen stays the host's and
    // lives until after releaseDisplay.
    virtual void createDisplay(platform::FrogDisplay* screen) = 0;
    // The display's current displayable; null when there is no display or nothing is
    // current. Not owned.
    virtual HostCanvas* currentCanvas() = 0;

    // The end, in the order the host calls them: the process's MIDlet instance, the
    // engine's application, the engine's display. Each may come when there is nothing left
    // to release.
    virtual void releaseMIDletInstance() = 0;
    virtual void releaseMIDlet() = 0;
    virtual void releaseDisplay() = 0;
};
