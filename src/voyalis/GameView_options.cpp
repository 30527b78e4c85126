// The options screen (the sound switch and the two volume sliders) and the screens of the
// first start: the language list, the introduction and, behind them, the sound question.

#include <utility>

#include "gamelib/ImageFontArray.h"
#include "gamelib/ImageManager.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/SoundManager.h"
#include "guilib/GUIAction.h"
#include "guilib/GUIModalScreen.h"
#include "guilib/GUISlider.h"
#include "guilib/GUIText.h"
#include "guilib/GUIWidget.h"
#include "guilib/GUIWidgetAnimation.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "voyalis/GameView.h"
#include "voyalis/GameView_local.h"

namespace voyalis {

using namespace gamelib;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using view::screenH;
using view::screenW;

namespace {

// Serves both as the text alignment inside a button and as the anchor that places a widget in the
// middle of its parent.
constexpr int32_t kCentred = GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER;
constexpr int32_t kVolumeMax = 64;
// The range 0 to 64 divides evenly by 4, so a slider goes from end to end in 16 steps and both
// ends are reached exactly.
constexpr int32_t kVolumeStep = 4;

}  // namespace

// Builds the screen from a table of four rows. The second half of the method reaches the rows by
// position: built[0] is the controls row, built[1] the sound switch, built[2] and built[3] the
// sliders. A change in the order of the table must be carried over to those indexes.
GUIWidgetPtr GameView::createOptionsScreen(bool /*canContinue*/) {
    GUIWidgetPtr screen = createModalScreen(nullptr, u" OK ", nullptr);
    screen->chainAction(GUI_EVENT_SOFT_RIGHT, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
    // Closing saves the settings.
    screen->chainAction(GUI_EVENT_HIDE, ACTION_OPTIONS_CLOSED, 0, nullptr, nullptr);

    // A missing sound manager reads as sound off, so the switch then opens with the SOUND_OFF
    // label.
    const bool soundOn = !soundManager.isNull() && soundManager->enabled;
    struct Row {
        int32_t id;
        const char16_t* textId;
        bool slider;
    };
    const Row rows[] = {
        {-1, u"CONTROLS", false},
        {ID_SOUND_SWITCH, soundOn ? u"SOUND_ON" : u"SOUND_OFF", false},
        {ID_SOUND_SLIDER, u"SOUND_VOL", true},
        {ID_MUSIC_SLIDER, u"MUSIC_VOL", true},
    };
    GUIWidgetPtr built[4];
    for (int32_t i = 0; i < 4; ++i) {
        const Row& row = rows[i];
        GUIWidgetPtr item;
        if (row.slider) {
            // The slider is made here and handed in to be set up as a menu button; the plain rows
            // pass null and take the button that comes back.
            auto slider = dnew<GUISlider>(-1);
            createMenuButton(slider);
            slider->setMax(kVolumeMax);
            slider->setMin(0);
            slider->step = kVolumeStep;
            const int32_t both = GUI_STATE_ENABLED | GUI_STATE_FOCUSED;
            // The three knob pictures are told apart by the same two flags: enabled and focused,
            // enabled alone, or neither. A new state needs its own entry with the same mask.
            slider->addSkin(GUI_PART_SLIDER_KNOB, menuAtlas, MENU_KNOB_FOCUSED, false, both, both);
            slider->addSkin(GUI_PART_SLIDER_KNOB, menuAtlas, MENU_KNOB, false, GUI_STATE_ENABLED,
                            both);
            slider->addSkin(GUI_PART_SLIDER_KNOB, menuAtlas, MENU_KNOB_DISABLED, false, 0, both);
            item = slider;
        } else {
            item = createMenuButton(nullptr);
        }
        item->id = row.id;
        // The hidden first row keeps tab index 0, so the rows on show have 1 to 3.
        item->tabIndex = i;
        item->setTextId(row.textId);
        item->getGUIText()->align = kCentred;
        addItemChain(item);
        screen->addChild(item);
        built[i] = item;
    }
    addScrollArrows(screen, nullptr, false);
    // The key set-up is not offered: three rows show.
    built[0]->setFlagNow(GUI_STATE_VISIBLE, false);
    // Comes after the first row is hidden, so the layout and the focusFirst call below both find
    // that row already invisible.
    layoutColumn(screen, 0, menuHeight(MENU_BUTTON));

    screen->chainAction(GUI_EVENT_SHOW, ACTION_OPTIONS_SHOWN, 0, nullptr, nullptr);
    screen->focusFirst();
    built[0]->chainAction(GUI_EVENT_ACTIVATED_SET, ACTION_CONTROLS, 0, nullptr, nullptr);
    built[1]->chainAction(GUI_EVENT_ACTIVATED_SET, ACTION_SOUND_TOGGLE, 0, nullptr, nullptr);
    // Same order as the slider rows: i = 0 ties built[2] to the effects volume, i = 1 ties
    // built[3] to the music volume.
    const int32_t volumes[] = {GUI_ACTION_SET_SFX_VOLUME, GUI_ACTION_SET_MUSIC_VOLUME};
    for (int32_t i = 0; i < 2; ++i) {
        GUIActionPtr changed =
            built[2 + i]->chainAction(GUI_EVENT_VALUE_CHANGED, volumes[i], 0, nullptr, nullptr);
        // The sound belongs to the value change, so moving a slider is answered by a click sound.
        changed->soundId = SOUND_MENU_SELECT;
        changed->soundPan = 0;
        changed->soundLoop = false;
    }
    return screen;
}

// Builds the whole chain of the first start, though only the list is returned. Picking a language
// replaces the list by the introduction, which leads to the sound question and from there, on
// either answer, to the main menu. Without language names it returns the bare screen and leaves
// mainMenu and menuScreens_ untouched.
GUIWidgetPtr GameView::createLanguageScreen() {
    GUIWidgetPtr screen = createModalScreen(u"OK", nullptr, nullptr);
    if (languageNames.isNull()) return screen;

    // The chain is made from its end backwards, because each screen takes the one that follows it
    // as the target of its action.
    mainMenu = createMainMenu(false);
    GUIWidgetPtr soundBox =
        createYesNoDialog(u"ENABLE_SOUND", ACTION_SOUND_ON, ACTION_SOUND_OFF, mainMenu, mainMenu);
    GUIWidgetPtr intro = createStartMessageScreen(soundBox);
    // They live and retire with the main menu they lead to.
    menuScreens_.push_back(soundBox);
    menuScreens_.push_back(intro);

    const int32_t w = screenW();
    const int32_t h = screenH();
    auto list = dnew<GUIWidget>(-1);
    list->setSize(w, h);
    list->parentAnchor = list->anchor = kCentred;
    // Up and down are taken off the screen and given to the list, where they move the focus from
    // button to button.
    screen->setAction(GUI_EVENT_DOWN, nullptr);
    screen->setAction(GUI_EVENT_UP, nullptr);
    list->addAction(GUI_EVENT_DOWN, GUI_ACTION_FOCUS_NEXT, 0, nullptr, nullptr);
    list->addAction(GUI_EVENT_UP, GUI_ACTION_FOCUS_PREVIOUS, 0, nullptr, nullptr);
    list->chainAction(GUI_EVENT_CLICK, GUI_ACTION_PAGE_AT_POINTER, 0, nullptr, nullptr);
    // One page is a quarter of the screen height: 80 pixels on a screen 320 high.
    list->chainAction(GUI_EVENT_PAGE_UP, GUI_ACTION_SCROLL_UP, h / 4, nullptr, nullptr);
    list->chainAction(GUI_EVENT_PAGE_DOWN, GUI_ACTION_SCROLL_DOWN, h / 4, nullptr, nullptr);
    list->setFocus(true);
    screen->addChild(list);

    const int32_t hB22 = menuHeight(MENU_BUTTON);
    const int32_t count = languageNames->length();
    for (int32_t i = 0; i < count; ++i) {
        GUIWidgetPtr button = createMenuButton(nullptr);
        button->tabIndex = i;
        // The name is mark-up of the data, not a text id.
        DStringPtr name = languageNames->get(i);
        // A null name still gets a button, with empty text, so that button i goes on standing for
        // language i.
        button->setText(name.isNull() ? DStringPtr(u"") : name);
        button->getGUIText()->align = kCentred;
        // The buttons are stacked without gaps: with a button height of 30 the third one starts at
        // 60.
        button->setPosition(0, i * hB22);
        // A click may hit a button that is not focused, so it sets the focus as well; the fire and
        // soft key actions below set only the activated flag.
        button->chainAction(GUI_EVENT_CLICK, GUI_ACTION_SET_FLAGS,
                            GUI_STATE_FOCUSED | GUI_STATE_ACTIVATED, nullptr, nullptr);
        button->chainAction(GUI_EVENT_FIRE, GUI_ACTION_SET_FLAGS, GUI_STATE_ACTIVATED, nullptr,
                            nullptr);
        button->chainAction(GUI_EVENT_SOFT_LEFT, GUI_ACTION_SET_FLAGS, GUI_STATE_ACTIVATED, nullptr,
                            nullptr);
        // The action number carries the index of the language. This action is chained first, ahead
        // of the pop and the push, so the choice is made before the introduction comes up.
        GUIActionPtr chosen = button->chainAction(GUI_EVENT_ACTIVATED_SET, ACTION_LANGUAGE_BASE + i,
                                                  0, nullptr, nullptr);
        chosen->soundId = SOUND_MENU_SELECT;
        chosen->soundPan = 0;
        chosen->soundLoop = false;
        // Popped before the push, so the introduction takes the place of the list and does not lie
        // on top of it.
        button->chainAction(GUI_EVENT_ACTIVATED_SET, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
        button->chainAction(GUI_EVENT_ACTIVATED_SET, GUI_ACTION_PUSH_SCREEN, 0, intro, nullptr);
        list->addChild(button);
        // The first language starts with the focus; an empty array leaves no button to focus.
        if (i == 0) button->setFocus(true);
    }
    addScrollArrows(list, screen, touchScreen);
    return screen;
}

// Fire closes this screen and then opens next, in that order. The parameter is moved into the
// action, so it is empty after that line and must not be used further down.
GUIWidgetPtr GameView::createStartMessageScreen(GUIWidgetPtr next) {
    GUIWidgetPtr screen = createModalScreen(u"OK", u"DOWN", nullptr);
    screen->addAction(GUI_EVENT_FIRE, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
    screen->chainAction(GUI_EVENT_FIRE, GUI_ACTION_PUSH_SCREEN, 0, std::move(next), nullptr);

    const int32_t w = screenW();
    const int32_t hB = menuHeight(MENU_BOTTOM_BAR);
    auto message = dnew<GUIWidget>(-1);
    // Three quarters of the screen width: 240 of 320 pixels, which leaves 40 on either side once
    // the widget is centred.
    message->setSize(w - w / 4, screenH());
    message->parentAnchor = message->anchor = kCentred;
    message->setTextId(u"START_MSG");
    setTextFont(message->getGUIText(), ScreenCanvas::fonts->get(ScreenCanvas::FONT_MENU_WHITE));
    message->marginRight = 0;
    // One and a half bar heights are kept free below the text, 60 pixels for a bar of 40, so that
    // its last lines can be scrolled clear of the bottom bar.
    message->marginBottom = hB + hB / 2;
    screen->addChild(message);
    addScrollArrows(message, screen, true);
    message->scrollUp(0);
    bindTextKeys(screen, message, true);
    return screen;
}

}  // namespace voyalis
