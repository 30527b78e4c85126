/*
 * Holds the part of the view that the screens share: the painter chosen by top-level state, the
 * collaborators handed in, and guarded access to the game atlas and the UI texts. The controller's
 * objects must be set before the states that use them are painted. Dropping the images also marks
 * the map as not laid out, so pictures and layout are rebuilt together.
 */
#include "voyalis/GameView.h"

#include <utility>

#include "gamelib/Animation.h"
#include "gamelib/AnimationArray.h"
#include "gamelib/GameLib.h"
#include "gamelib/ImageManager.h"
#include "gamelib/SoundManager.h"
#include "gamelib/StringManager.h"
#include "gamelib/VirtualKeyboard.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIText.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "voyalis/GameLogic.h"
#include "voyalis/ProgressCurves.h"

namespace voyalis {

using gamelib::ImageManagerPtr;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DGraphicsPtr;

const DStringPtr& NumberText::of(int32_t number) {
    // The null test matters for a first call with 0: value already starts at 0, so comparing
    // numbers alone would return the null text.
    if (text.isNull() || number != value) {
        text = kvt::lang::DInteger::toString(number);
        value = number;
    }
    return text;
}

GameView::GameView() = default;

GameView::~GameView() = default;

void GameView::setGameLogic(GameLogicPtr rules) { logic = std::move(rules); }

void GameView::setSoundManager(gamelib::SoundManagerPtr sounds) {
    soundManager = std::move(sounds);
}

void GameView::setLanguages(kvt::lang::DStringArrayPtr names, kvt::lang::DStringArrayPtr codes) {
    languageNames = std::move(names);
    languageCodes = std::move(codes);
}

void GameView::setTexts(gamelib::StringManagerPtr table) { texts = std::move(table); }

void GameView::setLinkTable(gamelib::StringManagerPtr links) { linkTable = std::move(links); }

void GameView::setVirtualKeyboard(gamelib::VirtualKeyboardPtr board) {
    keyboard = std::move(board);
}

void GameView::paint(DGraphicsPtr g, GameState gameState, PlayState playState) {
    switch (gameState) {
        case GAME_STATE_PLAY:
            paintPlay(g, playState);
            break;
        case GAME_STATE_NAME_ENTRY:
            // The keyboard is used without a null test, so it must be set before name entry;
            // offscreen still holds the last composed screen.
            keyboard->paint(g, offscreen);
            break;
        case GAME_STATE_MENU:
            if (gamelib::GUIEngine* engine = gamelib::GUIEngine::current()) engine->paint(false);
            break;
        case GAME_STATE_CONTROLS:
            break;
    }
}

void GameView::releaseGameImages() {
    offscreen = nullptr;
    background = nullptr;
    gameAtlas = nullptr;
    signAtlas = nullptr;
    badgeAtlas = nullptr;
    // Zero makes the next buildGameScreen lay the map out again.
    mapSize = 0;
}

gamelib::AnimationPtr GameView::getAnimation(int32_t index) {
    if (gameAtlas.isNull()) return nullptr;
    return gamelib::AnimationPtr(gameAtlas->animationAt(index));
}

int32_t GameView::animWidth(int32_t index) {
    return gameAtlas.isNull() ? 0 : gameAtlas->getAnimationWidth(index);
}

int32_t GameView::animHeight(int32_t index) {
    return gameAtlas.isNull() ? 0 : gameAtlas->getAnimationHeight(index);
}

void GameView::drawGameAnimation(const DGraphicsPtr& g, int32_t index, int32_t x, int32_t y) {
    // Unlike the size getters above, this needs a loaded atlas.
    gameAtlas->drawAnimation(g, index, x, y, 0, 0, false, 255);
}

DStringPtr GameView::text(DStringPtr key) {
    // Chosen on each call, so a table set later takes effect at the next lookup.
    gamelib::StringManagerPtr table = texts.isNull() ? gamelib::GameLib::texts : texts;
    if (table.isNull()) return key;
    return table->get(key);
}

}  // namespace voyalis
