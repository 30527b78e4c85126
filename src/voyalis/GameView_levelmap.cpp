// The level map, from which every level is played: the shelves picture with the 21 level
// buttons, the finished marks, the selection marker and the hint line; and the level
// intro shown before play begins.

#include <string>
#include <string_view>
#include <utility>

#include "gamelib/ImageFontArray.h"
#include "gamelib/ImageManager.h"
#include "gamelib/ResourceLookup.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/StringManager.h"
#include "guilib/GUIAction.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIModalScreen.h"
#include "guilib/GUIText.h"
#include "guilib/GUIWidget.h"
#include "guilib/GUIWidgetAnimation.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DintArray.h"
#include "kvt/util/DVector.h"
#include "voyalis/GameLogic.h"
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

// Sizes the tables and bounds the loops in this file, so a change of the count also needs new rows
// in kMarkAnchors and new LEVEL_ lines in the positions data.
constexpr int32_t kLevels = GameLogic::kLevelCount;
constexpr int32_t kCentred = GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER;

// Where each level's finished mark hangs on its button: parentAnchor, anchor.
struct MarkAnchor {
    int32_t parentAnchor;
    int32_t anchor;
};
constexpr MarkAnchor kBelow{GUI_ALIGN_HCENTER | GUI_ALIGN_BOTTOM, GUI_ALIGN_HCENTER};
constexpr MarkAnchor kOnEdge{GUI_ALIGN_HCENTER | GUI_ALIGN_BOTTOM, kCentred};
constexpr MarkAnchor kBeside{kCentred, GUI_ALIGN_VCENTER};
constexpr MarkAnchor kBelowLeft{GUI_ALIGN_HCENTER | GUI_ALIGN_BOTTOM, GUI_ALIGN_RIGHT};
// Indexed by the zero-based level, so the rows follow the order of the buttons. A row too many
// does not compile, but a row too few does: the entries left over become zero anchors.
constexpr MarkAnchor kMarkAnchors[kLevels] = {
    kBelow,     kBelow,     kOnEdge, kOnEdge,    kBelow,     kBelow,  kBelow,
    kOnEdge,    kBeside,    kBelow,  kBelowLeft, kBelowLeft, kBelow,  kBelow,
    kBelowLeft, kBelowLeft, kBelow,  kBelow,     kBelow,     kOnEdge, kBelowLeft};

// The ids that are not level buttons among the container's children.
bool isLevelButtonId(int32_t id) {
    // This works by exclusion. Another child with an id of its own in the container's content
    // layer has to be named here, or layoutLevelButtons would give it a level's picture and
    // position.
    return id != GameView::ID_LEVEL_CONTAINER && id != GameView::ID_HINT_PANEL &&
           id != GameView::ID_HINT_TEXT && id != GameView::ID_SELECTION_MARKER && id != -1;
}

// A piece of one to six decimal digits, a minus sign before them allowed.
bool parseCoordinate(std::u16string_view piece, int32_t& out) {
    // A lone minus sign is empty once the sign is dropped and fails the size test below.
    const bool negative = !piece.empty() && piece.front() == u'-';
    if (negative) piece.remove_prefix(1);
    // Six digits keep v at 999999 or less, so the sum below cannot overflow.
    if (piece.empty() || piece.size() > 6) return false;
    int32_t v = 0;
    for (char16_t c : piece) {
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
    }
    // Reached only after the whole piece has passed; on a failure out keeps its old value.
    out = negative ? -v : v;
    return true;
}

// "12x34": two decimal numbers joined by one lower-case x (as the data checker asks); false for
// anything else.
bool parsePosition(const DStringPtr& value, GUIPoint& out) {
    std::u16string_view units = value->units();
    // The split is at the first x. In "12x34x5" the second piece is "34x5", which parseCoordinate
    // refuses.
    const size_t x = units.find(u'x');
    if (x == std::u16string_view::npos) return false;
    // On "12x" out.x is already 12 when the second half fails, so out is usable only when the
    // result is true.
    return parseCoordinate(units.substr(0, x), out.x) &&
           parseCoordinate(units.substr(x + 1), out.y);
}

// The cast is unchecked: the list must hold GUIWidget objects, and i must lie within it.
GUIWidgetPtr child(const kvt::util::DVectorPtr& list, int32_t i) {
    return GUIWidgetPtr(static_cast<GUIWidget*>(list->elementAt(i)));
}

// A widget of the tours atlas's animation in layer of parent, sized by it.
GUIWidgetPtr addToursPiece(const GUIWidgetPtr& parent, int32_t layer, const ImageManagerPtr& atlas,
                           int32_t animation) {
    // The id -1 leaves the piece anonymous. A caller that has to find it again sets an id
    // afterwards, as createLevelScreen does for the finished marks.
    auto piece = dnew<GUIWidget>(-1);
    piece->autoSize = true;
    piece->setLayer(layer);
    piece->addSkin(GUI_PART_BACKGROUND, atlas, animation, true, 0, 0);
    parent->addChild(piece);
    return piece;
}

}  // namespace

// Reads LEVEL_1 up to LEVEL_ followed by kLevels. The points gather in a local vector that is
// moved into levelPositions_ after the last one has parsed, so an exception midway leaves the
// member as it was, and callers that test it for empty will load again.
void GameView::loadLevelPositions() {
    auto table = dnew<StringManager>();
    table->load(kLevelPositionsFile, false, true);
    const std::string file = DStringPtr(kLevelPositionsFile)->toUtf8();
    std::vector<GUIPoint> positions;
    for (int32_t n = 1; n <= kLevels; ++n) {
        DStringPtr key = DStringPtr(u"LEVEL_").plusInt(n);
        DStringPtr value = table->get(key);
        // A missing key answers with the key itself.
        if (value->equalsString(key)) throw ScreenDataError(file, key->toUtf8() + " missing");
        GUIPoint p{0, 0};
        if (!parsePosition(value, p)) {
            throw ScreenDataError(file, "line \"" + key->toUtf8() + "=" + value->toUtf8() +
                                            "\": not two numbers joined by x");
        }
        positions.push_back(p);
    }
    levelPositions_ = std::move(positions);
}

// Changes the widget it is given, or makes an anonymous one for null, and returns it. Both anchors
// are reset to 0, so a caller that wants others must set them after this call; the level buttons
// keep 0 and are placed by setPosition.
GUIWidgetPtr GameView::createAutoSizeWidget(GUIWidgetPtr widget) {
    if (widget.isNull()) widget = dnew<GUIWidget>(-1);
    widget->autoSize = true;
    widget->parentAnchor = widget->anchor = 0;
    return widget;
}

void GameView::addSideScrollArrows(GUIWidgetPtr scrolled, GUIWidgetPtr holder, bool arrows) {
    // The margins are cleared even when no arrows are wanted.
    scrolled->marginLeft = scrolled->marginTop = scrolled->marginRight = scrolled->marginBottom = 0;
    if (!arrows) return;
    const int32_t w = toursAtlas->getAnimationWidth(TOURS_ARROW_LEFT);
    struct Arrow {
        int32_t animation;  // -1: a touch strip without a look
        int32_t anchors;
        int32_t action;
    };
    // The pieces become children of holder while their actions act on scrolled, so the arrows are
    // not part of the content they move. An arrow and its strip share anchors and action.
    const Arrow pieces[] = {
        {TOURS_ARROW_LEFT, GUI_ALIGN_VCENTER, GUI_ACTION_SCROLL_LEFT},
        {-1, GUI_ALIGN_VCENTER, GUI_ACTION_SCROLL_LEFT},
        {TOURS_ARROW_RIGHT, GUI_ALIGN_RIGHT | GUI_ALIGN_VCENTER, GUI_ACTION_SCROLL_RIGHT},
        {-1, GUI_ALIGN_RIGHT | GUI_ALIGN_VCENTER, GUI_ACTION_SCROLL_RIGHT},
    };
    for (const Arrow& a : pieces) {
        GUIWidgetPtr piece;
        if (a.animation >= 0) {
            piece = addToursPiece(holder, GUI_LAYER_DECORATION, toursAtlas, a.animation);
        } else {
            piece = dnew<GUIWidget>(-1);
            piece->setLayer(GUI_LAYER_DECORATION);
            // The strip is a square of three arrow widths, which widens the area that answers to
            // the pen: for an arrow 20 pixels wide it measures 60 by 60.
            piece->setSize(3 * w, 3 * w);
            holder->addChild(piece);
        }
        piece->parentAnchor = piece->anchor = a.anchors;
        // Held down, the pen scrolls half a screen every frame.
        piece->chainActionWithSource(scrolled, GUI_EVENT_POINTER, a.action, screenW() / 2, nullptr,
                                     nullptr);
    }
}

// Pairs the k-th level button in child order with the k-th picture and the k-th point. The value
// of the id plays no part in the pairing, so the children must stand in level order when this
// runs.
void GameView::layoutLevelButtons(GUIWidgetPtr container, int32_t yOffset) {
    if (levelPositions_.empty()) loadLevelPositions();
    kvt::util::DVectorPtr children = container->getChildren(GUI_LAYER_CONTENT);
    int32_t k = 1;
    for (int32_t i = 0; i < children->size() && k <= kLevels; ++i) {
        GUIWidgetPtr button = child(children, i);
        if (!isLevelButtonId(button->id)) continue;
        const GUIPoint p = levelPositions_[static_cast<size_t>(k - 1)];
        button->addSkin(GUI_PART_BACKGROUND, toursAtlas, TOURS_LEVEL_BUTTON + k - 1, true, 0, 0);
        // Counted before the visibility test, so a hidden button still uses up its point: with the
        // third button hidden, the fourth takes entry 3 of the vector and not entry 2. With
        // yOffset 40, a point 120x80 is placed at 120, 120.
        ++k;
        if (button->hasFlags(GUI_STATE_VISIBLE)) button->setPosition(p.x, p.y + yOffset);
    }
}

// Builds the map with the finished marks hidden; refreshLevelScreen later sets buttons and marks
// from the state of the game. The atlas, the marker and the hint panel are members and are reused
// if they exist already.
GUIWidgetPtr GameView::createLevelScreen() {
    // Checked before anything is built: bad data fails here, never while the map shows.
    if (levelPositions_.empty()) loadLevelPositions();
    auto screen = dnew<GUIModalScreen>(-1);
    // The shelves picture has to be there before the hint panel, which wears it as its skin and
    // whose height decides the vertical offset of the map.
    if (shelvesImage.isNull()) loadShelvesImage();
    if (toursAtlas.isNull()) {
        toursAtlas = dnew<ImageManager>();
        toursAtlas->load(u"img/Tours");
    }
    const int32_t w = screenW();
    const int32_t h = screenH();

    // One marker serves the whole map: showLevelInfo moves it from button to button. It is
    // disabled and ignores presses, so that it takes neither focus nor clicks from the button it
    // hangs on.
    if (selectionMarker.isNull()) {
        selectionMarker = dnew<GUIWidget>(ID_SELECTION_MARKER);
        selectionMarker->setLayer(GUI_LAYER_DECORATION);
        selectionMarker->autoSize = true;
        auto marker = dnew<GUIAnimation>(toursAtlas, TOURS_SELECTION_MARKER, true);
        marker->tile = false;
        selectionMarker->addSkinEntry(GUI_PART_BACKGROUND, marker, 0, 0);
        selectionMarker->setFlag(GUI_STATE_VISIBLE, true);
        selectionMarker->setFlag(GUI_STATE_ENABLED, false);
        selectionMarker->focusableWhenDisabled = false;
        selectionMarker->ignorePress = true;
        selectionMarker->parentAnchor = selectionMarker->anchor = kCentred;
    }
    // The selection belongs to the buttons of one map. If it were kept, showLevelInfo would first
    // try to take the marker off a button of an earlier map.
    selectedLevelButton = nullptr;
    if (hintPanel.isNull()) {
        hintPanel = dnew<GUIWidget>(ID_HINT_PANEL);
        hintPanel->autoSize = true;
        hintPanel->ignorePress = true;
        hintPanel->addImageSkin(GUI_PART_BACKGROUND, shelvesImage, 0, 0);
    }
    // Up and down are left to the container, which turns them into left and right. The soft keys
    // get their actions at the end of this method.
    screen->setAction(GUI_EVENT_DOWN, nullptr);
    screen->setAction(GUI_EVENT_UP, nullptr);
    screen->setAction(GUI_EVENT_SOFT_RIGHT, nullptr);
    screen->setAction(GUI_EVENT_SOFT_LEFT, nullptr);
    screen->addAction(GUI_EVENT_SHOW, ACTION_LEVEL_SCREEN_SHOWN, 0, nullptr, nullptr);

    auto container = dnew<GUIWidget>(ID_LEVEL_CONTAINER);
    container->setSize(w, h);
    // Applied to the action that moves the focus and not to the command chained behind it.
    const auto moveSound = [](const GUIActionPtr& a) {
        a->soundId = SOUND_MENU_MOVE;
        a->soundPan = 0;
        a->soundLoop = false;
    };
    moveSound(container->addAction(GUI_EVENT_RIGHT, GUI_ACTION_FOCUS_NEXT, 0, nullptr, nullptr));
    // Chained behind the focus move, so that the command runs with the new button focused.
    container->chainAction(GUI_EVENT_RIGHT, ACTION_LEVEL_FOCUS, 0, nullptr, nullptr);
    moveSound(container->addAction(GUI_EVENT_LEFT, GUI_ACTION_FOCUS_PREVIOUS, 0, nullptr, nullptr));
    container->chainAction(GUI_EVENT_LEFT, ACTION_LEVEL_FOCUS, 0, nullptr, nullptr);
    // Down is passed on as left and up as right, so these keys share the sound, the focus move and
    // the command set above.
    container->addAction(GUI_EVENT_DOWN, GUI_ACTION_SEND_EVENT, GUI_EVENT_LEFT, nullptr, nullptr);
    container->addAction(GUI_EVENT_UP, GUI_ACTION_SEND_EVENT, GUI_EVENT_RIGHT, nullptr, nullptr);
    container->setFocus(true);

    hintPanel->ignorePress = true;
    hintPanel->setFlagNow(GUI_STATE_ENABLED, false);
    hintPanel->focusableWhenDisabled = false;
    hintPanel->setLayer(GUI_LAYER_CONTENT);
    // Half the height the picture leaves over: a screen of 320 and a picture of 240 give 40. A
    // picture taller than the screen gives a negative value, 200 and 240 giving -20. The buttons
    // receive the same offset below and so stay on their shelves.
    const int32_t yS = (h - hintPanel->getBounds().h) >> 1;
    hintPanel->setPosition(0, yS);

    GUIWidgetPtr hintText = createAutoSizeWidget(dnew<GUIWidget>(ID_HINT_TEXT));
    hintText->setLayer(GUI_LAYER_DECORATION);
    hintText->addSkin(GUI_PART_BACKGROUND, toursAtlas, TOURS_HINT_PLATE, true, 0, 0);
    // Set after createAutoSizeWidget, which zeroes both anchors.
    hintText->parentAnchor = hintText->anchor = GUI_ALIGN_HCENTER | GUI_ALIGN_BOTTOM;
    hintText->ignorePress = true;

    GUIWidgetPtr borders;
    // Bands are needed only where the picture leaves room above and below. A spare height of a
    // single pixel shifts down to 0 and gets none.
    if (yS > 0) {
        if (bordersAtlas.isNull()) {
            bordersAtlas = dnew<ImageManager>();
            bordersAtlas->load(u"img/Borders");
        }
        borders = dnew<GUIWidget>(-1);
        borders->setLayer(GUI_LAYER_DECORATION);
        borders->setSize(w, h);
        borders->ignorePress = true;
        // The strip number is also the animation number in the atlas: 0 is the upper band, 1 the
        // lower one, which is anchored to the bottom.
        for (int32_t strip = 0; strip < 2; ++strip) {
            auto piece = dnew<GUIWidget>(-1);
            piece->setLayer(GUI_LAYER_DECORATION);
            piece->setSize(w, bordersAtlas->getAnimationHeight(strip));
            piece->addSkin(GUI_PART_BACKGROUND, bordersAtlas, strip, true, 0, 0);
            if (strip == 1) piece->parentAnchor = piece->anchor = GUI_ALIGN_BOTTOM;
            piece->ignorePress = true;
            borders->addChild(piece);
        }
    }

    addSideScrollArrows(container, screen, true);
    // Added ahead of the buttons in the content layer, so that they lie over the picture.
    container->addChild(hintPanel);
    for (int32_t l = 0; l < kLevels; ++l) {
        GUIWidgetPtr button = createAutoSizeWidget(nullptr);
        // refreshLevelScreen finds the button by this id, and showLevelInfo derives its text keys
        // from it.
        button->id = ID_LEVEL_BUTTON + l;
        button->tabIndex = l;
        addItemChain(button);
        // The command carries the level, so the kLevels values from ACTION_LEVEL_BASE on must stay
        // free of other commands.
        button->chainAction(GUI_EVENT_ACTIVATED_SET, ACTION_LEVEL_BASE + l, 0, nullptr, nullptr);
        // Five looks are used in rotation: the button with index 7 gets look 2.
        GUIWidgetPtr mark =
            addToursPiece(button, GUI_LAYER_DECORATION, toursAtlas, TOURS_FINISHED_MARK + l % 5);
        // The marks share one id, so a mark has to be looked up from its own button, as
        // refreshLevelScreen does.
        mark->id = ID_FINISHED_MARK;
        mark->parentAnchor = kMarkAnchors[l].parentAnchor;
        mark->anchor = kMarkAnchors[l].anchor;
        mark->ignorePress = true;
        mark->setFlag(GUI_STATE_ENABLED, false);
        mark->setFlag(GUI_STATE_VISIBLE, false);
        container->addChild(button);
    }
    container->scrollYEnabled = false;
    container->ignorePress = true;
    // Needs the finished row of buttons, since it walks the container's children.
    layoutLevelButtons(container, yS);
    container->focusFirst();

    screen->ignorePress = true;
    screen->addChild(container);
    if (!borders.isNull()) screen->addChild(borders);
    // A direct child of the screen, because showLevelInfo climbs from a button to the container
    // and on to the screen to find it.
    screen->addChild(hintText);
    screen->addChild(selectionMarker);
    // Collects the actions that lead to the main menu, so that showLevelScreen can point them at
    // the current one. Those of an earlier map are dropped here.
    levelMapBack_.clear();
    if (touchScreen) {
        GUIWidgetPtr corner =
            addToursPiece(screen, GUI_LAYER_OVERLAY, toursAtlas, TOURS_MENU_BUTTON);
        corner->parentAnchor = corner->anchor = GUI_ALIGN_RIGHT;
        // The map is popped before the menu is pushed, so the menu takes its place instead of
        // lying on top of it.
        corner->addAction(GUI_EVENT_CLICK, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
        levelMapBack_.push_back(
            corner->chainAction(GUI_EVENT_CLICK, GUI_ACTION_PUSH_SCREEN, 0, mainMenu, nullptr));
    }
    screen->addAction(GUI_EVENT_SOFT_RIGHT, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
    levelMapBack_.push_back(
        screen->chainAction(GUI_EVENT_SOFT_RIGHT, GUI_ACTION_PUSH_SCREEN, 0, mainMenu, nullptr));
    // The left soft key repeats the right one and therefore needs no entry of its own in
    // levelMapBack_.
    screen->addAction(GUI_EVENT_SOFT_LEFT, GUI_ACTION_SEND_EVENT, GUI_EVENT_SOFT_RIGHT, nullptr,
                      nullptr);
    return screen;
}

// The map is built on the first call and kept. If building it throws, levelScreen stays null and
// the next call tries again.
void GameView::showLevelScreen() {
    releaseGameImages();
    if (levelScreen.isNull()) {
        levelScreen = createLevelScreen();
    } else if (shelvesImage.isNull()) {
        // The picture was let go while the map was kept, so it is loaded again and put back on the
        // existing panel.
        loadShelvesImage();
        hintPanel->addImageSkin(GUI_PART_BACKGROUND, shelvesImage, 0, 0);
    }
    // A main menu built since (a change of language) replaced the one the map was built
    // with, and the replaced one is disposed: the way back leads to the current one.
    for (const GUIActionPtr& back : levelMapBack_) back->setTarget(mainMenu);
    GUIEngine::getInstance()->pushScreen(levelScreen);
}

// Brings the map in line with the game. It does nothing unless the top screen holds the level
// container, so it may be called while another screen is showing.
void GameView::refreshLevelScreen() {
    GUIWidgetPtr top = GUIEngine::getInstance()->getTopScreen();
    if (top.isNull() || logic.isNull()) return;
    GUIWidgetPtr container = top->findById(ID_LEVEL_CONTAINER, false);
    if (container.isNull()) return;
    container->scrollXEnabled = true;
    GUIWidgetPtr current;
    for (int32_t l = 0; l < kLevels; ++l) {
        GUIWidgetPtr button = container->findById(ID_LEVEL_BUTTON + l, false);
        if (button.isNull()) continue;
        const bool open = logic->isLevelUnlocked(l);
        // A locked level is hidden as well as disabled, and the next lines keep it from taking
        // focus.
        button->setFlag(GUI_STATE_ENABLED, open);
        button->setFlag(GUI_STATE_VISIBLE, open);
        button->focusableWhenDisabled = open;
        if (open) {
            GUIWidgetPtr mark = button->findById(ID_FINISHED_MARK, false);
            // A score of 0 already counts as finished; a negative one does not. The length test
            // covers a score array shorter than the list of levels.
            const bool finished = !logic->gameScores.isNull() && l < logic->gameScores->length() &&
                                  logic->gameScores->at(l) >= 0;
            if (!mark.isNull()) mark->setFlag(GUI_STATE_VISIBLE, finished);
        }
        if (l == logic->level) current = button;
    }
    container->scrollXEnabled = true;
    // A level number without a button leaves the marker, the hint and the focus as they were.
    if (current.isNull()) return;
    showLevelInfo(current);
    current->setFocus(true);
}

void GameView::showLevelInfo(GUIWidgetPtr button) {
    if (button.isNull()) return;
    // The marker must leave the old button before selectedLevelButton is overwritten, as that
    // member is the only record of where it hangs.
    if (!selectedLevelButton.isNull() && !selectionMarker.isNull()) {
        selectedLevelButton->removeChild(selectionMarker);
    }
    selectedLevelButton = button;
    // The marker exists once the map was built.
    if (!selectionMarker.isNull()) {
        selectionMarker->setFlag(GUI_STATE_VISIBLE, true);
        button->addChild(selectionMarker);
    }

    // The fixed 10 is tied to the value of ID_LEVEL_BUTTON: changing that constant alone would
    // shift the text keys of all the buttons.
    const int32_t n = button->id - 10;
    // Two lookups: the first text names the key of the second. For n = 5, if B5_CAT reads "X", the
    // line shown is the text of X_THEME. The map line below works likewise, from B5_MAP to a key
    // beginning with MAP_.
    DStringPtr theme =
        text(text(DStringPtr(u"B").plusInt(n).plusLiteral(u"_CAT")).plusLiteral(u"_THEME"));
    DStringPtr map =
        text(DStringPtr(u"MAP_").plus(text(DStringPtr(u"B").plusInt(n).plusLiteral(u"_MAP"))));
    GUIWidget* parent = button->getParentRaw();
    GUIWidget* screen = parent == nullptr ? nullptr : parent->getParentRaw();
    if (screen != nullptr) {
        GUIWidgetPtr hint = screen->findById(ID_HINT_TEXT, false);
        if (!hint.isNull()) {
            hint->setText(theme.plusLiteral(u"<BR>").plus(map));
            GUITextPtr t = hint->getGUIText();
            t->align = kCentred;
            setTextFont(t, ScreenCanvas::fonts->get(ScreenCanvas::FONT_GAME));
        }
    }
    // Raised above its neighbours, so that they do not cover the marker.
    button->bringToFront();
}

GUIWidgetPtr GameView::createLevelIntroScreen() {
    GUIWidgetPtr screen = createModalScreen(u"START", nullptr, nullptr);
    auto message = dnew<GUIWidget>(-1);
    message->setSize(screenW(), screenH());
    message->setPosition(0, 0);
    message->setTextId(u"LEVEL_MSG");
    GUITextPtr t = message->getGUIText();
    t->align = kCentred;
    setTextFont(t, ScreenCanvas::fonts->get(ScreenCanvas::FONT_MENU_WHITE));
    // Without a game the intro reads as the first level of the first tour.
    const int32_t level = logic.isNull() ? 0 : logic->level;
    const int32_t inTour = logic.isNull() ? 0 : logic->getLevelInTour();
    // Levels count from 0 and tours are shown from 1. With seven levels to a tour, index 9 would
    // give 9 / 7 + 1 = 2.
    t->setToken(u"%TOUR%", kvt::lang::DInteger::toString(level / GameLogic::kLevelsPerTour + 1));
    t->setToken(u"%LEVEL%", kvt::lang::DInteger::toString(inTour + 1));
    t->setToken(u"%LEVEL_NAME%", DStringPtr(u"<FONT FACE=%FONT_MENU_RED%>").plus(text(u"LEVEL")));
    DStringPtr category =
        logic.isNull() || logic->categoryKey.isNull() ? DStringPtr(u"") : text(logic->categoryKey);
    t->setToken(u"%LEVEL_MESSAGE%", DStringPtr(u"<FONT FACE=%FONT_MENU_WHITE%>").plus(category));
    screen->addChild(message);
    // The intro closes before the level starts, so ACTION_START_LEVEL does not find it on top.
    screen->addAction(GUI_EVENT_FIRE, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
    screen->chainAction(GUI_EVENT_FIRE, ACTION_START_LEVEL, 0, nullptr, nullptr);
    return screen;
}

void GameView::showLevelIntro() {
    disposeClosedScreens();
    pushOneShot(createLevelIntroScreen());
}

}  // namespace voyalis
