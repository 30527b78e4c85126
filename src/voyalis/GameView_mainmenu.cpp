// The main menu with its eleven items and the screens they open, the four mode choosers,
// and the operations by which the controller shows them and keeps them up to date.

#include <utility>
#include <vector>

#include "gamelib/GameLib.h"
#include "gamelib/ResourceLookup.h"
#include "guilib/GUIAction.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIModalScreen.h"
#include "guilib/GUIText.h"
#include "guilib/GUIWidget.h"
#include "guilib/GUIWidgetAnimation.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lcdui/DImage.h"
#include "voyalis/GameView.h"
#include "voyalis/GameView_local.h"

namespace voyalis {

using namespace gamelib;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using view::screenH;
using view::screenW;

namespace {

// The items in list order; "%" marks the language item.
constexpr const char16_t* kItemTexts[] = {
    u"CONTINUE", u"GAME", u"%",          u"SETTINGS", u"HIGHSCORES", u"WORLD_HIGHSCORES",
    u"IQ",       u"HELP", u"MORE_GAMES", u"ABOUT",    u"EXIT"};
// Must equal the number of entries in kItemTexts, which the loop in createMainMenu reads by index.
// A new or moved item also shifts the constants below and the plain indexes used for the bindings
// at the end of that method.
constexpr int32_t kItemCount = 11;
constexpr int32_t kContinueItem = 0;
constexpr int32_t kLanguageItem = 2;
constexpr int32_t kIqItem = 6;
constexpr int32_t kMoreGamesItem = 8;
constexpr int32_t kCentred = GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER;

// Without a GameLib instance the answer is false, and the item for more games stays visible.
bool vendorLinksHidden() {
    return !GameLib::instance.isNull() && GameLib::instance->vendorLinksHidden;
}

// Chained behind what addItemChain has already set for the event, so it must be called after it.
// The target may be null for commands that need none.
void bindCommand(const GUIWidgetPtr& item, int32_t command, kvt::lang::DObjectPtr target) {
    item->chainAction(GUI_EVENT_ACTIVATED_SET, command, 0, std::move(target), nullptr);
}

}  // namespace

// Builds the menu together with the screens its items open and lists them in menuScreens_, so that
// they can be retired as one set when the next menu is built.
GUIWidgetPtr GameView::createMainMenu(bool canContinue) {
    disposeClosedScreens();
    // The previous set may still be open, so it is parked in retired_ rather than disposed here.
    // The clear that follows gives the moved-from vector a definite empty state.
    if (!menuScreens_.empty()) retired_.push_back(std::move(menuScreens_));
    menuScreens_.clear();

    GUIWidgetPtr screen = createModalScreen(u"OK", u"EXIT", nullptr);
    screen->chainAction(GUI_EVENT_SHOW, ACTION_MAIN_MENU_SHOWN, 0, nullptr, nullptr);
    menuScreens_.push_back(screen);
    // Yes ends the application; no only closes the box.
    GUIWidgetPtr exitBox = createYesNoDialog(u"EXIT_GAME", GUI_ACTION_EXIT, -1, nullptr, nullptr);
    // One box serves both the right soft key and the last item of the list.
    menuScreens_.push_back(exitBox);
    screen->chainAction(GUI_EVENT_SOFT_RIGHT, GUI_ACTION_PUSH_SCREEN, 0, exitBox, nullptr);

    auto list = dnew<GUIWidget>(ID_ITEM_LIST);
    list->setSize(screenW(), screenH());
    list->parentAnchor = list->anchor = kCentred;
    // The keys walk the list, not the screen.
    screen->setAction(GUI_EVENT_DOWN, nullptr);
    screen->setAction(GUI_EVENT_UP, nullptr);
    addFocusWalk(list, true);
    list->setFocus(true);
    screen->addChild(list);

    const int32_t wB = menuWidth(MENU_BUTTON);
    const int32_t hB22 = menuHeight(MENU_BUTTON);
    // The height at which the language arrows are centred, about eleven sixteenths down the
    // button. The divisions round down separately: a height of 64 gives 64 - 4 - 16 = 44, and 30
    // gives 30 - 1 - 7 = 22.
    const int32_t yA = hB22 - hB22 / 16 - hB22 / 4;
    std::vector<GUIWidgetPtr> items;
    for (int32_t i = 0; i < kItemCount; ++i) {
        GUIWidgetPtr item = createMenuButton(nullptr);
        item->tabIndex = i;
        if (i != kLanguageItem) {
            item->setTextId(kItemTexts[i]);
        } else {
            item->setText(u"LANG");
            item->id = ID_LANGUAGE_ITEM;
            GUIWidgetPtr left = addMenuPiece(item, GUI_LAYER_DECORATION, MENU_LANGUAGE_LEFT);
            left->autoSize = true;
            left->setPosition(0, yA);
            // Anchored by its right side at x = 0, the left arrow ends where the button begins;
            // the right arrow starts at the button's full width.
            left->anchor = GUI_ALIGN_RIGHT | GUI_ALIGN_VCENTER;
            left->chainAction(GUI_EVENT_CLICK, ACTION_LANGUAGE_PREV, 0, nullptr, nullptr);
            GUIWidgetPtr right = addMenuPiece(item, GUI_LAYER_DECORATION, MENU_LANGUAGE_RIGHT);
            right->autoSize = true;
            right->setPosition(wB, yA);
            right->anchor = GUI_ALIGN_VCENTER;
            right->chainAction(GUI_EVENT_CLICK, ACTION_LANGUAGE_NEXT, 0, nullptr, nullptr);
            // The left and right keys do the same as a click on the arrows.
            item->chainAction(GUI_EVENT_LEFT, ACTION_LANGUAGE_PREV, 0, nullptr, nullptr);
            item->chainAction(GUI_EVENT_RIGHT, ACTION_LANGUAGE_NEXT, 0, nullptr, nullptr);
            // With a single language there is nothing to choose, so the item goes. A missing list
            // leaves it visible.
            if (!languageCodes.isNull() && languageCodes->length() == 1) {
                item->setFlagNow(GUI_STATE_VISIBLE, false);
                item->setFlagNow(GUI_STATE_ENABLED, false);
            }
        }
        item->getGUIText()->align = kCentred;
        addItemChain(item);
        list->addChild(item);
        items.push_back(item);
    }
    // Continue and IQ exclude each other when the menu is built: a game to continue hides IQ, and
    // no such game hides Continue. This has to come before the column is laid out and the first
    // item focused.
    items[canContinue ? kIqItem : kContinueItem]->setFlagNow(GUI_STATE_VISIBLE, false);
    if (vendorLinksHidden()) items[kMoreGamesItem]->setFlagNow(GUI_STATE_VISIBLE, false);

    layoutColumn(list, 0, hB22);
    addScrollArrows(list, screen, true);
    list->focusFirst();
    // Lets setContinueVisible find the item again later.
    items[kContinueItem]->id = ID_CONTINUE_ITEM;

    bindCommand(items[0], ACTION_CONTINUE, nullptr);
    bindCommand(items[1], ACTION_GAME, nullptr);
    bindCommand(items[2], ACTION_LANGUAGE_NEXT, nullptr);
    // Each item's screen is built right before its binding.
    auto opens = [&](int32_t index, GUIWidgetPtr target) {
        // Listing the target here ties its life to this menu; a screen bound without it would not
        // be retired with the rest.
        menuScreens_.push_back(target);
        bindCommand(items[static_cast<size_t>(index)], GUI_ACTION_PUSH_SCREEN, target);
    };
    opens(3, createOptionsScreen(canContinue));
    opens(4, createHiscoreModeMenu());
    opens(5, createWorldHiscoreModeMenu());
    opens(6, createIqModeMenu());
    opens(7, createHelpScreen());
    opens(8, createMoreGamesScreen());
    opens(9, createAboutScreen());
    // The box is already in menuScreens_, so it is bound directly instead of through opens, which
    // would list it twice.
    bindCommand(items[10], GUI_ACTION_PUSH_SCREEN, exitBox);
    return screen;
}

void GameView::showMainMenu(bool canContinue) {
    // The main menu is the root of the menus, and nothing leads back below it: the screens
    // left under it leave, so that the menus it replaces can be disposed.
    GUIEngine::getInstance()->popAllScreens();
    // createMainMenu begins by disposing closed screens, so the old ones must be popped before
    // this call.
    mainMenu = createMainMenu(canContinue);
    GUIEngine::getInstance()->pushScreen(mainMenu);
}

// Asking for the language ends the call early: no main menu is built and mainMenu keeps its value.
// Otherwise the menu is built but not pushed here; the sound question receives it as the target of
// both answers.
void GameView::showStartScreens(bool askLanguage) {
    if (askLanguage) {
        disposeClosedScreens();
        pushOneShot(createLanguageScreen());
        return;
    }
    mainMenu = createMainMenu(false);
    pushOneShot(
        createYesNoDialog(u"ENABLE_SOUND", ACTION_SOUND_ON, ACTION_SOUND_OFF, mainMenu, mainMenu));
}

// Shows or hides the item in the existing menu, without building a new one, and then lays the
// column out again to match.
void GameView::setContinueVisible(bool visible) {
    if (mainMenu.isNull()) return;
    GUIWidgetPtr item = mainMenu->findById(ID_CONTINUE_ITEM, true);
    if (!item.isNull()) item->setFlag(GUI_STATE_VISIBLE, visible);
    GUIWidgetPtr list = mainMenu->findById(ID_ITEM_LIST, false);
    if (list.isNull()) return;
    // The first item's height is the step, whether it shows or not.
    layoutColumn(list, 0, -1);
    // Comes after the layout, since the bounds depend on where the items now stand.
    list->computeContentBounds();
}

void GameView::updateLanguageItem(GUIWidgetPtr item) {
    if (item.isNull() || languageNames.isNull()) return;
    const int32_t i = GUIEngine::getInstance()->languageIndex;
    // No language chosen yet (or one the lists lack): the item keeps its text.
    if (i < 0 || i >= languageNames->length()) return;
    DStringPtr name = languageNames->get(i);
    if (name.isNull()) return;
    kvt::microedition::lcdui::DImagePtr flag;
    if (!languageCodes.isNull() && i < languageCodes->length()) {
        // The picture's name is built from the language code: "de" asks for lang_de.
        flag = ResourceLookup::loadImage(DStringPtr(u"lang_").plus(languageCodes->get(i)));
    }
    // Without a flag picture the item shows the name alone.
    if (flag.isNull()) {
        item->setText(name);
        return;
    }
    item->setText(DStringPtr(u"<VALIGN ALIGN=VCENTER><ANIM SRC=%FLAG%> ").plus(name));
    // The token is set after the text that contains it; the flag stands in front of the name as an
    // animation made from the picture.
    item->getGUIText()->setToken(u"%FLAG%", dnew<GUIAnimation>(flag));
}

// The common body of the four choosers, which differ only in the two commands passed in. The
// buttons hang directly on the screen, so the screen itself is laid out as the column.
GUIWidgetPtr GameView::createModeMenu(int32_t customCommand, int32_t hardcoreCommand) {
    GUIWidgetPtr screen = createModalScreen(u"OK", u"BACK", nullptr);
    screen->chainAction(GUI_EVENT_SOFT_RIGHT, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
    const std::pair<const char16_t*, int32_t> modes[] = {{u"GAME_CUSTOM", customCommand},
                                                         {u"GAME_HARDCORE", hardcoreCommand}};
    std::vector<GUIWidgetPtr> buttons;
    for (int32_t i = 0; i < 2; ++i) {
        GUIWidgetPtr button = createMenuButton(nullptr);
        button->tabIndex = i;
        button->setTextId(modes[i].first);
        button->getGUIText()->align = kCentred;
        addItemChain(button);
        screen->addChild(button);
        buttons.push_back(button);
    }
    layoutColumn(screen, 0, menuHeight(MENU_BUTTON));
    addScrollArrows(screen, nullptr, false);
    screen->focusFirst();
    // The chooser stays open: the commands push or replace screens.
    for (int32_t i = 0; i < 2; ++i)
        bindCommand(buttons[static_cast<size_t>(i)], modes[i].second, nullptr);
    return screen;
}

GUIWidgetPtr GameView::createNewGameModeMenu() {
    return createModeMenu(ACTION_NEW_GAME_NORMAL, ACTION_NEW_GAME_HARDCORE);
}

GUIWidgetPtr GameView::createHiscoreModeMenu() {
    return createModeMenu(ACTION_HISCORES_NORMAL, ACTION_HISCORES_HARDCORE);
}

GUIWidgetPtr GameView::createWorldHiscoreModeMenu() {
    return createModeMenu(ACTION_WORLD_HISCORES_NORMAL, ACTION_WORLD_HISCORES_HARDCORE);
}

GUIWidgetPtr GameView::createIqModeMenu() {
    return createModeMenu(ACTION_IQ_NORMAL, ACTION_IQ_HARDCORE);
}

// Built afresh for each call and pushed as a one-shot screen, unlike the other three choosers,
// which belong to the main menu and are listed in menuScreens_.
void GameView::showNewGameModeMenu() {
    disposeClosedScreens();
    pushOneShot(createNewGameModeMenu());
}

// Fires a command through an action that hangs on no widget. For the two menu kinds the main menu
// is passed as the source, which is null before one has been built; other kinds pass a null
// source.
void GameView::postAction(int32_t sourceKind, int32_t command) {
    auto action = dnew<GUIAction>(command, 0, nullptr, nullptr);
    const bool fromMenu = sourceKind == SOURCE_MAIN_MENU || sourceKind == SOURCE_MAIN_MENU_OTHER;
    action->fire(fromMenu ? mainMenu : GUIWidgetPtr(), 0, nullptr, 0);
}

}  // namespace voyalis
