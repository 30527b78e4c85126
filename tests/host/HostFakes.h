#pragma once
// Recording stand-ins for what the host drives: the application with its canvas, the sound
// output and the message service. Each call is written to one shared log, in order, as
// "name" or "name argument..."; hooks let a test act at a call (move the clock, throw).

#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "host/Application.h"
#include "host/MessageService.h"
#include "host/SoundOutput.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "platform/FrogDisplay.h"

namespace hosttest {

struct CallLog {
    std::vector<std::string> calls;
    // Called with each call's name after it is logged.
    std::function<void(const std::string&)> onCall;

    void add(const std::string& call) {
        calls.push_back(call);
        if (onCall) onCall(call);
    }
    // The calls whose text starts with one of the prefixes, in order.
    std::vector<std::string> only(const std::vector<std::string>& prefixes) const {
        std::vector<std::string> kept;
        for (const std::string& call : calls) {
            for (const std::string& prefix : prefixes) {
                if (call.rfind(prefix, 0) == 0) {
                    kept.push_back(call);
                    break;
                }
            }
        }
        return kept;
    }
};

class RecordingCanvas : public HostCanvas {
public:
    explicit RecordingCanvas(CallLog& log) : log_(log) {}

    void keyPressed(int32_t keyCode) override { log_.add("keyPressed " + std::to_string(keyCode)); }
    void keyRepeated(int32_t keyCode) override {
        log_.add("keyRepeated " + std::to_string(keyCode));
    }
    void keyReleased(int32_t keyCode) override {
        log_.add("keyReleased " + std::to_string(keyCode));
    }
    void pointerPressed(int32_t x, int32_t y) override { log_.add("pointerPressed " + at(x, y)); }
    void pointerReleased(int32_t x, int32_t y) override { log_.add("pointerReleased " + at(x, y)); }
    void pointerDragged(int32_t x, int32_t y) override { log_.add("pointerDragged " + at(x, y)); }
    void showNotify() override { log_.add("showNotify"); }

private:
    static std::string at(int32_t x, int32_t y) {
        return std::to_string(x) + " " + std::to_string(y);
    }

    CallLog& log_;
};

class RecordingApplication : public Application {
public:
    explicit RecordingApplication(CallLog& log) : log_(log), canvas_(log) {}

    // Behaviour, set by the test before the run.
    std::optional<uint32_t> throwOnStart;    // startApp throws this runtime code
    std::optional<uint32_t> throwOnTick;     // every tick throws this runtime code
    bool throwForeignOnTick = false;         // every tick throws something not of the runtime
    std::optional<uint32_t> throwOnDestroy;  // destroyApp throws this runtime code
    bool runningAfterStart = true;           // false: startApp calls notifyDestroyed
    int32_t ticksUntilStop = -1;             // the tick that calls notifyDestroyed; -1 never
    bool answersScale2x = false;             // "screen.scale2x" gives "true"
    bool canvasCurrent = true;               // the display has a current canvas
    bool logTicks = true;
    std::function<void()> onStartApp;
    std::function<void()> onTick;

    // What happened.
    platform::FrogDisplay* screen = nullptr;
    int32_t ticks = 0;

    void createMIDlet() override {
        log_.add("createMIDlet");
        midlet_ = true;
        running_ = true;
    }
    bool hasMIDlet() override { return midlet_; }
    kvt::lang::DStringPtr getAppProperty(kvt::lang::DStringPtr key) override {
        log_.add("getAppProperty " + key->toUtf8());
        if (answersScale2x && key->equalsLiteral(u"screen.scale2x")) {
            return kvt::lang::dnew<kvt::lang::DString>(u"true");
        }
        return nullptr;
    }
    void startApp() override {
        log_.add("startApp");
        if (onStartApp) onStartApp();
        if (throwOnStart) kvt::lang::throwException(*throwOnStart);
        if (!runningAfterStart) running_ = false;
    }
    void pauseApp() override { log_.add("pauseApp"); }
    void destroyApp(bool unconditional) override {
        log_.add(unconditional ? "destroyApp true" : "destroyApp false");
        if (throwOnDestroy) kvt::lang::throwException(*throwOnDestroy);
    }
    void tick() override {
        ++ticks;
        if (logTicks) log_.add("tick");
        if (onTick) onTick();
        if (throwOnTick) kvt::lang::throwException(*throwOnTick);
        if (throwForeignOnTick) throw std::bad_alloc();
        if (ticks == ticksUntilStop) running_ = false;
    }
    void onTimer() override { log_.add("onTimer"); }
    bool isRunning() override { return running_; }
    void createDisplay(platform::FrogDisplay* display) override {
        log_.add("createDisplay");
        screen = display;
        display_ = true;
    }
    HostCanvas* currentCanvas() override { return canvasCurrent && display_ ? &canvas_ : nullptr; }
    void releaseMIDletInstance() override { log_.add("releaseMIDletInstance"); }
    void releaseMIDlet() override {
        log_.add("releaseMIDlet");
        midlet_ = false;
    }
    void releaseDisplay() override {
        log_.add("releaseDisplay");
        display_ = false;
    }

    // For tests that drive input without a run.
    void makeReady() {
        midlet_ = true;
        running_ = true;
        display_ = true;
    }

private:
    CallLog& log_;
    RecordingCanvas canvas_;
    bool midlet_ = false;
    bool running_ = false;
    bool display_ = false;
};

class RecordingSound : public SoundOutput {
public:
    explicit RecordingSound(CallLog& log) : log_(log) {}

    bool speakerOpens = true;

    void initSound() override {
        log_.add("initSound");
        speaker_ = speakerOpens;
    }
    bool hasSpeaker() override { return speaker_; }
    void pauseSpeaker() override { log_.add("pauseSpeaker"); }
    void resumeSpeaker() override { log_.add("resumeSpeaker"); }
    void closeSound() override {
        log_.add("closeSound");
        speaker_ = false;
    }

private:
    CallLog& log_;
    bool speaker_ = false;
};

class RecordingMessaging : public MessageService {
public:
    explicit RecordingMessaging(CallLog& log) : log_(log) {}

    bool logPolls = false;

    void initMessaging() override { log_.add("initMessaging"); }
    void pollMessageListeners() override {
        if (logPolls) log_.add("pollMessageListeners");
    }
    void shutdownMessaging() override { log_.add("shutdownMessaging"); }

private:
    CallLog& log_;
};

}  // namespace hosttest
