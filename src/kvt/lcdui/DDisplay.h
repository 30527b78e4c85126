#pragma once
// The one display of the application: the screen it presents to and the displayable on it.
// The host makes it over its screen once the application exists; the current canvas's back
// buffer reaches the screen through flush. User-interface thread only.

#include <cstdint>

#include "kvt/lang/DObject.h"
#include "kvt/lcdui/DDisplay.ptr.h"
#include "kvt/lcdui/DDisplayable.h"
#include "kvt/midlet/DMIDlet.ptr.h"

namespace platform {
class FrogDisplay;
}  // namespace platform

namespace kvt::microedition::lcdui {

class DDisplay : public kvt::lang::DObject {
public:
    // A display over screen (not owned; it must outlive the display) that becomes
    // DDisplay::instance and the display of DMIDlet::instance; the screen is presented once.
    // No application, or a null screen: NullPointerException, and nothing changes.
    explicit DDisplay(platform::FrogDisplay* screen);
    // Releases the current displayable and gives up DDisplay::instance.
    ~DDisplay() override;

    // The application's display. Null application: NullPointerException.
    static DDisplayPtr getDisplay(kvt::microedition::midlet::DMIDletPtr application);

    DDisplayablePtr getCurrent() const { return current_; }
    // The old current displayable (a canvas) is told it is hidden and loses its shown flag,
    // then the new one (null: none) becomes current, is told it is shown and gets the flag.
    // Setting the current one again runs both halves on it.
    void setCurrent(DDisplayablePtr displayable);

    // Shows the current canvas's back buffer on the screen: copied as it is, or every pixel
    // as 2 x 2 screen pixels when the host shows pixels doubled. Nothing happens without a
    // display, without a current canvas, or while the host's window is in the background.
    static void flush();

    // The screen's back buffer size in pixels.
    int32_t getWidth() const { return width_; }
    int32_t getHeight() const { return height_; }
    platform::FrogDisplay* getFrogDisplay() const { return frogDisplay_; }

    // The display alive now, or null. Not counted.
    static DDisplay* instance;

private:
    void show();

    DDisplayablePtr current_;
    platform::FrogDisplay* frogDisplay_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

}  // namespace kvt::microedition::lcdui
