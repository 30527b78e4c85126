// The reading screens behind the main menu: the help with its scroll bar, the more-games
// list of nine linked entries and the about screen with the vendor link.

#include <algorithm>
#include <utility>

#include "gamelib/GameLib.h"
#include "gamelib/ImageFontArray.h"
#include "gamelib/ImageManager.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/StringManager.h"
#include "guilib/GUIAction.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIModalScreen.h"
#include "guilib/GUIText.h"
#include "guilib/GUIVScrollBar.h"
#include "guilib/GUIWidget.h"
#include "guilib/GUIWidgetAnimation.h"
#include "kvt/lang/DString.h"
#include "voyalis/GameView.h"
#include "voyalis/GameView_local.h"

namespace voyalis {

using namespace gamelib;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using view::screenH;
using view::screenW;

namespace {

constexpr int32_t kCentred = GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER;
// Menu atlas icons of the more-games entries, by entry.
constexpr int32_t kMoreGamesIcons[GameView::kMoreGamesCount] = {7, 12, 10, 13, 11, 8, 9, 14, 15};
constexpr int32_t kEntryFocusFill = 0x402902;
constexpr int32_t kEntryFocusBorder = 0x4A0800;
// Pixels around an entry's text.
constexpr int32_t kEntryInset = 3;

// Without a GameLib instance the links count as shown.
bool vendorLinksHidden() {
    return !GameLib::instance.isNull() && GameLib::instance->vendorLinksHidden;
}

}  // namespace

// The screen receives the keys, but the actions work on the text widget given as their source, so
// the text needs no focus to scroll.
void GameView::bindTextKeys(GUIWidgetPtr screen, GUIWidgetPtr text, bool pageDown) {
    screen->addActionWithSource(text, GUI_EVENT_UP, GUI_ACTION_SCROLL_UP, 0, nullptr, nullptr);
    screen->addActionWithSource(text, GUI_EVENT_DOWN, GUI_ACTION_SCROLL_DOWN, 0, nullptr, nullptr);
    if (!pageDown) return;
    // Half the text's height is read at the time of this call, so the widget must have its size
    // before it is bound.
    screen->addActionWithSource(text, GUI_EVENT_SOFT_RIGHT, GUI_ACTION_SCROLL_DOWN,
                                text->getBounds().h / 2, nullptr, nullptr);
}

GUIWidgetPtr GameView::createHelpScreen() {
    GUIWidgetPtr screen = createModalScreen(u"OK", u"DOWN", nullptr);
    // Also serves OK: the frame's left soft key sends fire to the screen.
    screen->addAction(GUI_EVENT_FIRE, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);

    const int32_t w = screenW();
    const int32_t h = screenH();
    const int32_t hT = menuHeight(MENU_TOP_BAR);
    const int32_t hB = menuHeight(MENU_BOTTOM_BAR);
    // Starts the text an eighth of the bar's height above the lower edge of the top bar: a bar of
    // 40 gives 35. The widget reaches down to the screen's bottom edge, so the bottom margin
    // below, one and a half bar heights, keeps the text clear of the bottom bar.
    const int32_t t = hT - hT / 8;
    auto help = dnew<GUIWidget>(-1);
    help->setSize(w - 5 * (w / 16), h - t);
    help->parentAnchor = help->anchor = GUI_ALIGN_HCENTER;
    help->setPosition(0, t);
    help->setTextId(u"HELP_STR");
    GUITextPtr helpText = help->getGUIText();
    helpText->newlineBreaks = true;
    helpText->align = GUI_ALIGN_JUSTIFY;
    setTextFont(helpText, ScreenCanvas::fonts->get(ScreenCanvas::FONT_MENU_WHITE));
    help->marginRight = 0;
    help->marginBottom = hB + hB / 2;
    screen->addChild(help);

    // The bar is tied to the help widget. Its zero sizes are provisional; the real ones follow
    // once the track's width is known.
    auto bar = dnew<GUIVScrollBar>(help, 0, 0, 0, 0, -1);
    bar->setLayer(GUI_LAYER_OVERLAY);
    const std::pair<GUIWidgetPtr, int32_t> parts[] = {{bar->getThumb(), MENU_SCROLL_THUMB},
                                                      {bar->getDownButton(), MENU_SCROLL_DOWN},
                                                      {bar->getTrack(), MENU_SCROLL_TRACK},
                                                      {bar->getUpButton(), MENU_SCROLL_UP}};
    for (const auto& [part, animation] : parts) {
        part->addSkin(GUI_PART_BACKGROUND, menuAtlas, animation, true, 0, 0);
    }
    const int32_t w28 = menuWidth(MENU_SCROLL_TRACK);
    // Shifts the thumb by a sixteenth of the difference between its picture and the track: widths
    // of 40 and 8 give 2 pixels.
    bar->getThumb()->setPosition((menuWidth(MENU_SCROLL_THUMB) - w28) >> 4, 0);
    auto mark = dnew<GUIWidget>(-1);
    mark->autoSize = true;
    mark->setLayer(GUI_LAYER_DECORATION);
    mark->addSkin(GUI_PART_BACKGROUND, menuAtlas, MENU_SCROLL_MARK, true, 0, 0);
    mark->parentAnchor = GUI_ALIGN_RIGHT | GUI_ALIGN_BOTTOM;
    mark->anchor = 0;
    mark->setPosition((-menuWidth(MENU_SCROLL_MARK)) >> 1, 0);
    // As a child of the thumb, the mark travels with it while the text scrolls.
    bar->getThumb()->addChild(mark);

    bar->parentAnchor = bar->anchor = GUI_ALIGN_RIGHT | GUI_ALIGN_VCENTER;
    // Leaves room for a soft key's height at both ends, then takes off another thirty-second: with
    // h = 320 and keys of 20, span is 280 and the bar is 272 high.
    const int32_t span = h - 2 * menuHeight(MENU_SOFT_RIGHT);
    bar->setSize(w28, span - span / 32);
    bar->setPosition(-(w / 16), 0);
    help->chainAction(GUI_EVENT_POINTER, GUI_ACTION_PAGE_AT_POINTER, 0, nullptr, nullptr);
    screen->addChild(bar);

    // The right soft key is labelled DOWN here and pages through the text, so only fire and OK
    // close the screen.
    bindTextKeys(screen, help, true);
    // The help opens at its top on every showing.
    screen->chainActionWithSource(help, GUI_EVENT_SHOW, GUI_ACTION_SCROLL_TOP, 0, nullptr, nullptr);
    return screen;
}

GUIWidgetPtr GameView::createMoreGamesScreen() {
    GUIWidgetPtr screen = createModalScreen(u"OK", u"BACK", nullptr);
    screen->chainAction(GUI_EVENT_SOFT_RIGHT, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);

    const int32_t w = screenW();
    const int32_t h = screenH();
    auto list = dnew<GUIWidget>(-1);
    const int32_t listWidth = w - w / 32;
    list->setSize(listWidth, 7 * h / 8);
    list->parentAnchor = list->anchor = kCentred;
    // The walk moves the focus only; scrolling by pen comes from the arrows added below.
    addFocusWalk(list, false);
    screen->addChild(list);
    addScrollArrows(list, screen, true);

    int32_t y = 0;
    for (int32_t i = 0; i < kMoreGamesCount; ++i) {
        auto entry = dnew<GUIWidget>(-1);
        entry->addColorSkin(GUI_PART_FILL, -1, -1, 0, 0);
        entry->addColorSkin(GUI_PART_FILL, kEntryFocusFill, kEntryFocusBorder, GUI_STATE_FOCUSED,
                            GUI_STATE_FOCUSED);
        entry->tabIndex = i;
        // The height is provisional: it depends on how the text wraps at this width, and is set
        // once that has been measured.
        entry->setSize(listWidth, 0);
        entry->setPosition(0, y);
        entry->setTextId(DStringPtr(u"MORE_GAME").plusInt(i));
        GUITextPtr entryText = entry->getGUIText();
        entryText->align = GUI_ALIGN_JUSTIFY;
        setTextFont(entryText, ScreenCanvas::fonts->get(ScreenCanvas::FONT_GAME_WHITE));
        // The icon must be in the text before it is validated and measured, or its space would be
        // missing from the height.
        entryText->setToken(u"%ICON%", dnew<GUIAnimation>(menuAtlas, kMoreGamesIcons[i], true));
        entryText->validate();
        // One line of the canvas's current font is added to the text height, and the icon's height
        // is the minimum. A text of 30 with a font height of 12 gives 42; an icon of 50 raises r
        // to 50, and the entry with its insets takes 56 pixels.
        int32_t r = entryText->getHeight(listWidth) + ScreenCanvas::getFontHeight();
        r = std::max(r, menuHeight(kMoreGamesIcons[i]));
        entry->setSize(listWidth, r + 2 * kEntryInset);
        entry->setClientRect(kEntryInset, kEntryInset, listWidth - 2 * kEntryInset, r, false);
        addItemChain(entry);
        // A link missing from the texts opens its own text id.
        DStringPtr link = text(DStringPtr(u"MORE_GAME_URL").plusInt(i));
        // Click and fire both set the activated flag through addItemChain, so this one action
        // opens the link for either.
        entry->chainAction(GUI_EVENT_ACTIVATED_SET, ACTION_OPEN_LINK, 0, link, nullptr);
        list->addChild(entry);
        y += r + 2 * kEntryInset;
    }
    // Comes last because the entries must already be in the list to take the focus.
    list->focusFirst();
    return screen;
}

GUIWidgetPtr GameView::createAboutScreen() {
    const bool hidden = vendorLinksHidden();
    // With hidden links the right soft key gets neither a label nor an action; fire and OK still
    // close the screen.
    GUIWidgetPtr screen = createModalScreen(u"OK", hidden ? nullptr : u"SITE", nullptr);
    if (!hidden) {
        // Without a link table the text id itself serves as the link.
        DStringPtr link =
            linkTable.isNull() ? DStringPtr(u"VENDOR_URL") : linkTable->get(u"VENDOR_URL");
        // Takes out the space after each full stop, so "a. b" becomes "a.b" and can be opened as
        // an address.
        link = link->replaceString(u". ", u".");
        screen->addAction(GUI_EVENT_SOFT_RIGHT, ACTION_OPEN_LINK, 0, link, nullptr);
    }
    screen->addAction(GUI_EVENT_FIRE, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);

    auto about = dnew<GUIWidget>(-1);
    about->setSize(screenW(), screenH());
    about->parentAnchor = about->anchor = kCentred;
    about->setTextId(u"ABOUT_INFO");
    setTextFont(about->getGUIText(), ScreenCanvas::fonts->get(ScreenCanvas::FONT_GAME));
    about->getGUIText()->align = GUI_ALIGN_HCENTER;
    about->chainAction(GUI_EVENT_POINTER, GUI_ACTION_PAGE_AT_POINTER, 0, nullptr, nullptr);
    screen->addChild(about);
    // The margins and arrows come before the scroll position is put back to the start.
    addScrollArrows(about, screen, true);
    about->scrollUp(0);
    about->scrollX = about->scrollY = 0;
    // The right soft key is left out of the scrolling, as it may hold the vendor link.
    bindTextKeys(screen, about, false);
    return screen;
}

}  // namespace voyalis
