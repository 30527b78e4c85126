#pragma once
// An engine on the headless platform: a scripted window, a manual clock, a fresh data
// folder, and recording fakes for the application, the sound output and the messaging.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/CGameEngine.h"
#include "host/EngineSetup.h"
#include "host/HostFakes.h"
#include "platform/headless/MessageScript.h"
#include "support/ManualClock.h"
#include "support/TempDataFolder.h"

namespace hosttest {

class HostFixture : public testing::Test {
protected:
    static constexpr uint64_t kStartMillis = 1000;

    HostFixture() : clock(kStartMillis), application(log), sound(log), messaging(log) {}

    EngineSetup setup() {
        EngineSetup s;
        s.backend = platform::WindowBackend::headless;
        s.script = &script;
        s.application = &application;
        s.sound = &sound;
        s.messaging = &messaging;
        return s;
    }

    // The splash ends on the loop's first pass: the clock moves past splashTick while the
    // application starts.
    void endSplashOnFirstPass() {
        application.onStartApp = [this] { clock.advance(1); };
    }

    void addKeyDown(uint32_t key) { script.add(platform::WM_KEYDOWN, key, 1); }

    testsupport::TempDataFolder data;
    testing_support::ManualClock clock;
    CallLog log;
    RecordingApplication application;
    RecordingSound sound;
    RecordingMessaging messaging;
    platform::MessageScript script;
};

}  // namespace hosttest
