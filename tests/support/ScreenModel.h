#pragma once
// An application with its display over a headless screen, for the tests of canvases: a
// fake engine that says whether pixels are doubled and whether the window is in the
// background, a recording application, and a fixture that makes and releases them all
// (the font cache too, which every drawing context fills), so that a test leaves nothing
// alive.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kvt/lang/DString.h"
#include "kvt/lang/EngineHost.h"
#include "kvt/lcdui/DDisplay.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/midlet/DMIDlet.h"
#include "kvt/util/DHashtable.h"
#include "platform/FrogDisplay.h"
#include "platform/headless/FrogHeadlessDisplay.h"

namespace screenmodel {

class FakeEngine : public kvt::lang::EngineHost {
public:
    kvt::lang::DStringPtr getAppProperty(kvt::lang::DStringPtr) override { return nullptr; }
    void requestTick() override {}
    bool isEventBasedLoop() override { return false; }
    std::u16string commandLine() override { return {}; }
    bool isDoubledPixels() override { return doubled; }
    bool isInBackground() override { return background; }

    bool doubled = false;
    bool background = false;
};

class TestMIDlet : public kvt::microedition::midlet::DMIDlet {
public:
    void destroyApp(bool) override { calls.push_back("destroyApp"); }
    void pauseApp() override { calls.push_back("pauseApp"); }
    void startApp() override { calls.push_back("startApp"); }
    void tick() override { calls.push_back("tick"); }

    std::vector<std::string> calls;
};

class ScreenModelTest : public testing::Test {
protected:
    ~ScreenModelTest() override { kvt::lang::EngineHost::install(replacedEngine_); }

    // The screen, the application and its display; the engine doubles pixels as told.
    void makeDisplay(int32_t width, int32_t height, bool doubled = false) {
        engine.doubled = doubled;
        platform::FrogDisplayParams params;
        params.width = width;
        params.height = height;
        params.backend = platform::FrogDisplayBackend::headless;
        screen.reset(static_cast<platform::FrogHeadlessDisplay*>(
            platform::FrogDisplay::create(nullptr, params)));
        ASSERT_NE(screen, nullptr);
        application = kvt::lang::dnew<TestMIDlet>();
        display = kvt::lang::dnew<kvt::microedition::lcdui::DDisplay>(screen.get());
    }

    void TearDown() override {
        if (display) display->setCurrent(nullptr);
        display = nullptr;
        if (application) application->display = nullptr;
        application = nullptr;
        kvt::microedition::midlet::DMIDlet::instance = nullptr;
        kvt::microedition::lcdui::DFont::fontCache = nullptr;
        if (screen) screen->destroy();
    }

    FakeEngine engine;
    std::unique_ptr<platform::FrogHeadlessDisplay> screen;
    kvt::lang::DPtr<TestMIDlet> application;
    kvt::microedition::lcdui::DDisplayPtr display;

private:
    kvt::lang::EngineHost* replacedEngine_ = kvt::lang::EngineHost::install(&engine);
};

}  // namespace screenmodel
