// The host's application over the game library's MIDlet and a display on a headless
// screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gamelib/GameLib.h"
#include "gamelib/ScreenCanvas.h"
#include "host/MIDletApplication.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/util/DHashtable.h"
#include "platform/FrogDisplay.h"
#include "platform/headless/FrogHeadlessDisplay.h"
#include "support/ManualClock.h"

using namespace platform;

using gamelib::GameLib;
using gamelib::ScreenCanvas;

namespace {

// Connects the application to a real headless display and the real game library. The members are
// destroyed in reverse order, so the application goes before the screen and the clock goes last.
class MIDletApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        // Sleeping moves the manual clock forward, so waits during the start cost no real time.
        clock.setAdvanceOnSleep(true);
        FrogDisplayParams params;
        params.backend = FrogDisplayBackend::headless;
        // The downcast holds because the parameters ask for the headless backend.
        screen.reset(static_cast<FrogHeadlessDisplay*>(FrogDisplay::create(nullptr, params)));
        ASSERT_NE(screen, nullptr);
        // The archive name is static and shared by the whole process, so it is saved here and put
        // back in TearDown. The substitute names no existing file, which makes the start end
        // early.
        savedArchive_ = GameLib::archiveName;
        GameLib::archiveName = u"no-such-archive.dat";
    }

    void TearDown() override {
        GameLib::archiveName = savedArchive_;
        // The font cache is static too. It is emptied so that no font from this test is found by a
        // later one.
        kvt::microedition::lcdui::DFont::fontCache = nullptr;
        screen->destroy();
    }

    testing_support::ManualClock clock{5000};
    std::unique_ptr<FrogHeadlessDisplay> screen;
    MIDletApplication application;

private:
    std::u16string savedArchive_;
};

// Follows one application through its life. A canvas becomes current only after three steps in
// order: createMIDlet, createDisplay, startApp. It stays current even though the failed start has
// already ended the run.
TEST_F(MIDletApplicationTest, RunsTheGameLibraryAndHandsInputToItsCanvas) {
    EXPECT_FALSE(application.hasMIDlet());
    EXPECT_EQ(application.currentCanvas(), nullptr) << "no display yet";

    application.createMIDlet();
    ASSERT_TRUE(application.hasMIDlet());
    EXPECT_TRUE(application.isRunning());
    kvt::lang::DStringPtr name = application.getAppProperty(u"app.name");
    ASSERT_FALSE(name.isNull());
    EXPECT_EQ(name->toUtf8(), "Mundoro") << "the game library's application";

    application.createDisplay(screen.get());
    EXPECT_EQ(application.currentCanvas(), nullptr) << "nothing current before the start";
    application.startApp();
    EXPECT_FALSE(application.isRunning()) << "no archive: the start ends the run";
    HostCanvas* canvas = application.currentCanvas();
    ASSERT_NE(canvas, nullptr) << "the screen canvas is current";

    // Cleared first, so that a true value afterwards can only come from this key press.
    ScreenCanvas::anyKeyPressed = false;
    canvas->keyPressed(53);
    EXPECT_TRUE(ScreenCanvas::anyKeyPressed) << "the key reached the screen canvas";
    // The key state is static, so the press is wiped before it can leak into another test.
    ScreenCanvas::clearKeyQueue();
    ScreenCanvas::clearKeyStates();

    // The host's end, in its order.
    application.destroyApp(true);
    application.releaseMIDletInstance();
    application.releaseMIDlet();
    EXPECT_FALSE(application.hasMIDlet());
    // The display is released last, and from then on there is no current canvas again.
    application.releaseDisplay();
    EXPECT_EQ(application.currentCanvas(), nullptr);
}

}  // namespace
