// The calls GUIText makes on the GUI engine and on animations.

#include <utility>

#include "gamelib/StringManager.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIFont.h"
#include "guilib/GUIPoint.h"
#include "guilib/GUIText_local.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DGraphics.h"

namespace gamelib::textlocal {

// A text asks the engine that exists; it never makes one.
int32_t engineLanguageIndex() {
    GUIEngine* engine = GUIEngine::current();
    // A new text also starts at -1, so without an engine validate sees no change of language and
    // reloads nothing.
    return engine == nullptr ? -1 : engine->languageIndex;
}

StringManagerPtr engineStringManager() {
    GUIEngine* engine = GUIEngine::current();
    // On null, reloadText leaves the text and its remembered index as they are.
    return engine == nullptr ? StringManagerPtr() : engine->getStringManager();
}

GUIFontPtr engineDefaultFont() {
    GUIEngine* engine = GUIEngine::current();
    // baseFont turns here when a text has no font of its own, so null means there is no font to
    // lay out with.
    return engine == nullptr ? GUIFontPtr() : engine->getDefaultFont();
}

kvt::lang::DObjectPtr engineToken(kvt::lang::DStringPtr name) {
    GUIEngine* engine = GUIEngine::current();
    return engine == nullptr ? kvt::lang::DObjectPtr() : engine->getToken(std::move(name));
}

bool isAnimation(kvt::lang::DObject* value) {
    // Null content answers false, because dynamic_cast of a null pointer gives null.
    return dynamic_cast<GUIAnimation*>(value) != nullptr;
}

void animationMaxSize(kvt::lang::DObject* animation, int32_t& w, int32_t& h) {
    GUIPoint size = static_cast<GUIAnimation*>(animation)->getMaxSize();
    w = size.x;
    h = size.y;
}

void paintAnimation(kvt::lang::DObject* animation, const kvt::microedition::lcdui::DGraphicsPtr& g,
                    int32_t x, int32_t y) {
    // The cast is unchecked: the object must be a GUIAnimation.
    static_cast<GUIAnimation*>(animation)->paintAndAdvance(g, x, y, false, 0, false);
}

}  // namespace gamelib::textlocal
