#pragma once
// The one engine of the GUI library: every live widget, the screen stack, the queue of
// fired actions, the global text tokens, the shared text table, default font and sound
// table, and the tracking that turns the canvas's pointer state into press, click and drag
// events for the widgets.
//
// Per frame the game calls update, drains the queue with pollAction, carries out its own
// commands and hands each action to processAction; per painted frame it calls paint.
//
// Ownership. The engine holds every registered widget (so a popped screen stays alive and
// can be pushed again) until GUIWidget::dispose, the screens, the queued actions, the
// tokens, the text table, font and sound table, and the press and drag targets. A change of
// the screen stack drops both targets.
//
// Where it is defined: GUIEngine.cpp (instance, registry, screens, tokens, paint),
// GUIEngine_pointer.cpp (update and the pointer tracking), GUIEngine_actions.cpp
// (processAction). User-interface thread only.

#include <cstdint>

#include "gamelib/ImageFont.ptr.h"
#include "gamelib/SoundManager.ptr.h"
#include "gamelib/StringManager.ptr.h"
#include "guilib/GUIAction.ptr.h"
#include "guilib/GUIEngine.ptr.h"
#include "guilib/GUIFont.ptr.h"
#include "guilib/GUIRect.h"
#include "guilib/GUIWidget.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DGraphics.ptr.h"
#include "kvt/util/DHashtable.ptr.h"
#include "kvt/util/DVector.ptr.h"

namespace gamelib {

// Drag states.
constexpr int32_t GUI_DRAG_IDLE = 0;
// The pointer moves while down; reference point recorded, threshold not yet passed.
constexpr int32_t GUI_DRAG_PRESSED = 1;
// The threshold was passed; this update picks the drag target.
constexpr int32_t GUI_DRAG_STARTED = 2;
constexpr int32_t GUI_DRAG_DRAGGING = 3;
// The pointer stopped dragging: last drag events, then idle.
constexpr int32_t GUI_DRAG_ENDED = 4;

class GUIEngine : public kvt::lang::DObject {
public:
    // Pixels on one axis that turn a press into a drag.
    static constexpr int32_t kDragThreshold = 5;
    // An event that an action sends can fire actions that send events again, for ever
    // when one fires itself; a copy this many sends deep sends nothing.
    static constexpr int32_t kMaxSendDepth = 16;

    ~GUIEngine() override;

    // The engine, made on first call.
    static GUIEnginePtr getInstance();
    // The engine when there is one, without making it; null otherwise.
    static GUIEngine* current() { return instance.ptr(); }
    // Empties the action queue, disposes every registered widget once (in order of
    // registration, from a snapshot) and drops the engine.
    void shutdown();

    // Every GUIWidget constructor registers itself; no widget twice.
    void addWidget(GUIWidgetPtr w);
    void removeWidget(GUIWidgetPtr w);

    // Null: nothing. Else key states cleared, the screen on top, GUI_EVENT_SHOW broadcast,
    // then it takes the focus.
    void pushScreen(GUIWidgetPtr screen);
    // Empty stack: nothing. Else key states cleared, GUI_EVENT_HIDE broadcast to the top
    // screen, which leaves the stack.
    void popScreen();
    // Every screen gets GUI_EVENT_HIDE and leaves, top first; then key states cleared.
    void popAllScreens();
    // The top screen: popped. A widget with a parent: GUI_EVENT_HIDE broadcast, then
    // detached. Anything else (null, a parentless widget below the top): nothing.
    void closeWidget(GUIWidgetPtr w);
    // Null when the stack is empty.
    GUIWidgetPtr getTopScreen() const;

    void postAction(GUIActionPtr a);
    // The oldest queued action, removed; null when none.
    GUIActionPtr pollAction();
    // The built-in effect of the action's type, then its callback and sound. Null: nothing.
    void processAction(GUIActionPtr a);

    // Names are lower-cased. A null value removes the name (nothing without a table).
    void setToken(kvt::lang::DStringPtr name, kvt::lang::DObjectPtr value);
    // Null when absent or when there is no table.
    kvt::lang::DObjectPtr getToken(kvt::lang::DStringPtr name) const;
    void setStringManager(StringManagerPtr sm);
    StringManagerPtr getStringManager() const;
    void setSoundManager(SoundManagerPtr sm);
    SoundManagerPtr getSoundManager() const;
    void setDefaultFont(GUIFontPtr f);
    GUIFontPtr getDefaultFont() const;
    // setDefaultFont of a new image-kind GUIFont over f.
    void setDefaultImageFont(ImageFontPtr f);

    // From GUIWidget::hitTest during the update pass: the press target on the update the
    // pointer went down, the drag target on the update a drag starts. The last call wins.
    void setPointerTarget(GUIWidgetPtr w);
    // One frame of pointer tracking, widget update and key tick. Nothing at all with an
    // empty stack.
    void update();
    // The screens from the first to paint up to the top: topOnly the top screen alone,
    // else from the topmost full-screen one (the bottom one when none is). Then, when a
    // repaint was asked for, one more frame is requested from the host.
    void paint(bool topOnly);

    // The clip of g as a rectangle.
    static GUIRect getClip(const kvt::microedition::lcdui::DGraphicsPtr& g);
    static void setClip(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y,
                        int32_t w, int32_t h);
    // The clip narrowed to the rectangle.
    static void clipRect(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y,
                         int32_t w, int32_t h);
    static void setClip(const kvt::microedition::lcdui::DGraphicsPtr& g, const GUIRect& r);

    // ---- fields (public: the game writes languageIndex, tests read the pointer state) ----

    // Every widget constructed and not yet disposed, in order of construction.
    kvt::util::DVectorPtr widgets;
    // The screen stack, bottom first.
    kvt::util::DVectorPtr screens;
    // The current language; a keyed GUIText reloads when it differs. -1: none yet.
    int32_t languageIndex = -1;
    // The action queue, oldest first.
    kvt::util::DVectorPtr actions;
    // Lower-cased DString name to value; null until the first non-null token.
    kvt::util::DHashtablePtr tokens;
    StringManagerPtr stringManager;
    GUIFontPtr defaultFont;
    SoundManagerPtr soundManager;
    GUIWidgetPtr pressTarget;
    GUIWidgetPtr dragTarget;
    bool pointerWasDown = false;
    bool pointerPressed = false;
    bool pointerReleased = false;
    int32_t dragRefX = 0;
    int32_t dragRefY = 0;
    int32_t dragState = GUI_DRAG_IDLE;
    int32_t dragThreshold = kDragThreshold;
    // Set by running animations and smooth scrolling; read and cleared by paint.
    bool repaintNeeded = false;
    // The send depth of the action whose event is being handled right now; copies fired
    // meanwhile are one deeper.
    int32_t sendDepth = 0;

    // The process-wide engine; null until getInstance, again after shutdown.
    static GUIEnginePtr instance;

private:
    GUIEngine();
    // The stack changed: the key states are cleared and the press and drag are dropped.
    void stackChanged();
    // Drops the press and drag targets, taking their pressed and dragged states away.
    void dropPointerTargets();
    // Step 7 of update: the events to the press or drag target.
    void sendPointerEvents();
    // Built-in effects that need more than a line (GUIEngine_actions.cpp).
    // receiver handles event for action a, unless a is kMaxSendDepth sends deep.
    void sendFromAction(GUIAction& a, GUIWidgetPtr receiver, int32_t event, bool broadcast,
                        const void* data, int32_t length);
    void sendEventAction(GUIAction& a, GUIWidgetPtr receiver, bool broadcast);
    // Whether an action from source may act on the stack: it has no source, or the source's
    // screen is still on the stack (an action queued before its screen left acts on nothing).
    bool sourceOnStack(const GUIWidgetPtr& source) const;
    void syncThumb(GUIAction& a);
    void pageAtPointer(GUIAction& a);
    void dragThumb(GUIAction& a);
};

}  // namespace gamelib
