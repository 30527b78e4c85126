#pragma once
// What the runtime asks of the program's host engine: the running
// application's properties, the loop's flags and the saved command line.
// The engine installs itself when it is made and removes itself before it
// goes; until then the runtime gives its answers for "no engine". Tests
// install a fake. Called on the user-interface thread only.

#include <string>

#include "kvt/lang/DString.h"

namespace kvt::lang {

class EngineHost {
public:
    virtual ~EngineHost() = default;

    // The running application's answer for an application property, null when
    // it has none. Throws NullPointerException when the engine has no application.
    virtual DStringPtr getAppProperty(DStringPtr key) = 0;
    // Asks the loop for one more frame step when it runs event-based.
    virtual void requestTick() = 0;
    // Whether the loop waits for events (and requested ticks) between steps.
    virtual bool isEventBasedLoop() = 0;
    // The command line as saved at start-up.
    virtual std::u16string commandLine() = 0;
    // Whether every canvas pixel is shown as 2 x 2 screen pixels; fonts then ask for
    // smaller sizes. False unless the engine says otherwise.
    virtual bool isDoubledPixels() { return false; }
    // Whether the program's window is behind others or deactivated; the display then shows
    // nothing. False unless the engine says otherwise.
    virtual bool isInBackground() { return false; }

    // The installed engine, or null. Not owned.
    static EngineHost* current();
    // Installs host (null removes it) and returns the one it replaces.
    static EngineHost* install(EngineHost* host);
};

}  // namespace kvt::lang
