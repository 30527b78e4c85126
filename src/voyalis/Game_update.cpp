// The frame update: the menus' dispatch, the name entry's keyboard, and play with its
// timers (input lock, result wait, zoom, the diagrams' wait, key repeats, the timed mode's
// clock) and its input (digits, diagonal and cursor keys, the pen, fire).

#include <cstdint>

#include "gamelib/Animation.h"
#include "gamelib/GameLib.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/SoundManager.h"
#include "gamelib/VirtualKeyboard.h"
#include "guilib/GUIEngine.h"
#include "kvt/lang/CurrentTime.h"
#include "kvt/lang/DString.h"
#include "kvt/media/DPlayer.h"
#include "voyalis/Game.h"
#include "voyalis/GameLogic.h"
#include "voyalis/GameView.h"
#include "voyalis/HiscoreTable.h"

namespace voyalis {

using gamelib::GameLib;
using gamelib::ScreenCanvas;

namespace {

int64_t now() { return static_cast<int64_t>(kvt::lang::currentTimeMillis()); }

bool keyOrTap() { return ScreenCanvas::anyKeyPressed || ScreenCanvas::pointerDown; }

// The game's score: the earlier levels, this level and its bonus, added as the rules add
// scores (wrapping 32-bit).
int32_t gameTotal(const GameLogic& rules) {
    // Unsigned addition wraps where signed overflow would be undefined: 2147483647 + 1 becomes
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(rules.earlierTotal) +
                                static_cast<uint32_t>(rules.levelPoints) +
                                static_cast<uint32_t>(rules.bonus));
}

// One axis of the 3x3 grid: below 0 becomes 2, 3 becomes 0.
int32_t wrapGrid(int32_t v) { return v < 0 ? 2 : v > 2 ? 0 : v; }

}  // namespace

void Game::update() {
    // Polled before the state is looked at, so a score request goes on in the menus, in play and
    // in the name entry alike.
    if (requestRunning) pollHiscoreRequest();
    switch (gameState) {
        case GAME_STATE_MENU:
            // Set by pause when it stopped the sounds; the music comes back with the first menu
            // step that runs afterwards.
            if (menuMusicPending) {
                sounds->play(SOUND_MENU_MUSIC, true, 0);
                menuMusicPending = false;
            }
            processActions();
            break;
        case GAME_STATE_PLAY:
            updatePlaying();
            break;
        case GAME_STATE_NAME_ENTRY: {
            keyboard->update();
            if (!keyboard->isDone()) break;
            HiscoreTablePtr table = logic->hardcore != 0 ? hardcoreTable : normalTable;
            // Worked out again from the rules rather than carried over from the final diagram, so
            // the rules must still hold the finished game's points here.
            const int32_t total = gameTotal(*logic);
            // The entry and the last name go in before save, so both reach the store together, and
            // before the hiscore screen is created from the same table.
            table->add(keyboard->getText(), total);
            table->setLastName(keyboard->getText());
            table->save();
            view->askRefreshGlobalHiscore(0);
            view->showOneShot(view->createHiscoreScreen(table));
            sounds->play(SOUND_MENU_MUSIC, true, 0);
            setState(GAME_STATE_MENU);
            break;
        }
        default:
            break;
    }
}

// One step of play. Leaving the game is checked first, then the current state's timer runs. A case
// that returns keeps this step's input from the board, while one that breaks lets updateInput read
// it.
void Game::updatePlaying() {
    const int64_t t = now();
    if (t - stateStamp < INPUT_LOCK_MS) {
        resetInput();
        return;
    }
    if (ScreenCanvas::pointerDown) {
        gamelib::AnimationPtr button = view->getAnimation(GameView::ANIM_MENU_BUTTON_TIMED);
        // The button occupies the top right corner: 30 wide on a 240 wide screen, it takes taps
        // from x = 210 on. Without the animation there is no such area. Checking it before
        // updateInput keeps the tap from being taken for a cell.
        if (!button.isNull() &&
            ScreenCanvas::pointerX >= ScreenCanvas::screenWidth - button->getBoxWidth() &&
            ScreenCanvas::pointerY <= button->getBoxHeight()) {
            pause(false);
            return;
        }
    }
    if (ScreenCanvas::keySoftLeft || ScreenCanvas::keySoftRight) {
        pause(false);
        return;
    }
    if (ScreenCanvas::hiddenLevelRequested) {
        // Taken back before the range check, so a number outside the levels is dropped instead of
        // being tried again at each step.
        ScreenCanvas::hiddenLevelRequested = false;
        const int32_t n = ScreenCanvas::hiddenLevelNumber;
        if (n >= 1 && n <= GameLogic::kLevelCount) {
            // The requested number counts from 1 and startLevel from 0: request 1 starts level 0.
            logic->startLevel(n - 1);
            setPlayState(PLAY_LEVEL_INTRO);
            return;
        }
    }

    // Time since the last stamp; the result wait, the zoom and the diagrams all measure from it.
    const int64_t e = t - playStateStamp;
    switch (playState) {
        case PLAY_ANSWERING:
            if (logic->hardcore == 1) {
                // Charges the time since the previous reading and moves the reading on, so no
                // stretch is counted twice: 5000 left and 40 ms passed gives 4960.
                logic->remainingTime -= t - answerClock;
                answerClock = t;
                if (logic->remainingTime <= TIME_WARNING_MS &&
                    logic->remainingTime + GameLib::frameTime != 0) {
                    sounds->playOnce(SOUND_TIME, 0);
                }
                if (logic->remainingTime <= 0) {
                    // 0 is no cell, so running out of time counts as an answer without a choice.
                    // This path goes straight to logic->event and not through logic->result as a
                    // chosen cell does, so it has to set playStateStamp itself.
                    logic->answer(0);
                    playStateStamp = t;
                    setPlayState(logic->event);
                    // The question is closed: a tap or key of this frame must not answer
                    // the next one as well.
                    return;
                }
            }
            break;
        case PLAY_ANSWERED:
            if (e > RESULT_WAIT_MS) {
                sounds->playOnce(SOUND_QUESTION, 0);
                // Entered from PLAY_ANSWERED, so setPlayState also refills the clock. The fade
                // goes back to full for the next result.
                setPlayState(PLAY_ANSWERING);
                view->buildGameScreen();
                view->fadeAlpha = 255;
                break;
            }
            updateBlink();
            // Stops at 0: with 20 left and a step of 25 the difference would be negative.
            view->fadeAlpha = view->fadeAlpha > fadeStep ? view->fadeAlpha - fadeStep : 0;
            resetInput();
            return;
        case PLAY_LEVEL_CLEARED:
        case PLAY_GAME_CLEARED:
        case PLAY_LEVEL_FAILED:
            if (e > RESULT_WAIT_MS) {
                // PLAY_LEVEL_FAILED is the remaining case and leads to PLAY_GAME_OVER. Returning
                // at once keeps a key of this step from skipping the new state.
                setPlayState(playState == PLAY_LEVEL_CLEARED  ? PLAY_LEVEL_PASSED
                             : playState == PLAY_GAME_CLEARED ? PLAY_GAME_COMPLETE
                                                              : PLAY_GAME_OVER);
                return;
            }
            updateBlink();
            resetInput();
            return;
        case PLAY_ZOOM: {
            if (e > ZOOM_MS) {
                // The state left is PLAY_ZOOM, so the question keeps its remaining time.
                setPlayState(PLAY_ANSWERING);
                view->buildGameScreen();
                break;
            }
            const int64_t f = GameLib::frameTime;
            // Steps only once a whole frame time has passed since the zoom began. With f = 40, e =
            // 30 gives -10 / 40 = 0 and 30 / 40 = 0, no step; e = 50 gives 0 and 1, a step. A
            // frame time of 0 must not reach the division.
            if (f > 0 && (e - f) / f != e / f) view->stepZoom();
            resetInput();
            return;
        }
        case PLAY_GAME_OVER:
        case PLAY_GAME_COMPLETE:
            if (keyOrTap()) {
                setPlayState(PLAY_FINAL_DIAGRAM);
                resetInput();
                // Starts the diagram's wait, during which further presses are ignored.
                playStateStamp = t;
            }
            return;
        case PLAY_LEVEL_PASSED:
            if (keyOrTap()) {
                resetInput();
                view->showLevelScreen();
                setState(GAME_STATE_MENU);
            }
            return;
        case PLAY_FINAL_DIAGRAM:
            if (!keyOrTap()) return;
            // Presses that come too early are dropped, so the one that opened the diagram does not
            // close it as well.
            if (e < DIAGRAM_WAIT_MS) {
                resetInput();
                return;
            }
            {
                HiscoreTablePtr table = logic->hardcore != 0 ? hardcoreTable : normalTable;
                const int32_t total = gameTotal(*logic);
                // A score that only equals the lowest entry does not qualify and goes straight to
                // the menu.
                setState(table->qualifies(total) ? GAME_STATE_NAME_ENTRY : GAME_STATE_MENU);
                view->showMainMenu(false);
            }
            return;
        case PLAY_IQ_DIAGRAM:
            if (!keyOrTap()) return;
            if (e < DIAGRAM_WAIT_MS) {
                resetInput();
                return;
            }
            // Set directly and not through setState, so the music, the key maps and
            // previousGameState stay as they are.
            gameState = GAME_STATE_MENU;
            playStateStamp = t;
            return;
        default:
            break;
    }
    updateInput();
}

// Gathers at most one choice per step, with 0 for none, from a digit, the pen or fire, and answers
// in a single place at the end. Direction keys only move the cursor.
void Game::updateInput() {
    const int64_t t = now();
    int32_t choice = 0;
    // Read first, because resetInput sets lastKeyCode to 0.
    const int32_t code = ScreenCanvas::lastKeyCode;
    if (ScreenCanvas::anyKeyPressed && code >= '1' && code <= '9') {
        if (t - digitKeyStamp > DIGIT_REPEAT_MS) {
            choice = code - '0';
            digitKeyStamp = t;
        }
        // Cleared even when the digit came too soon after the last one. This drops fire too, so a
        // digit wins over fire in the same step.
        resetInput();
    } else if (ScreenCanvas::keyGameA || ScreenCanvas::keyGameB || ScreenCanvas::keyGameC ||
               ScreenCanvas::keyGameD) {
        if (t - cursorKeyStamp > CURSOR_REPEAT_MS) {
            // The four keys are the diagonals: A is up left, B up right, C down left and D down
            // right.
            const int32_t dx = ScreenCanvas::keyGameA || ScreenCanvas::keyGameC ? -1 : 1;
            const int32_t dy = ScreenCanvas::keyGameA || ScreenCanvas::keyGameB ? -1 : 1;
            moveCursor(dx, dy);
            setPlayState(PLAY_CURSOR_MOVED);
            cursorKeyStamp = t;
        }
    } else if ((ScreenCanvas::keyLeft || ScreenCanvas::keyRight || ScreenCanvas::keyUp ||
                ScreenCanvas::keyDown) &&
               t - cursorKeyStamp > CURSOR_REPEAT_MS) {
        // Left wins over right and up over down when both are held; one of each pair together
        // moves diagonally.
        const int32_t dx = ScreenCanvas::keyLeft ? -1 : ScreenCanvas::keyRight ? 1 : 0;
        const int32_t dy = ScreenCanvas::keyUp ? -1 : ScreenCanvas::keyDown ? 1 : 0;
        moveCursor(dx, dy);
        cursorKeyStamp = t;
        setPlayState(PLAY_CURSOR_MOVED);
    }

    // A tap replaces a digit chosen in this step. It is cleared here so that one tap answers one
    // question.
    if (ScreenCanvas::pointerDown) {
        choice = view->getCellAt();
        ScreenCanvas::pointerDown = false;
    } else if (ScreenCanvas::keyFire) {
        choice = logic->cursorCell;
        ScreenCanvas::keyFire = false;
    }
    // Also filters out fire pressed while the cursor is still at 0, that is, before a cell has
    // been picked.
    if (choice >= 1 && choice <= 9) {
        logic->cursorCell = choice;
        // Must come before setPlayState, which takes the result it leaves and then goes on to
        // logic->event.
        logic->answer(choice);
        setPlayState(logic->result);
    }
}

void Game::moveCursor(int32_t dx, int32_t dy) {
    // With no cursor yet, the first key only makes it appear and its direction is ignored.
    if (logic->cursorCell == 0) {
        logic->cursorCell = DEFAULT_CURSOR_CELL;
        return;
    }
    // Cells run from 1 to 9 row by row, so cell - 1 splits into column and row. Right from cell 3:
    // column 2 + 1 wraps to 0, row 0 stays, giving cell 1. Steps of at most one need just a single
    // wrap.
    const int32_t column = wrapGrid((logic->cursorCell - 1) % 3 + dx);
    const int32_t row = wrapGrid((logic->cursorCell - 1) / 3 + dy);
    logic->cursorCell = row * 3 + column + 1;
}

void Game::updateBlink() {
    const int64_t e = now() - playStateStamp;
    // Shown up to BLINK_HIDE_MS, hidden until BLINK_SHOW_MS, then shown again. A clock set back
    // makes e negative and hides it.
    view->blink = e >= 0 && (e <= BLINK_HIDE_MS || e >= BLINK_SHOW_MS);
}

}  // namespace voyalis
