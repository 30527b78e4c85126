// The game played through as a player would, headless over the built data on a manual
// clock: the first start, a new game, a level passed by taps on the right cells, a pause
// and continue, a new process that continues the saved game, a level failed, the name
// entry and the local table; in the normal and in the timed mode.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gamelib/ScreenCanvas.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIWidget.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DintArray.h"
#include "kvt/util/DVector.h"
#include "voyalis/Answer.h"
#include "voyalis/GameShellFixture.h"
#include "voyalis/HiscoreTable.h"
#include "voyalis/Question.h"

namespace voyalis::test {
namespace {

using gamelib::GUIEngine;
using gamelib::GUIWidgetPtr;

class GamePlayThroughTest : public GameShellFixture {
protected:
    GameLogic& rules() { return *game->logic; }

    // A menu command as the screens post it, carried out in the next frame.
    void post(int32_t command) {
        game->view->postAction(0, command);
        frames(3);
    }

    // A fire key press, then frames for the screens to settle.
    void fire() {
        key(KEY_FIRE);
        frames(3);
    }

    // The first start: the language list (more than one language, none stored), its first
    // entry chosen, the introduction, the sound question answered yes.
    void firstStart() {
        start();
        frames(5);
        ASSERT_TRUE(game->askLanguage) << "no language was stored";
        for (int i = 0; i < 6 && top() != game->view->mainMenu; ++i) fire();
        ASSERT_EQ(top(), game->view->mainMenu) << "the main menu after the first screens";
        EXPECT_TRUE(game->sounds->enabled) << "the sound question was answered yes";
        EXPECT_EQ(game->loadLanguage(), 0) << "the chosen language is stored";
    }

    // A later start: the main menu under the sound question, answered yes.
    void laterStart() {
        start();
        frames(5);
        EXPECT_FALSE(game->askLanguage);
        fire();
        ASSERT_EQ(top(), game->view->mainMenu);
    }

    // Taps on the level's button until the intro shows, then START: play.
    void enterLevel(int32_t level) {
        ASSERT_EQ(top(), game->view->levelScreen) << "the level map shows";
        GUIWidgetPtr button =
            game->view->levelScreen->findById(GameView::ID_LEVEL_BUTTON + level, true);
        ASSERT_FALSE(button.isNull());
        for (int i = 0; i < 2 && top() == game->view->levelScreen; ++i) tapOn(button);
        ASSERT_NE(top(), game->view->levelScreen) << "the intro of level " << level;
        EXPECT_EQ(rules().level, level);
        fire();
        ASSERT_EQ(game->gameState, GAME_STATE_PLAY);
        wait(Game::INPUT_LOCK_MS + kFrameMillis);
    }

    // The current question answered right by taps: the segment, then (zoomed) the cell.
    void answerRight() {
        AnswerPtr point = rules().getCurrentQuestion()->getAnswer(0);
        const int32_t cell = point->getGridIndex(true);
        tapCell(point->getGridIndex(false));
        if (game->playState == PLAY_ZOOM) {
            wait(Game::ZOOM_MS + kFrameMillis);
            ASSERT_EQ(game->playState, PLAY_ANSWERING);
            tapCell(cell);
        }
        EXPECT_EQ(rules().result, PLAY_RIGHT) << "the taps found the right answer";
    }

    // A tap on a segment without an answer point.
    void answerWrong() {
        QuestionPtr q = rules().getCurrentQuestion();
        int32_t empty = 0;
        for (int32_t s = 9; s >= 1; --s) {
            bool used = false;
            for (int32_t i = 0; i < q->getAnswerCount(); ++i) {
                used = used || q->getAnswer(i)->isInGridIndex(false, s);
            }
            if (!used) empty = s;
        }
        ASSERT_NE(empty, 0);
        tapCell(empty);
    }

    // Seven questions answered, each result shown out.
    void playQuestions(bool right) {
        for (int q = 0; q < GameLogic::kQuestionsPerLevel; ++q) {
            SCOPED_TRACE(q);
            ASSERT_EQ(game->playState, PLAY_ANSWERING);
            if (right) {
                answerRight();
            } else {
                answerWrong();
            }
            wait(Game::RESULT_WAIT_MS + 2 * kFrameMillis);
        }
    }

    // The level passed: its result screen, then a key back to the level map.
    void passLevel(int32_t level) {
        enterLevel(level);
        playQuestions(true);
        ASSERT_EQ(game->playState, PLAY_LEVEL_PASSED);
        EXPECT_GE(rules().gameScores->at(level), 0);
        EXPECT_TRUE(game->hasSavedGame()) << "a passed level saves the game";
        fire();
        EXPECT_EQ(game->gameState, GAME_STATE_MENU);
        EXPECT_EQ(top(), game->view->levelScreen);
    }

    // The soft key leaves the level for the main menu; CONTINUE resumes it where it was.
    void pauseAndContinue() {
        const int32_t done = rules().questionsDone;
        key(KEY_SOFT_LEFT);
        ASSERT_EQ(game->gameState, GAME_STATE_MENU);
        ASSERT_TRUE(game->pausedLevel);
        EXPECT_EQ(top(), game->view->mainMenu);
        frames(3);
        post(ACTION_CONTINUE);
        ASSERT_EQ(game->gameState, GAME_STATE_PLAY);
        EXPECT_EQ(rules().questionsDone, done);
        wait(Game::INPUT_LOCK_MS + kFrameMillis);
    }

    // A new game of the mode over the saved one: the question, answered to continue.
    void continueSavedGame(int32_t newGameCommand) {
        post(ACTION_GAME);
        post(newGameCommand);
        ASSERT_NE(top(), game->view->levelScreen) << "asked whether to continue";
        // The box takes keys once its opening has settled.
        frames(10);
        fire();
        ASSERT_EQ(top(), game->view->levelScreen);
        EXPECT_GE(rules().gameScores->at(0), 0) << "the first level is finished in this game";
        EXPECT_GT(rules().earlierTotal, 0);
    }

    // The level failed to the game's end, the final diagram, the name typed in.
    void failToNameEntry(int32_t level, HiscoreTablePtr table) {
        enterLevel(level);
        playQuestions(false);
        ASSERT_EQ(game->playState, PLAY_GAME_OVER);
        EXPECT_FALSE(game->hasSavedGame()) << "the game's end deletes the saved game";
        fire();
        ASSERT_EQ(game->playState, PLAY_FINAL_DIAGRAM);
        wait(Game::DIAGRAM_WAIT_MS + kFrameMillis);
        fire();
        ASSERT_EQ(game->gameState, GAME_STATE_NAME_ENTRY);
        for (int32_t code : {0x5A, 0x45, 0x44}) key(code);  // "ZED"
        key(KEY_SOFT_LEFT);
        frames(3);
        ASSERT_EQ(game->gameState, GAME_STATE_MENU);
        EXPECT_EQ(table->names()->get(0)->toUtf8(), "ZED");
        EXPECT_GT(table->scoreAt(0), 0);
        EXPECT_TRUE(GUIEngine::getInstance()->screens->contains(game->view->mainMenu));
        EXPECT_NE(top(), game->view->mainMenu) << "the table and its question lie above it";
    }
};

TEST_F(GamePlayThroughTest, TheNormalModeFromTheFirstStartToTheTable) {
    firstStart();
    post(ACTION_GAME);
    post(ACTION_NEW_GAME_NORMAL);
    passLevel(0);
    enterLevel(1);
    answerRight();
    wait(Game::RESULT_WAIT_MS + 2 * kFrameMillis);
    pauseAndContinue();
    stop();

    laterStart();
    continueSavedGame(ACTION_NEW_GAME_NORMAL);
    EXPECT_EQ(rules().hardcore, 0);
    failToNameEntry(1, game->normalTable);
    EXPECT_EQ(game->hardcoreTable->scoreAt(0), 0);
}

TEST_F(GamePlayThroughTest, TheTimedModeFromTheFirstStartToTheTable) {
    firstStart();
    post(ACTION_GAME);
    post(ACTION_NEW_GAME_HARDCORE);
    ASSERT_EQ(rules().hardcore, 1);
    passLevel(0);
    stop();

    laterStart();
    continueSavedGame(ACTION_NEW_GAME_HARDCORE);
    failToNameEntry(1, game->hardcoreTable);
    EXPECT_EQ(game->normalTable->scoreAt(0), 0) << "the normal table is untouched";
}

}  // namespace
}  // namespace voyalis::test
