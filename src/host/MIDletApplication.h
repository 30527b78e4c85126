#pragma once
// The host's application over the device profile's MIDlet and display: the factory makes
// the game library's application (gamelib::createMIDlet), the display is a DDisplay over
// the host's screen, and the current canvas receives the host's input through its slots.
// User-interface thread only.

#include "host/Application.h"
#include "host/HostCanvas.h"
#include "kvt/lcdui/DDisplay.h"
#include "kvt/midlet/DMIDlet.h"

namespace kvt::microedition::lcdui {
class DCanvas;
}

class MIDletApplication final : public Application {
public:
    void createMIDlet() override;
    bool hasMIDlet() override { return !midlet_.isNull(); }
    kvt::lang::DStringPtr getAppProperty(kvt::lang::DStringPtr key) override;
    void startApp() override;
    void pauseApp() override;
    void destroyApp(bool unconditional) override;
    void tick() override;
    void onTimer() override;
    bool isRunning() override;
    void createDisplay(platform::FrogDisplay* screen) override;
    // The display's current displayable when it is a canvas.
    HostCanvas* currentCanvas() override;
    void releaseMIDletInstance() override;
    void releaseMIDlet() override;
    void releaseDisplay() override;

private:
    // Hands the host's calls to the canvas current when currentCanvas was asked.
    class CanvasSlots final : public HostCanvas {
    public:
        void keyPressed(int32_t keyCode) override;
        void keyRepeated(int32_t keyCode) override;
        void keyReleased(int32_t keyCode) override;
        void pointerPressed(int32_t x, int32_t y) override;
        void pointerReleased(int32_t x, int32_t y) override;
        void pointerDragged(int32_t x, int32_t y) override;
        void showNotify() override;

        kvt::microedition::lcdui::DCanvas* canvas = nullptr;  // held by the display
    };

    kvt::microedition::midlet::DMIDletPtr midlet_;
    kvt::microedition::lcdui::DDisplayPtr display_;
    CanvasSlots slots_;
};
