// The two state machines: what entering a GameState or a PlayState does, the pause that
// leaves a running level for the main menu, and the frame's paint.

#include <cstdint>

#include "gamelib/GameLib.h"
#include "gamelib/ImageFont.h"
#include "gamelib/ImageFontArray.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/SoundManager.h"
#include "gamelib/VirtualKeyboard.h"
#include "guilib/GUIEngine.h"
#include "kvt/lang/CurrentTime.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/media/DPlayer.h"
#include "kvt/util/DRandom.h"
#include "voyalis/Game.h"
#include "voyalis/GameLogic.h"
#include "voyalis/GameView.h"
#include "voyalis/HiscoreTable.h"

namespace voyalis {

using gamelib::GameLib;
using gamelib::ScreenCanvas;
using kvt::lang::DStringPtr;

namespace {

int64_t now() { return static_cast<int64_t>(kvt::lang::currentTimeMillis()); }

// The name the keyboard starts with: the mode's last name, else the other table's.
DStringPtr presetName(const HiscoreTablePtr& mine, const HiscoreTablePtr& other) {
    // A table that has stored no name yet gives an empty string, so when both are empty the
    // keyboard starts empty.
    DStringPtr name = mine->getLastName();
    if (name.isNull() || name->length() == 0) name = other->getLastName();
    return name;
}

// The keyboard of the name entry: made once, preset, its keys as wide as "OK" in the game
// font, centred again for that width.
void prepareKeyboard(Game& game) {
    if (game.keyboard.isNull()) {
        game.keyboard = kvt::lang::dnew<gamelib::VirtualKeyboard>();
        game.view->setVirtualKeyboard(game.keyboard);
    }
    // Any nonzero hardcore picks the hardcore table first, the same test that update uses when it
    // stores the finished name.
    const bool hard = game.logic->hardcore != 0;
    game.keyboard->init(hard ? presetName(game.hardcoreTable, game.normalTable)
                             : presetName(game.normalTable, game.hardcoreTable));
    const int32_t cell =
        ScreenCanvas::fonts->get(ScreenCanvas::FONT_GAME)->stringWidth(DStringPtr(u"OK")) + 4;
    game.keyboard->setCellSize(cell, cell);
    // The width is read back after setCellSize and multiplied in 64 bits, so the product cannot
    // overflow. Half of what the keys leave free becomes the left margin: keys 200 wide in all on
    // a 240 wide screen start at 20, and the text at 25. Keys wider than the screen give a
    // negative margin.
    const int64_t left = (static_cast<int64_t>(ScreenCanvas::screenWidth) -
                          static_cast<int64_t>(game.keyboard->getCellWidth()) *
                              gamelib::VirtualKeyboard::kColumns) >>
                         1;
    game.keyboard->keyboardX = static_cast<int32_t>(left);
    game.keyboard->textX = static_cast<int32_t>(left + 5);
}

}  // namespace

// Forgets held keys, the last key code and the queued keys, so that input meant for one state is
// not read by the next. ScreenCanvas::pointerDown is not touched here; updateInput clears it
// itself once it has taken a tap.
void Game::resetInput() {
    ScreenCanvas::keyUp = ScreenCanvas::keyDown = ScreenCanvas::keyLeft = false;
    ScreenCanvas::keyRight = ScreenCanvas::keyFire = false;
    ScreenCanvas::keyGameA = ScreenCanvas::keyGameB = false;
    ScreenCanvas::keyGameC = ScreenCanvas::keyGameD = false;
    ScreenCanvas::keySoftLeft = ScreenCanvas::keySoftRight = false;
    ScreenCanvas::keyUpExtra = ScreenCanvas::keyDownExtra = false;
    ScreenCanvas::keyOther = false;
    ScreenCanvas::anyKeyPressed = false;
    ScreenCanvas::pointerDragging = false;
    ScreenCanvas::lastKeyCode = 0;
    ScreenCanvas::clearKeyQueue();
}

// Every change drops the pending input and goes back to key map 0; play then switches to map 1.
// Entering the current state again makes previousGameState equal to gameState, which the menu case
// relies on to leave its music running.
void Game::setState(int32_t state) {
    resetInput();
    if (!GameLib::canvas.isNull()) GameLib::canvas->buildKeyMaps(0);
    previousGameState = gameState;
    gameState = state;
    switch (state) {
        case GAME_STATE_MENU:
            // Menu and controls share one track, so moving between them must not restart it.
            // Coming from play or the name entry stops all that still sounds first.
            if (previousGameState != GAME_STATE_MENU && previousGameState != GAME_STATE_CONTROLS) {
                sounds->stop(-1, false);
                sounds->play(SOUND_MENU_MUSIC, true, 0);
            }
            break;
        case GAME_STATE_PLAY: {
            if (!GameLib::canvas.isNull()) GameLib::canvas->buildKeyMaps(1);
            ScreenCanvas::hiddenLevelRequested = false;
            pausedLevel = false;
            sounds->stop(-1, false);
            int32_t r = random->next(32);
            // |r| of the most negative value stays negative: the remainder is taken unsigned.
            const uint32_t magnitude =
                r < 0 ? 0u - static_cast<uint32_t>(r) : static_cast<uint32_t>(r);
            // Picks one of three tracks with consecutive numbers: r = -5 gives magnitude 5, and 5
            // % 3 = 2, the third track.
            sounds->play(SOUND_GAME_MUSIC_1 + static_cast<int32_t>(magnitude % 3), true, 0);
            // One reading serves two waits: updatePlaying ignores input until INPUT_LOCK_MS after
            // stateStamp, and the first cursor step has to wait out CURSOR_REPEAT_MS.
            cursorKeyStamp = stateStamp = now();
            break;
        }
        case GAME_STATE_NAME_ENTRY:
            prepareKeyboard(*this);
            break;
        default:
            break;
    }
}

// Some states are only passed through: they play a sound, set a stamp and call this method again,
// so on return playState may differ from the argument. After PLAY_CURSOR_MOVED, for example,
// playState is PLAY_ANSWERING and previousPlayState is PLAY_CURSOR_MOVED.
void Game::setPlayState(int32_t state) {
    previousPlayState = playState;
    playState = state;
    switch (state) {
        case PLAY_ANSWERING:
            // Only the step out of PLAY_ANSWERED opens a new question with a full clock. Returning
            // from a cursor move or the zoom must keep the remaining time, or moving the cursor
            // would refill it.
            if (previousPlayState == PLAY_ANSWERED) {
                logic->remainingTime = logic->getTimeLimit();
                answerClock = now();
            }
            logic->result = 0;
            break;
        case PLAY_GAME_OVER:
            saveProgress();
            deleteSavedGame();
            pausedLevel = false;
            sounds->stop(-1, false);
            sounds->playOnce(SOUND_OVER, 0);
            resetInput();
            // Posted after the saved game and pausedLevel are gone, so the action finds the final
            // situation when the menu handles it.
            view->postAction(GameView::SOURCE_MAIN_MENU, ACTION_UPDATE_CONTINUE);
            break;
        case PLAY_LEVEL_INTRO:
            answerClock = digitKeyStamp = now();
            logic->result = 0;
            // The screen on top has to go before the intro is shown, and the old shelves image
            // before the game screen is built again.
            gamelib::GUIEngine::getInstance()->popScreen();
            view->shelvesImage = nullptr;
            view->buildGameScreen();
            view->showLevelIntro();
            // The intro is a menu screen, so the game itself waits in the menu state. The play
            // state is already PLAY_ANSWERING by then, ready for the later change to
            // GAME_STATE_PLAY.
            setState(GAME_STATE_MENU);
            setPlayState(PLAY_ANSWERING);
            break;
        case PLAY_LEVEL_PASSED:
            sounds->stop(-1, false);
            sounds->playOnce(SOUND_VICTORY, 0);
            resetInput();
            saveProgress();
            saveGame();
            break;
        case PLAY_GAME_COMPLETE:
            sounds->stop(-1, false);
            sounds->playOnce(SOUND_VICTORY, 0);
            resetInput();
            saveProgress();
            pausedLevel = false;
            view->postAction(GameView::SOURCE_MAIN_MENU, ACTION_UPDATE_CONTINUE);
            break;
        case PLAY_CURSOR_MOVED:
            sounds->playOnce(SOUND_CHOOSE_SEGMENT, 0);
            setPlayState(PLAY_ANSWERING);
            break;
        case PLAY_SEGMENT_RIGHT:
            sounds->playOnce(SOUND_ENLARGE_MAP, 0);
            view->startZoom(static_cast<int32_t>(ZOOM_MS));
            // Stamped before the next state is entered, because updatePlaying measures the zoom
            // from here and ends it after the same ZOOM_MS that startZoom was given.
            playStateStamp = now();
            setPlayState(logic->event);
            break;
        case PLAY_RIGHT:
        case PLAY_WRONG:
        case PLAY_ALMOST:
            sounds->playOnce(state == PLAY_RIGHT   ? SOUND_RIGHT
                             : state == PLAY_WRONG ? SOUND_WRONG
                                                   : SOUND_ALMOST,
                             0);
            // Starts the wait and the blinking that updatePlaying and updateBlink measure;
            // logic->event, left by the answer, names the state that does the waiting.
            playStateStamp = now();
            setPlayState(logic->event);
            break;
        default:
            break;
    }
}

void Game::pause(bool stopSounds) {
    // Relies on the numeric order of the play states: from PLAY_GAME_OVER on there is no running
    // level to come back to, so only the sound part below applies.
    if (gameState == GAME_STATE_PLAY && playState < PLAY_GAME_OVER) {
        pausedLevel = true;
        resetInput();
        gamelib::GUIEngine::getInstance()->popScreen();
        view->showMainMenu(true);
        setState(GAME_STATE_MENU);
        view->postAction(GameView::SOURCE_MAIN_MENU, ACTION_UPDATE_CONTINUE);
    }
    // Comes after setState, which has just started the menu music. That is silenced too, and
    // menuMusicPending makes update start it again in the next menu step.
    if (stopSounds) {
        sounds->stop(-1, false);
        menuMusicPending = true;
    }
}

void Game::paint(kvt::microedition::lcdui::DGraphicsPtr g) {
    view->paint(g, static_cast<GameState>(gameState), static_cast<PlayState>(playState));
}

}  // namespace voyalis
