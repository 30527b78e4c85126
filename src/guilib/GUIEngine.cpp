/*
 * Keeps the GUI's shared state (widget registry, screen stack, action queue, text tokens) and
 * paints the stack. Screens sit in a vector with the top at its end; a push or pop first drops the
 * key states and pointer targets, then sends the show or hide event. Handlers can call back into
 * the engine, so positions are looked up again after an event. Painting runs upward from the
 * lowest screen needed and then turns a pending repaint request into one host tick.
 */
#include "guilib/GUIEngine.h"

#include "kvt/lang/DCast.h"
#include "kvt/lang/DString.h"
// after DString.h: the canvas header needs the whole string class
#include "gamelib/ImageFont.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/SoundManager.h"
#include "gamelib/StringManager.h"
#include "guilib/GUIAction.h"
#include "guilib/GUIFont.h"
#include "guilib/GUIWidget.h"
#include "guilib/GUIWidgetArray.h"
#include "kvt/lang/RuntimeProperties.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/util/DHashtable.h"
#include "kvt/util/DVector.h"

namespace gamelib {

using kvt::lang::dnew;
using kvt::lang::DObjectPtr;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DGraphicsPtr;
using kvt::util::DHashtable;
using kvt::util::DVector;

GUIEnginePtr GUIEngine::instance;

// pointerWasDown starts from the canvas's present state, so a pointer already held when the engine
// is made does not count as newly pressed.
GUIEngine::GUIEngine()
    : widgets(dnew<DVector>()),
      screens(dnew<DVector>()),
      actions(dnew<DVector>()),
      pointerWasDown(ScreenCanvas::pointerDown) {}

GUIEngine::~GUIEngine() = default;

GUIEnginePtr GUIEngine::getInstance() {
    // The constructor is private and so out of dnew's reach, hence the plain new.
    if (instance == nullptr) instance = GUIEnginePtr(new GUIEngine());
    return instance;
}

void GUIEngine::shutdown() {
    // Keeps the engine alive until this method returns, since clearing instance may drop the last
    // other reference.
    GUIEnginePtr self(this);
    actions->removeAllElements();
    pressTarget = nullptr;
    dragTarget = nullptr;
    // dispose ends a widget's registration, so a walk over the live vector would skip entries:
    // once the widget at 0 is gone, the next one moves to 0 while the index goes on to 1.
    auto snapshot = dnew<GUIWidgetArray>(widgets->size());
    widgets->copyInto(snapshot);
    for (int32_t i = 0; i < snapshot->length(); ++i) {
        if (GUIWidgetPtr w = snapshot->get(i)) w->dispose();
    }
    screens->removeAllElements();
    if (instance.ptr() == this) instance = nullptr;
}

void GUIEngine::addWidget(GUIWidgetPtr w) {
    // removeElement takes out one entry only, so a widget registered twice would still be held
    // after its removal.
    if (!widgets->contains(w)) widgets->addElement(w);
}

void GUIEngine::removeWidget(GUIWidgetPtr w) { widgets->removeElement(w); }

void GUIEngine::stackChanged() {
    ScreenCanvas::clearKeyStates();
    dropPointerTargets();
}

void GUIEngine::dropPointerTargets() {
    // The targets are copied and cleared before the flags change, so code that setFlag runs finds
    // no target left, and the local pointers keep both widgets alive meanwhile.
    GUIWidgetPtr press = pressTarget;
    GUIWidgetPtr drag = dragTarget;
    pressTarget = nullptr;
    dragTarget = nullptr;
    if (press != nullptr) press->setFlag(GUI_STATE_PRESSED, false);
    if (drag != nullptr) drag->setFlag(GUI_STATE_PRESSED | GUI_STATE_DRAGGED, false);
}

void GUIEngine::pushScreen(GUIWidgetPtr screen) {
    if (screen == nullptr) return;
    stackChanged();
    // The screen joins the stack before the event, so a show handler that calls getTopScreen gets
    // this screen.
    screens->addElement(screen);
    screen->handleEvent(GUI_EVENT_SHOW, true, nullptr, 0);
    screen->setFocus(true);
}

void GUIEngine::popScreen() {
    GUIWidgetPtr top = getTopScreen();
    if (top == nullptr) return;
    stackChanged();
    top->handleEvent(GUI_EVENT_HIDE, true, nullptr, 0);
    // The hide handler may have changed the stack, so the screen is searched for instead of
    // removing the last entry; a negative index means it has already left.
    int32_t index = screens->indexOf(top);
    if (index >= 0) screens->removeElementAt(index);
}

void GUIEngine::popAllScreens() {
    dropPointerTargets();
    // Bounded: a hide handler that pushes again does not keep this going.
    for (int32_t left = screens->size(); left > 0 && screens->size() > 0; --left) {
        GUIWidgetPtr top = getTopScreen();
        top->handleEvent(GUI_EVENT_HIDE, true, nullptr, 0);
        int32_t index = screens->indexOf(top);
        if (index >= 0) screens->removeElementAt(index);
    }
    ScreenCanvas::clearKeyStates();
}

void GUIEngine::closeWidget(GUIWidgetPtr w) {
    if (w == nullptr) return;
    if (w == getTopScreen()) {
        popScreen();
        return;
    }
    // Fetched before the hide event, so the parent stays held while the handlers run.
    GUIWidgetPtr parent = w->getParent();
    if (parent == nullptr) return;
    w->handleEvent(GUI_EVENT_HIDE, true, nullptr, 0);
    parent->removeChild(w);
}

GUIWidgetPtr GUIEngine::getTopScreen() const {
    if (screens->size() == 0) return nullptr;
    return GUIWidgetPtr(kvt::lang::objectCast<GUIWidget>(screens->elementAt(screens->size() - 1)));
}

void GUIEngine::postAction(GUIActionPtr a) { actions->addElement(a); }

GUIActionPtr GUIEngine::pollAction() {
    if (actions->size() == 0) return nullptr;
    // The counted pointer is taken before the removal, because the queue may hold the only
    // reference and the action would otherwise be freed.
    GUIActionPtr oldest(kvt::lang::objectCast<GUIAction>(actions->elementAt(0)));
    actions->removeElementAt(0);
    return oldest;
}

void GUIEngine::setToken(DStringPtr name, DObjectPtr value) {
    // getToken folds names the same way, so Score and SCORE reach one entry.
    DStringPtr key = name->toLowerCase();
    if (value != nullptr) {
        if (tokens == nullptr) tokens = dnew<DHashtable>(11, 75);
        tokens->put(key, value);
    } else if (tokens != nullptr) {
        tokens->remove(key);
    }
}

DObjectPtr GUIEngine::getToken(DStringPtr name) const {
    if (tokens == nullptr) return nullptr;
    return DObjectPtr(tokens->get(name->toLowerCase()));
}

void GUIEngine::setStringManager(StringManagerPtr sm) { stringManager = sm; }

StringManagerPtr GUIEngine::getStringManager() const { return stringManager; }

void GUIEngine::setSoundManager(SoundManagerPtr sm) { soundManager = sm; }

SoundManagerPtr GUIEngine::getSoundManager() const { return soundManager; }

void GUIEngine::setDefaultFont(GUIFontPtr f) { defaultFont = f; }

GUIFontPtr GUIEngine::getDefaultFont() const { return defaultFont; }

void GUIEngine::setDefaultImageFont(ImageFontPtr f) { setDefaultFont(dnew<GUIFont>(f)); }

void GUIEngine::paint(bool topOnly) {
    int32_t count = screens->size();
    if (count == 0) return;
    GUIRect whole = GUIRect::screen();
    int32_t first = count - 1;
    if (!topOnly) {
        first = 0;
        // Searches from the top down for a screen whose bounds equal the whole display. With
        // full-screen ones at 0 and 1 and a smaller one at 2, it stops at 1, so 1 and 2 are
        // painted and 0 is skipped. If none matches, first stays 0.
        for (int32_t i = count - 1; i >= 0; --i) {
            auto* screen = kvt::lang::objectCast<GUIWidget>(screens->elementAt(i));
            if (screen != nullptr && screen->getBounds() == whole) {
                first = i;
                break;
            }
        }
    }
    DGraphicsPtr g = ScreenCanvas::screenGraphics;
    // The size is read anew on each pass in case painting alters the stack, and the counted
    // pointer holds the screen through its own paint.
    for (int32_t i = first; i < screens->size(); ++i) {
        GUIWidgetPtr screen(kvt::lang::objectCast<GUIWidget>(screens->elementAt(i)));
        if (screen == nullptr) continue;
        screen->paint(g, 0, 0, whole.w, whole.h);
        // Each overlay directly follows its own screen, so it lies above that screen but below the
        // next one.
        screen->paintOverlay(g, 0, 0, whole.w, whole.h);
    }
    // Tested after the screens, because animations set the flag while they are painted. Clearing
    // it makes one request cost one extra frame; an animation still running sets it again then.
    if (repaintNeeded) {
        repaintNeeded = false;
        kvt::lang::requestTick();
    }
}

GUIRect GUIEngine::getClip(const DGraphicsPtr& g) {
    return GUIRect(g->getClipX(), g->getClipY(), g->getClipWidth(), g->getClipHeight());
}

void GUIEngine::setClip(const DGraphicsPtr& g, int32_t x, int32_t y, int32_t w, int32_t h) {
    g->setClip(x, y, w, h);
}

void GUIEngine::setClip(const DGraphicsPtr& g, const GUIRect& r) { g->setClip(r.x, r.y, r.w, r.h); }

// The clip can only shrink here. To widen it again, a caller saves getClip beforehand and hands
// the result to setClip, as GUIAnimation::paintTiled does.
void GUIEngine::clipRect(const DGraphicsPtr& g, int32_t x, int32_t y, int32_t w, int32_t h) {
    g->clipRect(x, y, w, h);
}

}  // namespace gamelib
