// The screens behind the main menu's settings, help, more-games and about items and the
// first-start language list, in their plainest form: the frame with its soft keys, either
// of which, like fire, closes the screen.

#include "guilib/GUIAction.h"
#include "guilib/GUIModalScreen.h"
#include "guilib/GUIWidget.h"
#include "kvt/lang/DString.h"
#include "voyalis/GameView.h"

namespace voyalis {

using namespace gamelib;

namespace {

// A screen that fire and the right soft key close.
GUIWidgetPtr closesOnAnyKey(GUIWidgetPtr screen) {
    screen->addAction(GUI_EVENT_FIRE, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
    screen->addAction(GUI_EVENT_SOFT_RIGHT, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
    return screen;
}

}  // namespace

GUIWidgetPtr GameView::createOptionsScreen(bool /*canContinue*/) {
    return closesOnAnyKey(createModalScreen(nullptr, u" OK ", nullptr));
}

GUIWidgetPtr GameView::createHelpScreen() {
    return closesOnAnyKey(createModalScreen(u"OK", u"BACK", nullptr));
}

GUIWidgetPtr GameView::createMoreGamesScreen() {
    return closesOnAnyKey(createModalScreen(u"OK", u"BACK", nullptr));
}

GUIWidgetPtr GameView::createAboutScreen() {
    return closesOnAnyKey(createModalScreen(u"OK", u"BACK", nullptr));
}

GUIWidgetPtr GameView::createLanguageScreen() {
    mainMenu = createMainMenu(false);
    GUIWidgetPtr screen = createModalScreen(u"OK", nullptr, nullptr);
    screen->addAction(GUI_EVENT_FIRE, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
    screen->chainAction(GUI_EVENT_FIRE, GUI_ACTION_PUSH_SCREEN, 0, mainMenu, nullptr);
    return screen;
}

}  // namespace voyalis
