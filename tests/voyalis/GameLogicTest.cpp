/*
 * Plays the quiz without a screen and checks the points, bonuses, iq, ratings, open levels and
 * progress that GameLogic keeps. start() loads the data, begins a new game and makes a QuizPlayer,
 * which turns a string of moves into calls of answer(): first a segment, then, unless the question
 * is already decided, a cell. Each finished question leads to the next, and the seventh ends the
 * level, setting the event and the scores. States that would take many levels to reach are written
 * straight into the GameLogic. The manual clock stands at 0, so the random draws can be repeated.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kvt/util/DRandom.h"
#include "support/ManualClock.h"
#include "voyalis/GameLogic.h"
#include "voyalis/GameTypes.h"
#include "voyalis/QuizPlayer.h"
#include "voyalis/QuizTestData.h"

namespace {

using kvt::lang::dnew;
using testing_support::ManualClock;
using namespace voyalis;
using namespace voyalis::test;

// The moves are R for the right cell, A for an almost right one, S for the right segment but a
// missed cell, W for a wrong segment and T for a time-out. Each letter finishes one question, so
// seven letters make a level.
class GameLogicTest : public testing::Test {
protected:
    // init and newGame over this data, the clock at 0 so that the generator
    // has a known seed.
    void start(const QuizData& data = QuizData::standard()) {
        // A test may call start() once per case. The player refers to *logic_ and has to go before
        // it, and the files are replaced only after the old GameLogic has been let go.
        player_.reset();
        logic_ = nullptr;
        files_.reset();
        files_ = std::make_unique<QuizFiles>(data);
        logic_ = dnew<GameLogic>();
        logic_->init(files_->table("tours_params.dat"), files_->table("answers.dat"),
                     files_->table("levels.dat"));
        logic_->newGame();
        player_ = std::make_unique<QuizPlayer>(*logic_);
    }

    // Starts the level and plays it; player_->play() only answers, for tests that look at the
    // state between the two.
    void playLevel(int32_t level, const std::string& moves) { player_->playLevel(level, moves); }

    // Table 0 is made from the last scores, the other numbers used here from the scores of the
    // current game.
    std::string progress(int32_t table) { return logic_->getProgressString(table)->toUtf8(); }

    // Declared first and so destroyed last: the clock and the size scope are there for the whole
    // life of the GameLogic.
    ManualClock clock_{0};
    SegmentSizeScope size_{0};
    std::unique_ptr<QuizFiles> files_;
    GameLogicPtr logic_;
    std::unique_ptr<QuizPlayer> player_;
};

TEST_F(GameLogicTest, QuestionsAreDrawnFromTheSeededGenerator) {
    start();
    logic_->setTour(nullptr);
    logic_->startLevel(2);
    // The same draws from a generator seeded at the same clock reading; asked
    // questions are drawn again and skipped.
    kvt::util::DRandomPtr reference = dnew<kvt::util::DRandom>();
    // Keeps the questions drawn so far, as the game marks its own as asked.
    std::set<int32_t> asked;
    int32_t expected = -1;
    for (int32_t q = 0; q < 7; ++q) {
        SCOPED_TRACE(q);
        do {
            // Level 2 starts at index 2 x 7 = 14, and nextInt(7) gives 0 to 6, so the draw falls
            // within 14..20. The repeats must be drawn here too: a generator that skipped them
            // would be out of step with the game's from then on.
            expected = 14 + reference->nextInt(7);
        } while (asked.count(expected) != 0);
        asked.insert(expected);
        ASSERT_EQ(logic_->currentQuestionIndex, expected);
        EXPECT_EQ(logic_->getCurrentQuestion()->getState(), QUESTION_UNASKED);
        // A wrong segment finishes the question in one answer, and the next question is drawn
        // within that same call.
        player_->move('W');
        EXPECT_EQ(logic_->questionsDone, q + 1);
    }
    EXPECT_EQ(asked.size(), 7u) << "seven distinct questions";
    // After the seventh question nothing more is drawn, so the last draw is still the previous
    // question.
    EXPECT_EQ(logic_->previousQuestionIndex, expected)
        << "the last question is shown after the level";
    EXPECT_EQ(logic_->event, PLAY_LEVEL_FAILED);
}

TEST_F(GameLogicTest, LevelBonusAndCounts) {
    struct Case {
        const char* moves;
        int32_t bonus;
        int32_t levelPoints;
        int32_t right;
        int32_t almost;
        int32_t wrong;
        int32_t event;
    };
    // 10 points a segment, 20 a cell (10 almost); bonuses 5, 15, 30; pass at 100.
    const std::vector<Case> cases = {
        {"RRRRRRR", 30, 210, 7, 0, 0, PLAY_LEVEL_CLEARED},
        {"RRRRRRA", 15, 200, 6, 1, 0, PLAY_LEVEL_CLEARED},
        {"RRRRRRW", 15, 180, 6, 0, 1, PLAY_LEVEL_CLEARED},
        {"SSSSSSS", 5, 70, 0, 0, 7, PLAY_LEVEL_FAILED},
        {"RRRRRSS", 0, 170, 5, 0, 2, PLAY_LEVEL_CLEARED},
        {"SSSSSSA", 0, 80, 0, 1, 6, PLAY_LEVEL_FAILED},
        {"AAAAAAA", 0, 140, 0, 7, 0, PLAY_LEVEL_CLEARED},
        {"WWWWWWW", 0, 0, 0, 0, 7, PLAY_LEVEL_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        start();
        playLevel(0, c.moves);
        EXPECT_EQ(logic_->bonus, c.bonus);
        EXPECT_EQ(logic_->levelPoints, c.levelPoints);
        EXPECT_EQ(logic_->rightCount, c.right);
        EXPECT_EQ(logic_->almostCount, c.almost);
        EXPECT_EQ(logic_->wrongCount, c.wrong);
        EXPECT_EQ(logic_->event, c.event);
        EXPECT_EQ(logic_->questionsDone, 7);
        // The stored score is the points with the bonus: RRRRRRR leaves 210 + 30 = 240.
        EXPECT_EQ(logic_->gameScores->at(0), c.bonus + c.levelPoints);
        EXPECT_EQ(logic_->lastScores->at(0), c.bonus + c.levelPoints);
        EXPECT_EQ(logic_->finishedLevelCount, 1);
    }
}

// The bonus counts towards the pass: 90 points alone would fail at 99, while 90 + 10 = 100 passes
// at 100 and fails at 101.
TEST_F(GameLogicTest, PassAtEquality) {
    struct Case {
        int32_t passPoints;
        int32_t event;
        int32_t lastOpen;
        int32_t iq;
    };
    // Six right (6 x 15) and one wrong: 90 points and the six-right bonus of 10.
    const std::vector<Case> cases = {
        {99, PLAY_LEVEL_CLEARED, 3, 85},
        {100, PLAY_LEVEL_CLEARED, 3, 85},
        // A first failure adds the rating: 100 of 240 is 2.
        {101, PLAY_LEVEL_FAILED, 0, 82},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passPoints);
        QuizData data = QuizData::standard();
        data.setTourValue("_POINTS1", 5);
        data.setTourValue("_POINTS2", 10);
        data.setTourValue("_BONUS2", 10);
        data.setTourValue("_PASS_POINTS", c.passPoints);
        start(data);
        playLevel(0, "RRRRRRW");
        ASSERT_EQ(logic_->levelPoints, 90);
        ASSERT_EQ(logic_->bonus, 10);
        EXPECT_EQ(logic_->getPassPoints(), c.passPoints);
        EXPECT_EQ(logic_->event, c.event);
        EXPECT_EQ(logic_->lastOpenLevel, c.lastOpen);
        // From the 80 of a new game, a first pass adds 5.
        EXPECT_EQ(logic_->iq, c.iq);
    }
}

// The levels of a stage open together. Each tour of seven is split into stages of 1, 3, 2 and 1
// levels: 0, 1..3, 4..5, 6, then 7, 8..10 and so on. Passing one level of the newest stage is
// enough: with 1..3 open, level 2 opens 4..5.
TEST_F(GameLogicTest, StageOpening) {
    struct Case {
        int32_t lastOpen;
        int32_t stageStart;
        int32_t level;
        int32_t newStageStart;
        int32_t newLastOpen;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 1, 3},
        {3, 1, 2, 4, 5},
        {5, 4, 4, 6, 6},
        {6, 6, 6, 7, 7},
        {7, 7, 7, 8, 10},
        {10, 8, 9, 11, 12},
        {12, 11, 12, 13, 13},
        {13, 13, 13, 14, 14},
        {14, 14, 14, 15, 17},
        {17, 15, 16, 18, 19},
        {19, 18, 18, 20, 20},
        // A level of an older stage, played again, opens nothing.
        {3, 1, 0, 1, 3},
        {20, 20, 20, 20, 20},
        // Not a stage's last level.
        {2, 1, 2, 1, 2},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "last open " << c.lastOpen << ", level " << c.level);
        // The three fields are set anew for each case, so one GameLogic serves them all and no
        // level has to be played.
        logic_->lastOpenLevel = c.lastOpen;
        logic_->stageStart = c.stageStart;
        logic_->level = c.level;
        logic_->unlockNextStage();
        EXPECT_EQ(logic_->stageStart, c.newStageStart);
        EXPECT_EQ(logic_->lastOpenLevel, c.newLastOpen);
    }
}

// The same opening rule, reached by play: passing level 2 opens the next stage though levels 1 and
// 3 were never played.
TEST_F(GameLogicTest, PassingLevelsOpensStages) {
    start();
    EXPECT_TRUE(logic_->isLevelUnlocked(0));
    EXPECT_FALSE(logic_->isLevelUnlocked(1));
    playLevel(0, "RRRRRRR");
    EXPECT_EQ(logic_->stageStart, 1);
    EXPECT_EQ(logic_->lastOpenLevel, 3);
    playLevel(2, "RRRRRRR");
    EXPECT_EQ(logic_->stageStart, 4);
    EXPECT_EQ(logic_->lastOpenLevel, 5);
    // Every level up to lastOpenLevel counts as unlocked, not only those of the newest stage.
    EXPECT_TRUE(logic_->isLevelUnlocked(5));
    EXPECT_FALSE(logic_->isLevelUnlocked(6));
    playLevel(0, "RRRRRRR");
    EXPECT_EQ(logic_->event, PLAY_LEVEL_CLEARED);
    EXPECT_EQ(logic_->stageStart, 4) << "passing level 0 again changes nothing";
    EXPECT_EQ(logic_->lastOpenLevel, 5);
    EXPECT_EQ(logic_->getLevelInTour(), 0);
}

// Level 6 ends the first tour. The extra 5 is given only while that level is also the last open
// one; passing it opens level 7, so it cannot be earned twice.
TEST_F(GameLogicTest, IqForTheLastLevelOfATour) {
    start();
    // As the progress record leaves them: level 6 is the newest open stage.
    logic_->stageStart = 6;
    logic_->lastOpenLevel = 6;
    playLevel(6, "RRRRRRR");
    // 80 + 5 + 5 = 90.
    EXPECT_EQ(logic_->iq, 90) << "5 for the tour's last level and 5 for the first finish";
    EXPECT_EQ(logic_->lastOpenLevel, 7);
    playLevel(6, "RRRRRRR");
    EXPECT_EQ(logic_->iq, 90) << "a second pass adds nothing";
    EXPECT_EQ(logic_->getLevelInTour(), 6);

    // Level 7 is already open here, so level 6 brings only the 5 for its first finish: 80 + 5 =
    // 85.
    start();
    logic_->stageStart = 7;
    logic_->lastOpenLevel = 7;
    playLevel(6, "RRRRRRR");
    EXPECT_EQ(logic_->iq, 85) << "level 6 below the last open level: the first finish only";

    start();
    logic_->stageStart = 20;
    logic_->lastOpenLevel = 20;
    // The last level of all gives another event than a normal pass, and lastOpenLevel stays at 20,
    // as there is no stage after it.
    playLevel(20, "RRRRRRR");
    EXPECT_EQ(logic_->event, PLAY_GAME_CLEARED);
    EXPECT_EQ(logic_->iq, 90);
    EXPECT_EQ(logic_->lastOpenLevel, 20);
}

// A level failed at its first finish adds the rating, 1 to 4, where a pass would add 5. The rating
// compares the points of the game with the most its finished levels could give, 240 for each level
// here.
TEST_F(GameLogicTest, FailuresAndTheRating) {
    start();
    playLevel(0, "RRWWWWW");
    EXPECT_EQ(logic_->event, PLAY_LEVEL_FAILED);
    EXPECT_EQ(logic_->iq, 81) << "60 of 240 rates 1";
    // Three right give 90, which replaces the 60 of the first try, but the iq stays, because the
    // level has been finished before.
    playLevel(0, "RRRWWWW");
    EXPECT_EQ(logic_->event, PLAY_LEVEL_FAILED);
    EXPECT_EQ(logic_->iq, 81) << "a second failure of the level adds nothing";
    EXPECT_EQ(logic_->gameScores->at(0), 90);
    playLevel(1, "RRRWWWW");
    // (90 earlier + 90) over the most of levels 1 and 0: 180 / 480 rates 2.
    EXPECT_EQ(logic_->earlierTotal, 90);
    // 81 from the first failure and 2 from this one.
    EXPECT_EQ(logic_->iq, 83);
    EXPECT_EQ(logic_->lastOpenLevel, 0) << "a failure opens nothing";
}

// The share is a whole percentage: up to 25 rates 1, up to 50 rates 2, up to 75 rates 3, above
// that 4. The cases sit on both sides of each limit.
TEST_F(GameLogicTest, RatingThresholds) {
    struct Case {
        int32_t hardcore;
        int32_t level;
        int32_t levelPoints;
        int32_t bonus;
        int32_t earlierTotal;
        std::map<int32_t, int32_t> gameScores;
        int32_t rating;
    };
    // Tour 1 gives at most 100, tour 2 at most 200; 50 percent time bonus.
    const std::vector<Case> cases = {
        {0, 0, 25, 0, 0, {}, 1},        {0, 0, 26, 0, 0, {}, 2},
        {0, 0, 20, 6, 0, {}, 2},        {0, 0, 50, 0, 0, {}, 2},
        {0, 0, 51, 0, 0, {}, 3},        {0, 0, 75, 0, 0, {}, 3},
        {0, 0, 76, 0, 0, {}, 4},        {0, 7, 100, 0, 100, {{0, 100}}, 3},
        {0, 0, 100, 0, 0, {{7, 0}}, 2}, {0, 3, 100, 0, 0, {{3, 100}}, 4},
        {1, 0, 100, 0, 0, {}, 3},       {1, 0, 114, 0, 0, {}, 4},
        {1, 0, 38, 0, 0, {}, 1},        {1, 0, 39, 0, 0, {}, 2},
    };
    QuizData data = QuizData::standard();
    data.tours["1_MAX_POINTS"] = "100";
    data.tours["2_MAX_POINTS"] = "200";
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        // A new start for each case puts all game scores back to -1, so only the levels named in
        // the case count as finished.
        start(data);
        logic_->hardcore = c.hardcore;
        logic_->level = c.level;
        logic_->levelPoints = c.levelPoints;
        logic_->bonus = c.bonus;
        logic_->earlierTotal = c.earlierTotal;
        for (const auto& [l, score] : c.gameScores) logic_->gameScores->at(l) = score;
        EXPECT_EQ(logic_->getRating(), c.rating);
    }
}

// Follows one score through a replay: level 1 brings 195, is played again for 0, and the total
// afterwards must hold the 0 and not the 195.
TEST_F(GameLogicTest, ReplayingALevelCountsItsNewScoreOnly) {
    start();
    playLevel(0, "RRRRRRR");
    ASSERT_EQ(logic_->gameScores->at(0), 240);
    logic_->startLevel(1);
    EXPECT_EQ(logic_->earlierTotal, 240);
    // Six right and one wrong: 180 points and a bonus of 15 make 195.
    player_->play("RRRRRRW");
    ASSERT_EQ(logic_->gameScores->at(1), 195);
    // Two first passes: 80 + 5 + 5.
    EXPECT_EQ(logic_->iq, 90);
    // Starting the level again takes its 195 out of the total before the first question, so only
    // level 0's 240 is left.
    logic_->startLevel(-1);
    EXPECT_EQ(logic_->level, 1) << "-1 plays the current level again";
    EXPECT_EQ(logic_->earlierTotal, 240) << "the level's old score leaves the total";
    player_->play("WWWWWWW");
    EXPECT_EQ(logic_->event, PLAY_LEVEL_FAILED);
    EXPECT_EQ(logic_->iq, 90) << "a replay gets neither the first-finish 5 nor the rating";
    EXPECT_EQ(logic_->gameScores->at(1), 0);
    EXPECT_EQ(logic_->lastScores->at(1), 0);
    logic_->startLevel(2);
    EXPECT_EQ(logic_->earlierTotal, 240) << "the new score of the replay joins the total";
    // Counts finishes, not levels: level 0 once and level 1 twice.
    EXPECT_EQ(logic_->finishedLevelCount, 3);
    playLevel(0, "RRRRRRR");
    EXPECT_EQ(logic_->iq, 90) << "a passed replay gets no first-finish 5 either";
}

TEST_F(GameLogicTest, TimeBonus) {
    // The steps serve as indices into choices below, so the two lists must keep the same order.
    enum Step { kSegment, kEmptySegment, kCell, kNearCell, kFarCell, kTimeOut };
    struct Case {
        const char* name;
        int32_t hardcore;
        bool fullSegments;
        std::vector<Step> steps;
        int64_t remaining;  // set before the last step
        int32_t levelPoints;
        int32_t result;
        int32_t questionsDone;
    };
    // 10 and 20 points, 50 percent time bonus, 10 s a question.
    const std::vector<Case> cases = {
        {"almost cell, 6000 of 10000 ms",
         1,
         false,
         {kSegment, kNearCell},
         6000,
         20 + 6,
         PLAY_ALMOST,
         1},
        {"right cell", 1, false, {kSegment, kCell}, 6000, 30 + 9, PLAY_RIGHT, 1},
        {"missed cell: the segment's points",
         1,
         false,
         {kSegment, kFarCell},
         6000,
         10 + 3,
         PLAY_WRONG,
         1},
        {"cell time-out just past the end", 1, false, {kSegment, kTimeOut}, -20, 10, PLAY_WRONG, 1},
        {"cell time-out long past the end: no time left, no bonus",
         1,
         false,
         {kSegment, kTimeOut},
         -288390,
         10,
         PLAY_WRONG,
         1},
        {"the low 32 bits of the time left",
         1,
         false,
         {kSegment, kCell},
         (int64_t{1} << 32) + 6000,
         30 + 9,
         PLAY_RIGHT,
         1},
        {"full segment at once", 1, true, {kSegment}, 6000, 30 + 9, PLAY_RIGHT, 1},
        {"right segment: no bonus yet", 1, false, {kSegment}, 6000, 10, PLAY_SEGMENT_RIGHT, 0},
        {"wrong segment: no bonus", 1, false, {kEmptySegment}, 6000, 0, PLAY_WRONG, 1},
        {"segment time-out: no bonus", 1, false, {kTimeOut}, -20, 0, PLAY_WRONG, 1},
        {"normal mode: no bonus", 0, false, {kSegment, kNearCell}, 6000, 20, PLAY_ALMOST, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuizData data = QuizData::standard();
        // Points in all nine cells leave nothing to choose inside the segment, so the right
        // segment gives the points for both steps and ends the question.
        if (c.fullSegments) data.setLevelQuestions(1, fullSegment(4, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
        start(data);
        logic_->hardcore = c.hardcore;
        logic_->setTour(nullptr);
        logic_->startLevel(0);
        // Only the timed mode sets a time at the start of a level; otherwise the field keeps the 0
        // it had.
        EXPECT_EQ(logic_->remainingTime, c.hardcore == 1 ? 10000 : 0);
        AnswerPtr point = logic_->getCurrentQuestion()->getAnswer(0);
        const int32_t segment = point->getGridIndex(false);
        const int32_t cell = point->getGridIndex(true);
        // With the point in cell 1, cell + 1 is its neighbour, which is almost right, and cell + 6
        // is cell 7, two rows down, which is missed. segment % 9 + 1 is another segment and stays
        // within 1..9: 9 becomes 1. The 0 is what a time-out sends.
        const int32_t choices[] = {segment, segment % 9 + 1, cell, cell + 1, cell + 6, 0};
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // Set just before the answer whose bonus is checked; the steps before it run with the
            // full time.
            if (i + 1 == c.steps.size()) logic_->remainingTime = c.remaining;
            logic_->answer(choices[c.steps[i]]);
        }
        EXPECT_EQ(logic_->levelPoints, c.levelPoints);
        EXPECT_EQ(logic_->result, c.result);
        EXPECT_EQ(logic_->questionsDone, c.questionsDone);
    }
}

// Pins the 32-bit arithmetic: in wider numbers the bonus would be 600000. At 100 percent the
// wrapped quotient reaches the score unchanged, and with nothing for the segment the product has
// the cell's points alone.
TEST_F(GameLogicTest, TimeBonusProductWrapsIn32Bits) {
    QuizData data = QuizData::standard();
    data.setTourValue("_POINTS1", 0);
    data.setTourValue("_POINTS2", 1000000);
    data.setTourValue("_LOST_POINTS", 100);
    start(data);
    logic_->hardcore = 1;
    logic_->setTour(nullptr);
    logic_->startLevel(0);
    AnswerPtr point = logic_->getCurrentQuestion()->getAnswer(0);
    logic_->answer(point->getGridIndex(false));
    logic_->remainingTime = 6000;
    logic_->answer(point->getGridIndex(true));
    // 1000000 x 6000 wraps to 1705032704 in 32 bits; / 10000 gives 170503.
    EXPECT_EQ(logic_->levelPoints, 1000000 + 170503);
}

// An answer of 0 stands for a time-out in both steps. In the first it ends the question with
// nothing; in the second the segment and its points stay, and only the cell is lost.
TEST_F(GameLogicTest, TimeOutsEndTheQuestionAsWrong) {
    start();
    logic_->hardcore = 1;
    logic_->setTour(nullptr);
    logic_->startLevel(0);

    const int32_t first = logic_->currentQuestionIndex;
    logic_->remainingTime = 0;
    logic_->answer(0);
    EXPECT_EQ(logic_->lastChoice, 0);
    EXPECT_EQ(logic_->result, PLAY_WRONG);
    EXPECT_EQ(logic_->event, PLAY_ANSWERED);
    EXPECT_EQ(logic_->wrongCount, 1);
    EXPECT_EQ(logic_->questions->get(first)->getState(), QUESTION_WRONG);
    EXPECT_EQ(logic_->previousQuestionIndex, first);
    // The next question is drawn within the same call, so the finished one must be looked up by
    // the index saved above.
    EXPECT_NE(logic_->currentQuestionIndex, first);

    const int32_t second = logic_->currentQuestionIndex;
    AnswerPtr point = logic_->getCurrentQuestion()->getAnswer(0);
    logic_->remainingTime = 4000;
    logic_->answer(point->getGridIndex(false));
    // Phase 1 waits for a cell; the chosen segment is remembered until the question ends.
    ASSERT_EQ(logic_->answerPhase, 1);
    EXPECT_EQ(logic_->chosenSegment, point->getGridIndex(false));
    logic_->remainingTime = 0;
    logic_->answer(0);
    EXPECT_EQ(logic_->result, PLAY_WRONG);
    EXPECT_EQ(logic_->event, PLAY_ANSWERED);
    // The result of the move is wrong, but the question keeps the state it got from its segment,
    // and its 10 points remain. With no time left there is no bonus on them.
    EXPECT_EQ(logic_->questions->get(second)->getState(), QUESTION_SEGMENT_RIGHT)
        << "the segment stays right";
    EXPECT_EQ(logic_->levelPoints, 10);
    EXPECT_EQ(logic_->questionsDone, 2);
    // Both fields must be cleared, or the next question would take its first answer for a cell.
    EXPECT_EQ(logic_->answerPhase, 0);
    EXPECT_EQ(logic_->chosenSegment, 0);
    EXPECT_EQ(logic_->wrongCount, 2);
}

// The tour is level / 7: level 6 still belongs to tour 0 and level 7 starts tour 1. The limit is
// the tour's thinking time in seconds x 1000.
TEST_F(GameLogicTest, EachLevelTakesItsTourThinkingTime) {
    struct Case {
        int32_t level;
        int32_t tour;
        int32_t timeLimit;
    };
    const std::vector<Case> cases = {
        {0, 0, 10000}, {6, 0, 10000}, {7, 1, 20000}, {13, 1, 20000}, {14, 2, 30000}, {20, 2, 30000},
    };
    start();
    logic_->hardcore = 1;
    logic_->setTour(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        logic_->startLevel(c.level);
        EXPECT_EQ(logic_->tour, c.tour);
        EXPECT_EQ(logic_->getTimeLimit(), c.timeLimit);
        EXPECT_EQ(logic_->remainingTime, c.timeLimit);
        // Compares the pointers: the current tour must be the very entry of the list.
        EXPECT_EQ(logic_->currentTour.ptr(), logic_->tours->get(c.tour).ptr());
    }
    logic_->hardcore = 0;
    // A value no limit gives, so that any write by startLevel would show.
    logic_->remainingTime = 1234;
    logic_->startLevel(0);
    EXPECT_EQ(logic_->remainingTime, 1234) << "the normal mode has no clock";
}

TEST_F(GameLogicTest, MapImageName) {
    QuizData data = QuizData::standard();
    // Every question of the level gets the same single point in segment 3, so the test does not
    // depend on which one is drawn.
    data.setLevelQuestions(1, {cellOnePoint(3)});
    data.levels["B1_MAP"] = "7";
    start(data);
    logic_->setTour(nullptr);
    logic_->startLevel(0);
    EXPECT_EQ(logic_->mapNumber, 7);
    EXPECT_EQ(logic_->getMapImageName()->toUtf8(), "7");
    // The segment is right but not full, so the game enlarges it and asks for a cell; the name
    // then takes the segment after a slash.
    logic_->answer(3);
    ASSERT_EQ(logic_->event, PLAY_ZOOM);
    EXPECT_EQ(logic_->getMapImageName()->toUtf8(), "7/3") << "while segment 3 is enlarged";
    // The cell ends the question, and the whole map is shown again.
    logic_->answer(1);
    EXPECT_EQ(logic_->getMapImageName()->toUtf8(), "7");
}

// The marker is placed on the picture the question ended on. After a cell was asked for, that is
// the enlarged segment, and cell and point are counted within it. If the question ended at the
// segment, it is the whole map, where the cell is the segment's number and the point is divided by
// 3.
TEST_F(GameLogicTest, FeedbackMarksTheRightAnswer) {
    struct Case {
        const char* name;
        Points points;  // of every question of the level
        char move;
        int32_t state;
        int32_t cell;
        MapPoint point;
        int32_t shown;
    };
    // (390, 350): segment 5, at (90, 50) within it.
    const Points single = {cellOnePoint(5)};
    // Nine points fill segment 1; the one in cell 5, (150, 150), is point 3.
    const Points full = fullSegment(1, {1, 2, 3, 5, 4, 6, 7, 8, 9});
    // Point 0 in segment 2 at (90, 80) within it, point 1 in segment 1.
    const Points two = {{390, 80}, {90, 50}};
    // (390, 350) lies at (390 - 300, 350 - 300) = (90, 50) in its enlarged segment, but on the
    // whole map at (390 / 3, 350 / 3) = (130, 116), the fraction cut off. A full segment is never
    // enlarged, so even its right answer is marked on the map, at the point in its middle cell:
    // (150 / 3, 150 / 3) = (50, 50). Of two points, the one in the chosen segment is shown.
    const std::vector<Case> cases = {
        {"right cell", single, 'R', QUESTION_RIGHT, 5, {90, 50}, 0},
        {"missed cell", single, 'S', QUESTION_SEGMENT_RIGHT, 1, {90, 50}, 0},
        {"almost cell", single, 'A', QUESTION_ALMOST, 1, {90, 50}, 0},
        {"wrong segment", single, 'W', QUESTION_WRONG, 5, {130, 116}, 0},
        {"time-out", single, 'T', QUESTION_WRONG, 5, {130, 116}, 0},
        {"full segment", full, 'R', QUESTION_RIGHT, 1, {50, 50}, 3},
        {"wrong, beside a full segment", full, 'W', QUESTION_WRONG, 1, {50, 50}, 3},
        {"missed cell, drawn in the chosen segment",
         two,
         'S',
         QUESTION_SEGMENT_RIGHT,
         1,
         {90, 80},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuizData data = QuizData::standard();
        data.setLevelQuestions(1, c.points);
        start(data);
        logic_->setTour(nullptr);
        logic_->startLevel(0);
        // The move goes on to the next question, so the index is saved to prove that the previous
        // question is the one answered.
        const int32_t asked = logic_->currentQuestionIndex;
        player_->move(c.move);
        ASSERT_EQ(logic_->previousQuestionIndex, asked);
        QuestionPtr question = logic_->getPreviousQuestion();
        ASSERT_EQ(question->getState(), c.state);
        EXPECT_EQ(logic_->getCorrectCell(), c.cell);
        EXPECT_EQ(logic_->getCorrectPoint(), c.point);
        EXPECT_EQ(question->getShownAnswerIndex(), c.shown);
        // Asked a second time after the shown answer has been settled, the result must not move to
        // another point.
        EXPECT_EQ(logic_->getCorrectCell(), c.cell) << "the shown answer is kept";
    }
}

// One number for each stage: the percentage of all points so far, over the most that the finished
// levels up to there could give. The text ends at the first stage with no finished level, so a
// later score does not appear.
TEST_F(GameLogicTest, ProgressString) {
    struct Case {
        const char* name;
        int32_t hardcore;
        std::map<int32_t, int32_t> lastScores;
        const char* text;
    };
    std::map<int32_t, int32_t> everyLevel;
    for (int32_t l = 0; l < 21; ++l) everyLevel[l] = 100;
    // Every level gives at most 100; 50 percent time bonus.
    const std::vector<Case> cases = {
        {"nothing finished", 0, {}, ""},
        {"level 0", 0, {{0, 80}}, "80"},
        {"levels 0 and 1", 0, {{0, 80}, {1, 50}}, "80;65"},
        {"a stage without a finished level ends the walk", 0, {{0, 80}, {4, 50}}, "80"},
        {"three stages", 0, {{0, 80}, {2, 50}, {3, 40}, {4, 10}}, "80;56;45"},
        {"timed mode", 1, {{0, 75}}, "50"},
        {"all twelve stages", 0, everyLevel, "100;100;100;100;100;100;100;100;100;100;100;100"},
    };
    QuizData data = QuizData::standard();
    data.setTourValue("_MAX_POINTS", 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loads afresh for each case, so no last score of the case before is left in the table.
        start(data);
        logic_->hardcore = c.hardcore;
        for (const auto& [l, score] : c.lastScores) logic_->lastScores->at(l) = score;
        EXPECT_EQ(progress(0), c.text);
        EXPECT_EQ(progress(1), "") << "the game scores are a table of their own";
    }
    start(data);
    // Different scores in the two tables for the same level show which one a number selects.
    logic_->lastScores->at(0) = 80;
    logic_->gameScores->at(0) = 40;
    EXPECT_EQ(progress(0), "80");
    EXPECT_EQ(progress(7), "40");
}

// Leaves traces of a played game in every field first, then checks which ones newGame clears and
// which it keeps.
TEST_F(GameLogicTest, NewGameStartsAfresh) {
    start();
    playLevel(0, "RRRRRRR");
    playLevel(1, "RRRWWWW");
    logic_->hardcore = 1;
    // Any value but 0 and the one reached by play, to prove that newGame sets it back.
    logic_->lastOpenLevel = 9;
    logic_->newGame();
    EXPECT_EQ(logic_->iq, 80);
    EXPECT_EQ(logic_->result, 1);
    EXPECT_EQ(logic_->earlierTotal, 0);
    EXPECT_EQ(logic_->bonus, 0);
    EXPECT_EQ(logic_->levelPoints, 0);
    EXPECT_EQ(logic_->finishedLevelCount, 0);
    EXPECT_EQ(logic_->tour, 0);
    EXPECT_EQ(logic_->lastOpenLevel, 0);
    EXPECT_EQ(logic_->stageStart, 0);
    EXPECT_EQ(logic_->hardcore, 1) << "the mode is the caller's";
    EXPECT_EQ(logic_->level, 1) << "the level stays";
    EXPECT_EQ(logic_->lastScores->at(0), 240) << "the last scores stay";
    // Only the scores of this game go back to -1; the last scores outlive it, as the check above
    // shows.
    for (int32_t l = 0; l < 21; ++l) EXPECT_EQ(logic_->gameScores->at(l), -1);
    for (int32_t i = 0; i < 147; ++i) {
        EXPECT_EQ(logic_->questions->get(i)->getState(), QUESTION_UNASKED);
    }
    logic_->startLevel(3);
    // Levels marked -1 must add nothing to the total, or 21 of them would push it below zero.
    EXPECT_EQ(logic_->earlierTotal, 0) << "nothing carried over from the last game";
}

}  // namespace
