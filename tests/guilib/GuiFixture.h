#pragma once
// A GUI test's world: a 240 x 320 screen whose graphics draw on a letter-picture surface,
// the pointer and key state cleared, and the engine shut down afterwards so that no widget
// outlives the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "kvt/lang/DString.h"
// after DString.h: the canvas header needs the whole string class
#include "gamelib/ScreenCanvas.h"
#include "guilib/GUIAction.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIWidget.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/LcduiTestUtil.h"

namespace guitest {

using gamelib::GUIActionPtr;
using gamelib::GUIEngine;
using gamelib::GUIEnginePtr;
using gamelib::GUIRect;
using gamelib::GUIWidget;
using gamelib::GUIWidgetPtr;
using gamelib::ScreenCanvas;
using kvt::lang::dnew;

// A widget that writes down every event it handles (with its int32 data), then handles it.
class RecordingWidget : public GUIWidget {
public:
    struct Event {
        int32_t code;
        std::vector<int32_t> data;
    };
    explicit RecordingWidget(int32_t id = -1) : GUIWidget(id) {}

    bool handleEvent(int32_t event, bool broadcast, const void* data, int32_t length) override {
        Event seen{event, {}};
        for (int32_t i = 0; i + 4 <= length; i += 4) {
            int32_t v;
            std::memcpy(&v, static_cast<const uint8_t*>(data) + i, 4);
            seen.data.push_back(v);
        }
        events.push_back(seen);
        return GUIWidget::handleEvent(event, broadcast, data, length);
    }
    // The codes seen, in order, leaving out the flag events when asked.
    std::vector<int32_t> codes(bool withFlagEvents = true) const {
        std::vector<int32_t> out;
        for (const Event& e : events) {
            if (withFlagEvents || e.code < gamelib::GUI_EVENT_FLAG_SET) out.push_back(e.code);
        }
        return out;
    }
    // The last event of that code; null when none.
    const Event* last(int32_t code) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->code == code) return &*it;
        }
        return nullptr;
    }
    int count(int32_t code) const {
        int n = 0;
        for (const Event& e : events) n += e.code == code;
        return n;
    }

    std::vector<Event> events;
};
using RecordingWidgetPtr = kvt::lang::DPtr<RecordingWidget>;

class GuiTest : public testing::Test {
protected:
    static constexpr int32_t kWidth = 240;
    static constexpr int32_t kHeight = 320;

    void SetUp() override {
        ScreenCanvas::screenWidth = kWidth;
        ScreenCanvas::screenHeight = kHeight;
        ScreenCanvas::screenGraphics = canvas.graphics;
        ScreenCanvas::clearKeyStates();
        ScreenCanvas::pointerX = ScreenCanvas::pointerY = 0;
        ScreenCanvas::pointerPressX = ScreenCanvas::pointerPressY = 0;
        engine = GUIEngine::getInstance();
    }

    void TearDown() override {
        if (GUIEngine::instance != nullptr) GUIEngine::instance->shutdown();
        engine = nullptr;
        ScreenCanvas::screenGraphics = nullptr;
        ScreenCanvas::clearKeyStates();
        canvas.graphics = nullptr;
        kvt::microedition::lcdui::DFont::fontCache = nullptr;
    }

    // A widget at (x, y, w, h), added to parent when given.
    static GUIWidgetPtr widget(int32_t x, int32_t y, int32_t w, int32_t h,
                               GUIWidgetPtr parent = nullptr, int32_t id = -1) {
        auto made = dnew<GUIWidget>(id);
        made->setBounds(x, y, w, h);
        if (parent != nullptr) parent->addChild(made);
        return made;
    }
    static RecordingWidgetPtr recorder(int32_t x, int32_t y, int32_t w, int32_t h,
                                       GUIWidgetPtr parent = nullptr) {
        auto made = dnew<RecordingWidget>();
        made->setBounds(x, y, w, h);
        if (parent != nullptr) parent->addChild(made);
        made->events.clear();
        return made;
    }
    // A full-screen screen.
    static GUIWidgetPtr screen(int32_t id = -1) {
        return widget(0, 0, kWidth, kHeight, nullptr, id);
    }

    // The queued actions, drained.
    std::vector<GUIActionPtr> drain() {
        std::vector<GUIActionPtr> queued;
        while (GUIActionPtr a = engine->pollAction()) queued.push_back(a);
        return queued;
    }
    // Every queued action carried out by the engine, repeatedly, as the game's frame does;
    // at most rounds passes over the queue.
    void processQueue(int rounds = 64) {
        for (int i = 0; i < rounds; ++i) {
            GUIActionPtr a = engine->pollAction();
            if (a == nullptr) return;
            engine->processAction(a);
        }
    }

    // The pointer, as the canvas leaves it: down at (x, y), moved to (x, y), up.
    static void press(int32_t x, int32_t y) {
        ScreenCanvas::pointerDown = true;
        ScreenCanvas::pointerX = ScreenCanvas::pointerPressX = x;
        ScreenCanvas::pointerY = ScreenCanvas::pointerPressY = y;
    }
    static void moveTo(int32_t x, int32_t y) {
        ScreenCanvas::pointerPressX = ScreenCanvas::pointerX;
        ScreenCanvas::pointerPressY = ScreenCanvas::pointerY;
        ScreenCanvas::pointerX = x;
        ScreenCanvas::pointerY = y;
        ScreenCanvas::pointerDragging = true;
    }
    static void release() {
        ScreenCanvas::pointerDown = false;
        ScreenCanvas::pointerDragging = false;
    }

    lcduitest::Canvas canvas{kWidth, kHeight};
    GUIEnginePtr engine;
};

}  // namespace guitest
