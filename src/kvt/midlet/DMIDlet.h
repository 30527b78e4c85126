#pragma once
// The application of the device profile. The host makes the one application, starts it,
// ticks it once a loop pass, pauses it when its window loses the focus and destroys it at
// the end; the host ends its loop once running is 0. User-interface thread only.

#include <cstdint>

#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lcdui/DDisplay.h"
#include "kvt/midlet/DMIDlet.ptr.h"

namespace kvt::microedition::midlet {

class DMIDlet : public kvt::lang::DObject {
public:
    // Becomes DMIDlet::instance.
    DMIDlet();
    // Gives up DMIDlet::instance when it still names this application, then the display.
    ~DMIDlet() override;

    virtual void destroyApp(bool unconditional) = 0;
    virtual void pauseApp() = 0;
    virtual void startApp() = 0;
    // One pass of the host's loop.
    virtual void tick() = 0;
    // The host's timer message; nothing by default.
    virtual void onTimer() {}
    // The application's answer for an application property; null by default.
    virtual kvt::lang::DStringPtr getAppProperty(kvt::lang::DStringPtr key);

    // The host ends its loop after the current pass.
    void notifyDestroyed() { running = 0; }
    // Opens the address in the desktop's browser: one that starts with "http://" or
    // "https://" (the scheme in any case) as it is, any other lower-cased behind "http://".
    // Always true; a null URL opens nothing.
    bool platformRequest(kvt::lang::DStringPtr url);
    // The display; null until the host has made it.
    kvt::microedition::lcdui::DDisplayPtr getDisplay() const { return display; }

    // 1 from construction; 0 ends the host's loop.
    int32_t running = 1;
    // Set by the DDisplay constructor.
    kvt::microedition::lcdui::DDisplayPtr display;

    // The application; the host releases it at its end.
    static DMIDletPtr instance;
};

}  // namespace kvt::microedition::midlet
