// The controller's state machines and the play frame: the input lock, the key repeats,
// the cursor on the grid, the timed mode's clock, the result waits, the fade, the zoom,
// the diagrams' wait, pause and the name entry; on the whole game over the built data.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gamelib/GameLib.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/VirtualKeyboard.h"
#include "guilib/GUIAction.h"
#include "guilib/GUIEngine.h"
#include "kvt/lang/DString.h"
#include "kvt/util/DVector.h"
#include "voyalis/Answer.h"
#include "voyalis/GameShellFixture.h"
#include "voyalis/HiscoreTable.h"
#include "voyalis/Question.h"

namespace voyalis::test {
namespace {

using gamelib::GUIAction;
using gamelib::GUIEngine;
using gamelib::ScreenCanvas;
using kvt::lang::dnew;

// The tests bring the whole game into a running level with playLevel, then set the canvas's static
// input flags and the controller's time stamps directly and call update through step. That leaves
// out the shell's pass, so a limit can be hit to the millisecond; frame and key are used where the
// shell or the canvas must take part. Many play states pass within a single update, which is why
// tests read previousPlayState as well as playState. A loop that calls playLevel for each case
// must call stop before the next one, since start builds a new screen, shell and controller.
class GameStatesTest : public GameShellFixture {
protected:
    // The game started, then level `level` of a new game of the mode entered through its
    // intro and START, with the clock past the input lock.
    void playLevel(int32_t level, int32_t hardcore = 0) {
        start();
        // Sound is off after a start until the player agrees to it, and the checks through playing
        // need it on.
        game->sounds->enabled = true;
        Logic().hardcore = hardcore;
        Logic().newGame();
        Logic().setTour(nullptr);
        Logic().startLevel(level);
        game->setPlayState(PLAY_LEVEL_INTRO);
        ASSERT_EQ(game->gameState, GAME_STATE_MENU) << "the intro is a menu screen";
        game->runCommand(dnew<GUIAction>(ACTION_START_LEVEL, 0, nullptr, nullptr));
        ASSERT_EQ(game->gameState, GAME_STATE_PLAY);
        ASSERT_EQ(game->playState, PLAY_ANSWERING);
        // Exactly the lock time is enough, because the lock discards input below 200 ms and lets
        // it through at 200.
        clock.advance(Game::INPUT_LOCK_MS);
    }

    GameLogic& Logic() { return *game->logic; }

    // The right segment of the current question, and its right cell within it.
    int32_t rightSegment() {
        // Answer 0 is the right one. The argument false asks for the segment on the whole map, not
        // for the cell inside the enlarged segment.
        return Logic().getCurrentQuestion()->getAnswer(0)->getGridIndex(false);
    }

    // A segment without an answer point: a wrong answer at once.
    int32_t emptySegment() {
        // Takes the lowest segment that holds none of the question's points: with points in 1, 2
        // and 5 the result is 3. If all nine are used, the test is marked as failed and 1 is
        // returned, so the caller still has a valid segment.
        QuestionPtr q = Logic().getCurrentQuestion();
        for (int32_t s = 1; s <= 9; ++s) {
            bool used = false;
            for (int32_t i = 0; i < q->getAnswerCount(); ++i) {
                used = used || q->getAnswer(i)->isInGridIndex(false, s);
            }
            if (!used) return s;
        }
        ADD_FAILURE() << "every segment holds an answer point";
        return 1;
    }

    // One step of the controller at now + millis.
    void step(int64_t millis = 0) {
        // Only the controller runs here, without the canvas's key handling or the paint, so flags
        // set by hand reach update just as the test left them.
        clock.advance(static_cast<uint64_t>(millis));
        game->update();
    }

    // A digit key as the canvas leaves it after applying the press.
    static void digit(int32_t d) {
        // Both values are needed: the flag says that a key is waiting, and the code says which
        // one. Digit 5 becomes the character code 0x35.
        ScreenCanvas::anyKeyPressed = true;
        ScreenCanvas::lastKeyCode = '0' + d;
    }
};

TEST_F(GameStatesTest, TheInputLockDiscardsKeysFor200Milliseconds) {
    struct Case {
        int64_t elapsed;
        bool answered;
    };
    for (const Case c : {Case{199, false}, Case{200, true}}) {
        SCOPED_TRACE(c.elapsed);
        playLevel(0);
        // Moving the stamp back sets the age of the state without moving the clock, so the two
        // cases sit on either side of the limit.
        game->stateStamp = static_cast<int64_t>(clock.nowMillis()) - c.elapsed;
        // A stamp of 0 lies far behind a clock that starts at 1000000, so the wait between two
        // digits cannot be what rejects this key.
        game->digitKeyStamp = 0;
        digit(rightSegment());
        step();
        EXPECT_EQ(game->playState != PLAY_ANSWERING, c.answered) << "the digit chose a segment";
        EXPECT_EQ(ScreenCanvas::anyKeyPressed, false) << "the key is used up either way";
        stop();
    }
}

TEST_F(GameStatesTest, ADigitChoosesOnlyMoreThan400MillisecondsAfterTheLastOne) {
    struct Case {
        int64_t sinceLast;
        bool chooses;
    };
    // This limit is strict, unlike the input lock: a digit exactly 400 ms after the last one is
    // still refused. playLevel has already passed the lock, so only the digit's own wait decides.
    for (const Case c : {Case{400, false}, Case{401, true}}) {
        SCOPED_TRACE(c.sinceLast);
        playLevel(0);
        game->digitKeyStamp = static_cast<int64_t>(clock.nowMillis()) - c.sinceLast;
        digit(rightSegment());
        step();
        EXPECT_EQ(game->playState != PLAY_ANSWERING, c.chooses) << "a choice leaves answering";
        stop();
    }
}

TEST_F(GameStatesTest, TheCursorWrapsOnTheGridAndStartsInTheMiddle) {
    struct Case {
        int32_t from;
        int32_t dx;
        int32_t dy;
        int32_t to;
    };
    // Cells run 1 to 9 row by row, and column and row wrap separately: right from 3 gives 1, not
    // 4, and up from 2 gives 8. From 0, where no cell is chosen yet, any move lands on 5 whatever
    // its direction.
    const Case cases[] = {
        {3, 1, 0, 1},   {7, 0, 1, 1}, {0, -1, 0, 5}, {0, 0, 1, 5},  {5, -1, -1, 1},
        {1, -1, -1, 9}, {9, 1, 1, 1}, {4, -1, 0, 6}, {2, 0, -1, 8},
    };
    playLevel(0);
    for (const Case& c : cases) {
        Logic().cursorCell = c.from;
        game->moveCursor(c.dx, c.dy);
        EXPECT_EQ(Logic().cursorCell, c.to) << c.from << " by " << c.dx << "," << c.dy;
    }
}

TEST_F(GameStatesTest, CursorKeysMoveOnceEvery230MillisecondsWithTheirSound) {
    playLevel(0);
    Logic().cursorCell = 3;
    // The last move is set 231 ms back, so the first step may move at once. That move takes a new
    // stamp, from which the next 230 ms are counted.
    game->cursorKeyStamp = static_cast<int64_t>(clock.nowMillis()) - 231;
    silence();
    // The direction flag stands for a held key: update leaves it set, and the test clears it
    // itself. The fire flag further down is used up by update.
    ScreenCanvas::keyRight = true;
    step();
    EXPECT_EQ(Logic().cursorCell, 1);
    EXPECT_EQ(game->playState, PLAY_ANSWERING) << "the moved cursor is answering again";
    EXPECT_EQ(game->previousPlayState, PLAY_CURSOR_MOVED);
    EXPECT_TRUE(playing(SOUND_CHOOSE_SEGMENT));
    step(230);
    EXPECT_EQ(Logic().cursorCell, 1) << "held, it waits out the repeat time";
    step(1);
    EXPECT_EQ(Logic().cursorCell, 2);
    ScreenCanvas::keyRight = false;
    // A diagonal key: GAME_B is up and right.
    ScreenCanvas::keyGameB = true;
    // Both axes move in one step: cell 2 is in the top row and middle column, so up leads to the
    // bottom row and right to the last column, which is cell 9.
    step(231);
    EXPECT_EQ(Logic().cursorCell, 9) << "from 2 up wraps to the bottom row, right to 3";
    ScreenCanvas::keyGameB = false;
    // Fire answers with the cursor's cell.
    Logic().cursorCell = rightSegment();
    ScreenCanvas::keyFire = true;
    step();
    EXPECT_NE(game->playState, PLAY_ANSWERING);
    EXPECT_FALSE(ScreenCanvas::keyFire);
}

TEST_F(GameStatesTest, TheTimedClockWarnsFrom5000AndTimesOutSilentlyOnce) {
    playLevel(0, 1);
    struct Case {
        int64_t remaining;  // before a step of one frame
        bool warns;
    };
    // The warning depends on the time left after the step. 5100 - 42 = 5058 is still silent, while
    // 5042 - 42 = 5000 already warns, so the limit itself is included.
    for (const Case c : {Case{5100, false}, Case{5042, true}, Case{3000, true}}) {
        SCOPED_TRACE(c.remaining);
        Logic().remainingTime = c.remaining;
        // Elapsed time is measured from answerClock. Setting it to now makes the following step
        // take off exactly one frame.
        game->answerClock = static_cast<int64_t>(clock.nowMillis());
        silence();
        step(kFrameMillis);
        EXPECT_EQ(Logic().remainingTime, c.remaining - kFrameMillis);
        EXPECT_EQ(playing(SOUND_TIME), c.warns);
    }
    // The time runs out while a tap lands in the same frame: one answer, the time-out's.
    const int32_t done = Logic().questionsDone;
    // 30 - 42 falls below zero, so this step must time out. The tap is placed just inside the
    // map's corner, where it would count as an answer if the controller went on to read input
    // after the time-out.
    Logic().remainingTime = 30;
    game->answerClock = static_cast<int64_t>(clock.nowMillis());
    silence();
    ScreenCanvas::pointerDown = true;
    ScreenCanvas::pointerX = game->view->mapX + 1;
    ScreenCanvas::pointerY = game->view->mapY + 1;
    step(kFrameMillis);
    // The flag is static and was set by hand, so it is also cleared by hand.
    ScreenCanvas::pointerDown = false;
    EXPECT_EQ(Logic().questionsDone, done + 1) << "the tap did not answer the next question";
    EXPECT_EQ(game->playState, PLAY_ANSWERED);
    EXPECT_FALSE(playing(SOUND_WRONG)) << "a time-out has no result sound";
    EXPECT_FALSE(playing(SOUND_RIGHT));
}

TEST_F(GameStatesTest, TheAnswerShowsFor1200MillisecondsWhileItFades) {
    playLevel(0);
    game->digitKeyStamp = 0;
    // A segment without any point is wrong at once, with no zoom in between, so a single step goes
    // through PLAY_WRONG to PLAY_ANSWERED.
    digit(emptySegment());
    silence();
    step();
    ASSERT_EQ(game->playState, PLAY_ANSWERED);
    EXPECT_EQ(game->previousPlayState, PLAY_WRONG);
    EXPECT_TRUE(playing(SOUND_WRONG));
    const int64_t answered = game->playStateStamp;
    EXPECT_EQ(game->view->fadeAlpha, 255);
    int32_t alpha = 255;
    // The fade counts updates, not time: these frames are 1 ms apart and each still takes off 8.
    // After 31 frames 255 has fallen to 7, the 32nd gives 0, and the remaining ones check that it
    // stays there. The clock ends 59 ms after the answer, well inside the result wait.
    for (int i = 0; i < 40; ++i) {
        clock.set(static_cast<uint64_t>(answered + 20 + i));
        game->update();
        alpha = alpha > 8 ? alpha - 8 : 0;
        EXPECT_EQ(game->view->fadeAlpha, alpha) << "frame " << i;
    }
    EXPECT_EQ(game->view->fadeAlpha, 0);
    clock.set(static_cast<uint64_t>(answered + Game::RESULT_WAIT_MS));
    game->update();
    EXPECT_EQ(game->playState, PLAY_ANSWERED) << "at exactly 1200 ms it still waits";
    silence();
    // The wait ends only when more than 1200 ms have passed. The same update brings the next
    // question, with the fade back at 255 and the question's sound.
    clock.set(static_cast<uint64_t>(answered + Game::RESULT_WAIT_MS + 1));
    game->update();
    EXPECT_EQ(game->playState, PLAY_ANSWERING);
    EXPECT_EQ(game->view->fadeAlpha, 255);
    EXPECT_TRUE(playing(SOUND_QUESTION));
}

TEST_F(GameStatesTest, TheFeedbackBlinksOffBetween400And800Milliseconds) {
    playLevel(0);
    struct Case {
        int64_t elapsed;
        bool shown;
    };
    // The feedback is still shown at exactly 400 and shown again at exactly 800. A stamp 1 ms
    // ahead of the clock gives -1, which counts as hidden.
    for (const Case c : {Case{0, true}, Case{400, true}, Case{401, false}, Case{799, false},
                         Case{800, true}, Case{-1, false}}) {
        game->playStateStamp = static_cast<int64_t>(clock.nowMillis()) - c.elapsed;
        game->updateBlink();
        EXPECT_EQ(game->view->blink, c.shown) << c.elapsed;
    }
}

TEST_F(GameStatesTest, ARightSegmentZoomsFor200MillisecondsThenAsksForTheCell) {
    playLevel(0);
    // A question whose right segment holds a cell to find (a full one ends at once).
    for (int i = 0;
         i < 6 && Logic().getCurrentQuestion()->findFullSegmentAnswer(rightSegment()) >= 0; ++i) {
        // Answering and then walking the play state through PLAY_ANSWERED brings up the next
        // question without waiting on the clock. The loop gives up after six tries, and if the
        // segment is still a full one, the check for PLAY_ZOOM below fails.
        Logic().answer(rightSegment());
        game->setPlayState(PLAY_ANSWERED);
        game->setPlayState(PLAY_ANSWERING);
    }
    game->digitKeyStamp = 0;
    digit(rightSegment());
    silence();
    step();
    ASSERT_EQ(game->playState, PLAY_ZOOM);
    EXPECT_EQ(game->previousPlayState, PLAY_SEGMENT_RIGHT);
    EXPECT_TRUE(playing(SOUND_ENLARGE_MAP));
    const int64_t zoomed = game->playStateStamp;
    // The key is pressed during the zoom to show that it is dropped there and does not answer for
    // a cell once the zoom is over.
    ScreenCanvas::keyFire = true;
    clock.set(static_cast<uint64_t>(zoomed + Game::ZOOM_MS));
    game->update();
    EXPECT_EQ(game->playState, PLAY_ZOOM);
    EXPECT_FALSE(ScreenCanvas::keyFire) << "input is discarded while zooming";
    // Like the result wait, the zoom lasts through its limit: at 200 ms it still runs, and at 201
    // ms the cells are asked for.
    clock.set(static_cast<uint64_t>(zoomed + Game::ZOOM_MS + 1));
    game->update();
    EXPECT_EQ(game->playState, PLAY_ANSWERING);
    EXPECT_EQ(Logic().answerPhase, 1) << "the enlarged segment's cells are asked";
}

TEST_F(GameStatesTest, TheFinalDiagramTakesATapOnlyAfter200Milliseconds) {
    struct Case {
        int32_t total;
        int32_t state;  // after the tap at 250 ms
    };
    for (const Case c : {Case{500, GAME_STATE_NAME_ENTRY}, Case{0, GAME_STATE_MENU}}) {
        SCOPED_TRACE(c.total);
        playLevel(0);
        Logic().earlierTotal = c.total;
        // With the level's points and the bonus at zero, the total is the case's own number. 500
        // earns a place in the table and leads to the name entry, while 0 goes straight to the
        // menu.
        Logic().levelPoints = Logic().bonus = 0;
        game->setPlayState(PLAY_FINAL_DIAGRAM);
        game->playStateStamp = static_cast<int64_t>(clock.nowMillis());
        // The pen stays down over both steps. The first one, at 150 ms, ignores it without
        // clearing the flag, so the second, at 250 ms, acts on the same press.
        ScreenCanvas::pointerDown = true;
        step(150);
        EXPECT_EQ(game->playState, PLAY_FINAL_DIAGRAM);
        EXPECT_EQ(game->gameState, GAME_STATE_PLAY) << "the tap at 150 ms is discarded";
        step(100);
        ScreenCanvas::pointerDown = false;
        EXPECT_EQ(game->gameState, c.state);
        EXPECT_TRUE(GUIEngine::getInstance()->screens->contains(game->view->mainMenu))
            << "the main menu is pushed";
        EXPECT_FALSE(game->pausedLevel);
        stop();
    }
}

TEST_F(GameStatesTest, AHostPauseLeavesAnAnsweringLevelForTheMainMenu) {
    playLevel(0);
    // One update is needed for the level's music to start. Any of the three tracks will do, as the
    // test does not fix which one is chosen.
    step();
    ASSERT_TRUE(playing(SOUND_GAME_MUSIC_1) || playing(SOUND_GAME_MUSIC_2) ||
                playing(SOUND_GAME_MUSIC_3));
    app->pauseApp();
    EXPECT_TRUE(game->pausedLevel);
    EXPECT_EQ(game->gameState, GAME_STATE_MENU);
    EXPECT_EQ(top(), game->view->mainMenu);
    EXPECT_FALSE(playing(SOUND_GAME_MUSIC_1) || playing(SOUND_GAME_MUSIC_2) ||
                 playing(SOUND_GAME_MUSIC_3))
        << "all sounds stop";
    // Sound is switched on by hand before the next frame, so that the menu music can be heard
    // starting. The frame goes through the shell, as in the real program.
    game->sounds->enabled = true;
    frame();
    EXPECT_TRUE(playing(SOUND_MENU_MUSIC)) << "the menu music starts at the next menu frame";
    gamelib::GUIWidgetPtr item = game->view->mainMenu->findById(GameView::ID_CONTINUE_ITEM, true);
    ASSERT_FALSE(item.isNull());
    EXPECT_TRUE(item->hasFlags(gamelib::GUI_STATE_VISIBLE)) << "CONTINUE is offered";
}

TEST_F(GameStatesTest, AHostPauseWhileAnAnswerShowsOnlyStopsTheSounds) {
    playLevel(0);
    digit(rightSegment());
    step();
    // The digit may have led to the zoom or straight to the result, so the state is set here to
    // make sure that the pause meets a shown answer.
    game->setPlayState(PLAY_ANSWERED);
    app->pauseApp();
    EXPECT_FALSE(game->pausedLevel);
    EXPECT_EQ(game->gameState, GAME_STATE_PLAY) << "play goes on";
    EXPECT_TRUE(game->menuMusicPending);
}

TEST_F(GameStatesTest, TheTimedNameEntryStoresInTheHardcoreTableAndOffersTheNameNextTime) {
    playLevel(0, 1);
    Logic().earlierTotal = 777;
    Logic().levelPoints = Logic().bonus = 0;
    game->setPlayState(PLAY_FINAL_DIAGRAM);
    // An age of 250 ms is past the diagram's 200 ms, so the key is taken on the first step.
    game->playStateStamp = static_cast<int64_t>(clock.nowMillis()) - 250;
    ScreenCanvas::anyKeyPressed = true;
    step();
    ASSERT_EQ(game->gameState, GAME_STATE_NAME_ENTRY);
    ASSERT_FALSE(game->keyboard.isNull());
    EXPECT_EQ(game->view->keyboard, game->keyboard) << "the view draws the same keyboard";
    // The letters go through the canvas and the shell with a press and a release each, because the
    // keyboard is being tested together with its input. The left soft key then confirms the name.
    for (int32_t code : {0x41, 0x4E, 0x4E, 0x41}) key(code);  // "ANNA"
    key(KEY_SOFT_LEFT);
    EXPECT_EQ(game->gameState, GAME_STATE_MENU);
    EXPECT_EQ(game->hardcoreTable->names()->get(0)->toUtf8(), "ANNA");
    EXPECT_EQ(game->hardcoreTable->scoreAt(0), 777);
    EXPECT_EQ(game->normalTable->scoreAt(0), 0) << "the normal table is untouched";
    // Loading replaces the table in memory with the stored one, so finding the name afterwards
    // proves that it was written.
    game->hardcoreTable->load();
    EXPECT_EQ(game->hardcoreTable->names()->get(0)->toUtf8(), "ANNA") << "and saved";
    // The next entry in that mode starts with the name.
    game->setState(GAME_STATE_NAME_ENTRY);
    // The state is entered directly, without playing another level. The mode is still the timed
    // one, so the keyboard opens with the name given there.
    EXPECT_EQ(game->keyboard->getText()->toUtf8(), "ANNA");
}

}  // namespace
}  // namespace voyalis::test
