#pragma once
// The menu screens over the committed data on a headless screen: the GUI engine with the
// UI texts and the menu font, a view with the languages of lang.dat and its menu images
// loaded, and a small stand-in for the controller's frame that runs the engine, records the
// game's commands and hands every action back to the engine. Keys and taps go through the
// canvas's flags and pointer state, as the real input does. Everything is released at the
// end of the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kvt/lang/DString.h"
// after DString.h: the canvas header needs the whole string class
#include "gamelib/GameLib.h"
#include "gamelib/ImageFontArray.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/StringManager.h"
#include "guilib/GUIAction.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIText.h"
#include "guilib/GUIWidget.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lcdui/LcduiTestUtil.h"
#include "kvt/util/DVector.h"
#include "support/ManualClock.h"
#include "voyalis/CommittedGameData.h"
#include "voyalis/GameView.h"

namespace voyalis::test {

using gamelib::GUIActionPtr;
using gamelib::GUIEngine;
using gamelib::GUIEnginePtr;
using gamelib::GUIRect;
using gamelib::GUIWidget;
using gamelib::GUIWidgetPtr;
using gamelib::ScreenCanvas;

// The two screen sizes the data ships.
struct ScreenSize {
    int32_t width;
    int32_t height;
};
inline const ScreenSize kScreenSizes[] = {{240, 320}, {480, 640}};

class MenuFixture : public lcduitest::SharedFontsReleased {
protected:
    static constexpr uint64_t kStart = 1000000;
    // More than the key repeat interval: every key press is a fresh key event.
    static constexpr uint64_t kKeyStepMillis = 250;
    static constexpr uint64_t kFrameMillis = 42;

    // The data, screen, engine and view of that size; the first languages of lang.dat.
    // With vendorHidden, an application whose archive holds "/greedy_vendors".
    void start(int32_t width, int32_t height, int32_t languages = 5, bool vendorHidden = false) {
        if (vendorHidden) {
            // An application whose archive holds "/greedy_vendors". While it is the running
            // one the lookup is its archive's, so it runs only while a menu is built
            // (showMainMenu); the data below serves everything else.
            app = kvt::lang::dnew<gamelib::GameLib>();
            app->vendorLinksHidden = true;
            gamelib::GameLib::instance = nullptr;
        }
        data = std::make_unique<CommittedGameData>(width, height);
        screen = std::make_unique<lcduitest::Canvas>(width, height);
        ScreenCanvas::screenGraphics = screen->graphics;
        ScreenCanvas::clearKeyStates();
        ScreenCanvas::pointerDown = ScreenCanvas::pointerDragging = false;
        engine = GUIEngine::getInstance();
        engine->setStringManager(gamelib::GameLib::texts);
        engine->setDefaultImageFont(ScreenCanvas::fonts->get(ScreenCanvas::FONT_MENU));
        engine->languageIndex = 0;
        view = kvt::lang::dnew<GameView>();
        gamelib::StringManagerPtr list = data->table(u"lang.dat");
        view->setLanguages(split(list->get(u"LANG"), languages),
                           split(list->get(u"ID"), languages));
        view->loadMenuImages();
    }

    void TearDown() override {
        if (GUIEngine::instance != nullptr) GUIEngine::instance->shutdown();
        engine = nullptr;
        view = nullptr;
        ScreenCanvas::clearKeyStates();
        ScreenCanvas::pointerDown = ScreenCanvas::pointerDragging = false;
        ScreenCanvas::screenGraphics = nullptr;
        screen.reset();
        data.reset();
        if (app != nullptr) {
            app = nullptr;
            gamelib::GameLib::releaseGlobals();
            kvt::microedition::midlet::DMIDlet::instance = nullptr;
        }
        types.clear();
        commands.clear();
        onCommand = nullptr;
        SharedFontsReleased::TearDown();
    }

    // The first count fields of a ";"-separated list.
    static kvt::lang::DStringArrayPtr split(kvt::lang::DStringPtr text, int32_t count) {
        std::vector<std::u16string> parts{std::u16string()};
        for (char16_t c : text->units()) {
            if (c == u';') {
                parts.emplace_back();
            } else {
                parts.back() += c;
            }
        }
        if (static_cast<int32_t>(parts.size()) < count) count = static_cast<int32_t>(parts.size());
        auto array = kvt::lang::dnew<kvt::lang::DStringArray>(count);
        for (int32_t i = 0; i < count; ++i) {
            array->set(i, kvt::lang::dnew<kvt::lang::DString>(std::u16string_view(parts[i])));
        }
        return array;
    }

    // The UI texts of language i of lang.dat, as the language command loads them.
    void useLanguage(int32_t i) {
        kvt::lang::DStringPtr code = view->languageCodes->get(i);
        gamelib::GameLib::texts->load(
            kvt::lang::DStringPtr(u"res_").plus(code).plusLiteral(u".dat"), true, true);
        engine->languageIndex = i;
    }

    // The main menu shown, built while the test's application (if any) runs.
    void showMainMenu(bool canContinue) {
        gamelib::GameLib::instance = app;
        view->showMainMenu(canContinue);
        gamelib::GameLib::instance = nullptr;
    }

    // ---- the controller's frame ----

    // Every queued action: the game's own commands are written down (and given to onCommand),
    // then each goes to the engine. Bounded: a queue that refills itself ends the pass.
    void dispatch() {
        for (int i = 0; i < 512; ++i) {
            GUIActionPtr a = engine->pollAction();
            if (a == nullptr) return;
            types.push_back(a->type);
            if (a->type >= ACTION_LANGUAGE_BASE) {
                commands.push_back(a->type);
                carryOut(a);
            }
            engine->processAction(a);
        }
        ADD_FAILURE() << "the action queue did not run dry";
    }
    // The controller's part of the commands the walks need.
    void carryOut(const GUIActionPtr& a) {
        if (onCommand) onCommand(a);
        if (a->type == ACTION_GAME) view->showNewGameModeMenu();
        if (a->type == ACTION_MAIN_MENU_SHOWN && a->getSource() != nullptr) {
            view->updateLanguageItem(a->getSource()->findById(GameView::ID_LANGUAGE_ITEM, true));
        }
    }
    void frame(uint64_t millis = kFrameMillis) {
        clock.advance(millis);
        engine->update();
        dispatch();
    }
    // Frames until smooth scrolling and the focus have come to rest.
    void settle(int frames = 40) {
        for (int i = 0; i < frames; ++i) frame();
    }
    // One press of the key whose flag is given, then rest.
    void key(bool& flag) {
        flag = true;
        frame(kKeyStepMillis);
        flag = false;
        settle(4);
    }
    // The pen down at (x, y) for one frame, then up: a tap.
    void tap(int32_t x, int32_t y) {
        ScreenCanvas::pointerDown = true;
        ScreenCanvas::pointerX = ScreenCanvas::pointerPressX = x;
        ScreenCanvas::pointerY = ScreenCanvas::pointerPressY = y;
        frame();
        ScreenCanvas::pointerDown = false;
        frame();
        settle(4);
    }
    // A tap in the middle of the widget as it shows on the screen.
    void tapOn(const GUIWidgetPtr& w) {
        GUIRect r = w->rectToScreen(GUIRect{0, 0, w->getBounds().w, w->getBounds().h});
        tap(r.x + r.w / 2, r.y + r.h / 2);
    }

    GUIWidgetPtr top() const { return engine->getTopScreen(); }
    bool shown(const GUIWidgetPtr& s) const { return engine->screens->contains(s); }
    // The content children of a widget.
    static std::vector<GUIWidgetPtr> contentOf(const GUIWidgetPtr& w) {
        std::vector<GUIWidgetPtr> out;
        kvt::util::DVectorPtr list = w->getChildren(gamelib::GUI_LAYER_CONTENT);
        for (int32_t i = 0; i < list->size(); ++i) {
            out.emplace_back(static_cast<GUIWidget*>(list->elementAt(i)));
        }
        return out;
    }
    // The mark-up a widget's text shows now, after any reload.
    static std::string shownText(const GUIWidgetPtr& w) {
        gamelib::GUITextPtr t = w->getGUIText();
        if (t == nullptr) return "";
        t->validate();
        kvt::lang::DStringPtr m = t->getMarkup();
        return m == nullptr ? "" : m->toUtf8();
    }
    // The number of the commands of that id written down so far.
    int32_t count(int32_t command) const {
        int32_t n = 0;
        for (int32_t c : commands) n += c == command;
        return n;
    }

    testing_support::ManualClock clock{kStart};
    std::unique_ptr<CommittedGameData> data;
    std::unique_ptr<lcduitest::Canvas> screen;
    GUIEnginePtr engine;
    GameViewPtr view;
    // Every processed action's type, and the game commands among them, in order.
    std::vector<int32_t> types;
    std::vector<int32_t> commands;
    std::function<void(const GUIActionPtr&)> onCommand;
    gamelib::GameLibPtr app;
};

}  // namespace voyalis::test
