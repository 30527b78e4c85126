// The screen kit that every menu and dialog is built from: the menu images, the modal
// frame, the yes/no box, the message box, the menu button, the button column, the scroll
// arrows, the item chain and the focus walk, and the disposal of replaced screens.

#include <string>
#include <utility>
#include <vector>

#include "gamelib/AnimationArray.h"
#include "gamelib/GameLib.h"
#include "gamelib/ImageFont.h"
#include "gamelib/ImageFontArray.h"
#include "gamelib/ImageManager.h"
#include "gamelib/ResourceLookup.h"
#include "gamelib/ScreenCanvas.h"
#include "guilib/GUIAction.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIMessageBox.h"
#include "guilib/GUIModalScreen.h"
#include "guilib/GUIText.h"
#include "guilib/GUIWidget.h"
#include "guilib/GUIWidgetAnimation.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/RuntimeProperties.h"
#include "kvt/lcdui/DImage.h"
#include "kvt/util/DVector.h"
#include "voyalis/GameView.h"
#include "voyalis/GameView_local.h"
#include "voyalis/ScreenDataError.h"

namespace voyalis {

using namespace gamelib;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using view::screenH;
using view::screenW;

namespace {

// An atlas and the animation indexes that must be present in it for loadAtlas to accept it.
struct MenuAtlasNeed {
    const char16_t* name;
    std::vector<int32_t> animations;
};

// MenuAssets.def is included twice, each time with one macro producing entries and the other
// empty. This pass collects the picture names; the empty literal in front makes each name a UTF-16
// string.
#define MENU_IMAGE(name) u"" name,
#define MENU_ATLAS(name, ...)
const char16_t* const kMenuImages[] = {
#include "voyalis/MenuAssets.def"
};
#undef MENU_ATLAS
#undef MENU_IMAGE

// The second pass over the same list keeps the atlases with their animation indexes and skips the
// pictures.
#define MENU_IMAGE(name)
#define MENU_ATLAS(name, ...) MenuAtlasNeed{u"" name, {__VA_ARGS__}},
const MenuAtlasNeed kMenuAtlases[] = {
#include "voyalis/MenuAssets.def"
};
#undef MENU_ATLAS
#undef MENU_IMAGE

// For the error texts, which are built from narrow strings.
std::string utf8(const char16_t* s) { return DStringPtr(s)->toUtf8(); }

// The atlas of that name, loaded, with every animation the screens draw.
ImageManagerPtr loadAtlas(const char16_t* name) {
    for (const MenuAtlasNeed& need : kMenuAtlases) {
        // Compares the characters, not the pointers. A name that is not in the list falls through
        // to the throw at the end, so a new atlas has to be entered in MenuAssets.def first.
        if (std::u16string_view(need.name) != name) continue;
        auto atlas = dnew<ImageManager>();
        try {
            atlas->load(DStringPtr(name));
        } catch (kvt::lang::DExceptionBase&) {
            // Load failures become a ScreenDataError, the same type as the other failures here,
            // with the atlas named in it.
            throw ScreenDataError(utf8(name), "atlas missing or unreadable");
        }
        AnimationArrayPtr animations = atlas->getAnimations();
        for (int32_t index : need.animations) {
            // Checked once at loading, so that a lacking animation is reported with its index
            // rather than met while a screen is being drawn.
            if (animations.isNull() || index >= animations->length() ||
                animations->get(index).isNull()) {
                throw ScreenDataError(utf8(name),
                                      "animation " + std::to_string(index) + " missing");
            }
        }
        return atlas;
    }
    throw ScreenDataError(utf8(name), "not a menu atlas");
}

// Turns the null result of a failed lookup into an exception, so callers can use the picture
// without a test.
kvt::microedition::lcdui::DImagePtr loadNeededImage(DStringPtr name) {
    kvt::microedition::lcdui::DImagePtr image = ResourceLookup::loadImage(name);
    if (image.isNull()) throw ScreenDataError(name->toUtf8(), "picture missing");
    return image;
}

// The action must not be null; createModalScreen tests for that before calling, since a screen may
// have no action for an event.
void withSound(const GUIActionPtr& action, int32_t sound) {
    action->soundId = sound;
    action->soundPan = 0;
    action->soundLoop = false;
}

// False when there is no engine or no screen stack yet. disposeClosedScreens then treats the
// screen as closed.
bool onStack(const GUIWidgetPtr& screen) {
    GUIEngine* engine = GUIEngine::current();
    return engine != nullptr && !engine->screens.isNull() && engine->screens->contains(screen);
}

}  // namespace

// Loads this one picture without the rest of the menu images; loadMenuImages sets the same field
// again.
void GameView::loadShelvesImage() { shelvesImage = loadNeededImage(u"img/shelves"); }

// Loads the listed pictures, the four atlases and the language pictures. The first one that is
// missing throws, and the fields set up to then keep their new values.
void GameView::loadMenuImages() {
    for (const char16_t* name : kMenuImages) {
        // Each listed picture is loaded, even those not kept in a field, so that a missing one
        // shows up here and not on a later screen.
        kvt::microedition::lcdui::DImagePtr image = loadNeededImage(DStringPtr(name));
        const std::u16string_view loaded(name);
        if (loaded == u"img/shelves") shelvesImage = image;
        // Keeps a background that createModalScreen has already loaded, whereas the shelves
        // picture is replaced.
        if (loaded == u"img/back_menu" && menuBackground.isNull()) menuBackground = image;
    }
    menuAtlas = loadAtlas(u"img/Menu");
    toursAtlas = loadAtlas(u"img/Tours");
    markerAtlas = loadAtlas(u"img/Flajek");
    secondMarkerAtlas = loadAtlas(u"img/Flajek_2");
    if (!languageCodes.isNull()) {
        for (int32_t i = 0; i < languageCodes->length(); ++i) {
            // The result is dropped on purpose: the call only makes sure that each language code
            // has its picture. The name is the code behind "lang_", so a code "xx" needs
            // "lang_xx".
            loadNeededImage(DStringPtr(u"lang_").plus(languageCodes->get(i)));
        }
    }
    touchScreen = kvt::lang::getIntProperty(u"input.touchscreen") != 0;
    mapSize = 0;
    questionPanelHeight = 0;
    resultBuilt = false;
}

int32_t GameView::menuWidth(int32_t index) {
    // Before the atlas is loaded, both size methods answer 0, so layouts work out with empty bars
    // instead of failing on a null atlas.
    return menuAtlas.isNull() ? 0 : menuAtlas->getAnimationWidth(index);
}

int32_t GameView::menuHeight(int32_t index) {
    return menuAtlas.isNull() ? 0 : menuAtlas->getAnimationHeight(index);
}

// Adds an unsized piece with one picture from the menu atlas. The caller has to give it a size or
// set autoSize, and anchor it.
GUIWidgetPtr GameView::addMenuPiece(GUIWidgetPtr parent, int32_t layer, int32_t animation) {
    auto piece = dnew<GUIWidget>(-1);
    piece->setLayer(layer);
    piece->addSkin(GUI_PART_BACKGROUND, menuAtlas, animation, true, 0, 0);
    parent->addChild(piece);
    return piece;
}

GUIWidgetPtr GameView::createModalScreen(DStringPtr leftId, DStringPtr rightId,
                                         GUIModalScreenPtr screen) {
    // A caller may pass its own screen to be dressed, as buildMessageBox does with its box; null
    // makes a new one. The same object is returned either way.
    if (screen.isNull()) screen = dnew<GUIModalScreen>(-1);
    // Loaded on first use when loadMenuImages has not set it; a missing picture throws before
    // anything is added to the screen.
    if (menuBackground.isNull()) menuBackground = loadNeededImage(u"img/back_menu");
    screen->addImageSkin(GUI_PART_BACKGROUND, menuBackground, 0, 0);

    const int32_t w = screenW();
    GUIWidgetPtr top = addMenuPiece(screen, GUI_LAYER_DECORATION, MENU_TOP_BAR);
    // The two bars are set to the full screen width, while the corner pieces after them keep their
    // picture's own size.
    top->setSize(w, menuHeight(MENU_TOP_BAR));
    GUIWidgetPtr bottom = addMenuPiece(screen, GUI_LAYER_DECORATION, MENU_BOTTOM_BAR);
    bottom->setSize(w, menuHeight(MENU_BOTTOM_BAR));
    bottom->parentAnchor = bottom->anchor = GUI_ALIGN_BOTTOM;
    GUIWidgetPtr left = addMenuPiece(screen, GUI_LAYER_DECORATION, MENU_CORNER_LEFT);
    left->autoSize = true;
    GUIWidgetPtr right = addMenuPiece(screen, GUI_LAYER_DECORATION, MENU_CORNER_RIGHT);
    right->autoSize = true;
    right->parentAnchor = right->anchor = GUI_ALIGN_RIGHT;

    // A null text id leaves the soft key without text and picture. Its events still work, so an
    // action may be tied to a key that shows nothing.
    if (!leftId.isNull()) {
        GUIWidgetPtr button = screen->getLeftButton();
        button->id = 0;
        button->setTextId(leftId);
        button->addSkin(GUI_PART_BACKGROUND, menuAtlas, MENU_SOFT_LEFT, true, 0, 0);
    }
    if (!rightId.isNull()) {
        GUIWidgetPtr button = screen->getRightButton();
        button->id = 1;
        button->setTextId(rightId);
        button->addSkin(GUI_PART_BACKGROUND, menuAtlas, MENU_SOFT_RIGHT, true, 0, 0);
    }
    for (int32_t event : {GUI_EVENT_DOWN, GUI_EVENT_UP}) {
        GUIActionPtr focus = screen->getAction(event);
        // Adds the move sound to the up and down actions that the screen already has; nothing is
        // created for an event without one.
        if (!focus.isNull()) withSound(focus, SOUND_MENU_MOVE);
    }
    // The left soft key is the fire key of the focused item.
    screen->chainAction(GUI_EVENT_SOFT_LEFT, GUI_ACTION_SEND_EVENT_TO_SCREEN, GUI_EVENT_FIRE,
                        nullptr, nullptr);
    return screen;
}

// Builds the question on the common frame. Each answer can run a command, push a further screen,
// both or neither; the box closes in every case.
GUIWidgetPtr GameView::createYesNoDialog(DStringPtr textId, int32_t yesCommand, int32_t noCommand,
                                         GUIWidgetPtr yesScreen, GUIWidgetPtr noScreen) {
    GUIWidgetPtr screen = createModalScreen(u"YES", u"NO", nullptr);
    auto message = dnew<GUIWidget>(-1);
    message->setSize(screenW() - screenW() / 8, screenH() / 2);
    message->parentAnchor = message->anchor = GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER;
    message->setTextId(std::move(textId));
    message->getGUIText()->align = GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER;
    setTextFont(message->getGUIText(), ScreenCanvas::fonts->get(ScreenCanvas::FONT_MENU_WHITE));
    screen->addChild(message);

    // The frame's soft-left action sends fire, and fire is made to send soft-left below. Left in
    // place, the two would trigger each other without end. Clearing both keys also makes the pop
    // the first action in each chain.
    screen->setAction(GUI_EVENT_SOFT_LEFT, nullptr);
    screen->setAction(GUI_EVENT_SOFT_RIGHT, nullptr);
    screen->addAction(GUI_EVENT_FIRE, GUI_ACTION_SEND_EVENT, GUI_EVENT_SOFT_LEFT, nullptr, nullptr);
    // The box is off the stack before its command runs, so a command that fails cannot
    // leave it open; the next screen comes last.
    const std::pair<int32_t, std::pair<int32_t, GUIWidgetPtr>> answers[] = {
        {GUI_EVENT_SOFT_LEFT, {yesCommand, yesScreen}},
        {GUI_EVENT_SOFT_RIGHT, {noCommand, noScreen}}};
    for (const auto& [event, answer] : answers) {
        screen->chainAction(event, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
        // An answer without a command or a next screen is just the pop, which returns to the
        // screen underneath.
        if (answer.first != GUI_ACTION_NONE) {
            screen->chainAction(event, answer.first, 0, nullptr, nullptr);
        }
        if (!answer.second.isNull()) {
            screen->chainAction(event, GUI_ACTION_PUSH_SCREEN, 0, answer.second, nullptr);
        }
    }
    return screen;
}

// Returns the box under its own type, so that a caller can still reach the text widget, as
// createOpenUrlBox does to fill in a token.
GUIMessageBoxPtr GameView::buildMessageBox(DStringPtr textId, DStringPtr leftId,
                                           int32_t leftCommand, DStringPtr rightId,
                                           int32_t rightCommand) {
    auto box = dnew<GUIMessageBox>(-1);
    GUIWidgetPtr message = box->getTextWidget();
    message->setSize(screenW() - screenW() / 32, 3 * screenH() / 4);
    // The result can be ignored because the frame is built onto the box passed in.
    createModalScreen(std::move(leftId), std::move(rightId), box);
    // Without a text id the message gets neither text nor font, and the caller has to supply them.
    if (!textId.isNull()) {
        message->setTextId(std::move(textId));
        setTextFont(message->getGUIText(), ScreenCanvas::fonts->get(ScreenCanvas::FONT_MENU_WHITE));
    }
    // The pop is chained first and the command after it, so the command already finds the box
    // closed.
    box->chainAction(GUI_EVENT_SOFT_RIGHT, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
    if (rightCommand != GUI_ACTION_NONE) {
        box->chainAction(GUI_EVENT_SOFT_RIGHT, rightCommand, 0, nullptr, nullptr);
    }
    // Replaces the frame's soft-left action: both soft keys close the box.
    box->addAction(GUI_EVENT_SOFT_LEFT, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
    if (leftCommand != GUI_ACTION_NONE) {
        box->chainAction(GUI_EVENT_SOFT_LEFT, leftCommand, 0, nullptr, nullptr);
    }
    // Fire takes the left answer. This cannot circle back, because the soft-left action that sent
    // fire has just been replaced by the pop.
    box->addAction(GUI_EVENT_FIRE, GUI_ACTION_SEND_EVENT, GUI_EVENT_SOFT_LEFT, nullptr, nullptr);
    return box;
}

GUIWidgetPtr GameView::createMessageBox(DStringPtr textId, DStringPtr leftId, int32_t leftCommand,
                                        DStringPtr rightId, int32_t rightCommand) {
    return buildMessageBox(std::move(textId), std::move(leftId), leftCommand, std::move(rightId),
                           rightCommand);
}

GUIWidgetPtr GameView::createMenuButton(GUIWidgetPtr widget) {
    // Takes a widget that already exists, or makes a plain one for null, and gives it the button
    // look.
    if (widget.isNull()) widget = dnew<GUIWidget>(-1);
    widget->autoSize = true;
    widget->addSkin(GUI_PART_BACKGROUND, menuAtlas, MENU_BUTTON, true, 0, 0);
    // The last two arguments tie a skin to a state: the plain look has no condition, this one asks
    // for the focus, and the next for the enabled flag to be clear.
    widget->addSkin(GUI_PART_BACKGROUND, menuAtlas, MENU_BUTTON_FOCUSED, true, GUI_STATE_FOCUSED,
                    GUI_STATE_FOCUSED);
    widget->addSkin(GUI_PART_BACKGROUND, menuAtlas, MENU_BUTTON_DISABLED, true, 0,
                    GUI_STATE_ENABLED);
    widget->parentAnchor = widget->anchor = GUI_ALIGN_HCENTER;
    return widget;
}

// Places the visible children of the content layer one below the other from y. Hidden ones take up
// no room: with y = 10, a step of 20 and the second of three children hidden, the others land at
// 10 and 30.
void GameView::layoutColumn(GUIWidgetPtr parent, int32_t y, int32_t step) {
    kvt::util::DVectorPtr children = parent->getChildren(GUI_LAYER_CONTENT);
    // A negative step means the height of the first child, even if that child is hidden. It must
    // have its size by then, and with no children there is nothing to measure or place.
    if (step < 0) {
        if (children->size() == 0) return;
        step = static_cast<GUIWidget*>(children->elementAt(0))->getBounds().h;
    }
    for (int32_t i = 0; i < children->size(); ++i) {
        GUIWidgetPtr child(static_cast<GUIWidget*>(children->elementAt(i)));
        if (!child->hasFlags(GUI_STATE_VISIBLE)) continue;
        child->setPosition(0, y);
        y += step;
    }
}

// Sets the margins of the scrolled widget in any case; the arrows are optional. The arrows belong
// to holder and not to the scrolled widget, so they stay in place while the content moves.
void GameView::addScrollArrows(GUIWidgetPtr scrolled, GUIWidgetPtr holder, bool arrows) {
    const int32_t w = screenW();
    const int32_t h = screenH();
    const int32_t hT = menuHeight(MENU_TOP_BAR);
    const int32_t hB = menuHeight(MENU_BOTTOM_BAR);
    scrolled->marginLeft = 0;
    // With both bars 40 high, the text keeps 35 pixels free above and 60 below.
    scrolled->marginTop = hT - hT / 8;
    scrolled->marginRight = 0;
    scrolled->marginBottom = hB + hB / 2;
    if (!arrows) return;

    // Pictures use x and y and take their size from the animation; strips use width and height and
    // are placed by their anchors alone. The fields of the other kind are 0 in the table.
    struct Arrow {
        int32_t animation;  // -1: a strip without a look
        int32_t x, y, width, height, anchor, parentAnchor, action;
    };
    // Each arrow is paired with an invisible strip that has the same action, so the pen need not
    // hit the small picture. The upper strip spans the whole width, the lower one twice the top
    // bar's height.
    const Arrow pieces[] = {
        {MENU_ARROW_UP, w / 2, hT / 2, 0, 0, GUI_ALIGN_HCENTER | GUI_ALIGN_BOTTOM, 0,
         GUI_ACTION_SCROLL_UP},
        {-1, 0, 0, w, hT - hT / 8, GUI_ALIGN_HCENTER, GUI_ALIGN_HCENTER, GUI_ACTION_SCROLL_UP},
        {MENU_ARROW_DOWN, w / 2, h - hT / 2, 0, 0, GUI_ALIGN_HCENTER, 0, GUI_ACTION_SCROLL_DOWN},
        {-1, 0, 0, 2 * hT, hT, GUI_ALIGN_HCENTER | GUI_ALIGN_BOTTOM,
         GUI_ALIGN_HCENTER | GUI_ALIGN_BOTTOM, GUI_ACTION_SCROLL_DOWN},
    };
    for (const Arrow& a : pieces) {
        GUIWidgetPtr piece;
        if (a.animation >= 0) {
            piece = addMenuPiece(holder, GUI_LAYER_OVERLAY, a.animation);
            piece->autoSize = true;
            piece->setPosition(a.x, a.y);
        } else {
            piece = dnew<GUIWidget>(-1);
            piece->setLayer(GUI_LAYER_OVERLAY);
            piece->setSize(a.width, a.height);
            holder->addChild(piece);
        }
        piece->anchor = a.anchor;
        piece->parentAnchor = a.parentAnchor;
        // Held down, the pen scrolls a quarter screen every frame.
        piece->chainActionWithSource(scrolled, GUI_EVENT_POINTER, a.action, h / 4, nullptr,
                                     nullptr);
    }
}

// A click has to focus the item as well as activate it, since the pen can land on any item. Fire
// only activates. What the item does then hangs on the event for the activated flag, as with the
// entries of the more-games list.
void GameView::addItemChain(GUIWidgetPtr item) {
    withSound(item->chainAction(GUI_EVENT_CLICK, GUI_ACTION_SET_FLAGS,
                                GUI_STATE_FOCUSED | GUI_STATE_ACTIVATED, nullptr, nullptr),
              SOUND_MENU_SELECT);
    withSound(item->chainAction(GUI_EVENT_FIRE, GUI_ACTION_SET_FLAGS, GUI_STATE_ACTIVATED, nullptr,
                                nullptr),
              SOUND_MENU_SELECT);
}

// Up and down move the focus with the menu sound. A list that scrolls also pages at the pen's
// position and moves a quarter of the screen for page up and page down: 80 pixels on a height of
// 320.
void GameView::addFocusWalk(GUIWidgetPtr list, bool scrolls) {
    withSound(list->addAction(GUI_EVENT_DOWN, GUI_ACTION_FOCUS_NEXT, 0, nullptr, nullptr),
              SOUND_MENU_MOVE);
    withSound(list->addAction(GUI_EVENT_UP, GUI_ACTION_FOCUS_PREVIOUS, 0, nullptr, nullptr),
              SOUND_MENU_MOVE);
    if (!scrolls) return;
    list->chainAction(GUI_EVENT_CLICK, GUI_ACTION_PAGE_AT_POINTER, 0, nullptr, nullptr);
    list->chainAction(GUI_EVENT_PAGE_UP, GUI_ACTION_SCROLL_UP, screenH() / 4, nullptr, nullptr);
    list->chainAction(GUI_EVENT_PAGE_DOWN, GUI_ACTION_SCROLL_DOWN, screenH() / 4, nullptr, nullptr);
}

void GameView::pushOneShot(GUIWidgetPtr screen) {
    // The screen goes onto the stack before it is noted for disposal. In the other order, a
    // disposal run in between would find it off the stack and dispose it unseen.
    GUIEngine::getInstance()->pushScreen(screen);
    retired_.push_back({std::move(screen)});
}

// Disposing first covers the screens closed since the last call; the new one is not in the list
// yet and so is not touched.
void GameView::showOneShot(GUIWidgetPtr screen) {
    disposeClosedScreens();
    pushOneShot(std::move(screen));
}

// Each entry of retired_ is a group of screens that is kept or disposed as a whole. While one of
// them is on the stack, the others stay alive too, so a screen on show can still lead to them.
void GameView::disposeClosedScreens() {
    for (size_t i = 0; i < retired_.size();) {
        bool shown = false;
        for (const GUIWidgetPtr& screen : retired_[i]) shown = shown || onStack(screen);
        if (shown) {
            ++i;
            continue;
        }
        for (const GUIWidgetPtr& screen : retired_[i]) screen->disposeTree();
        // The index stays where it is, because the next group moves into the freed place.
        retired_.erase(retired_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace voyalis
