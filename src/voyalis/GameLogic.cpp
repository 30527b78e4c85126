/*
 * Runs the rules of play on the state held in GameLogic's public fields. startLevel loads a level
 * and draws its first question; answer then has evaluateAnswer judge and score each choice, and
 * moves on to the cell phase, the next question or finishLevel. finishLevel adds the bonus,
 * decides between pass and failure and stores the score, which the next startLevel folds into
 * earlierTotal. The feedback methods work on the previous question, because answer has moved on to
 * a new one by then. init must have made the tours, the pool, the random generator and the score
 * arrays first.
 */
#include "voyalis/GameLogic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "voyalis/Answer.h"

namespace voyalis {

using kvt::lang::DStringPtr;
namespace Code = kvt::lang::ExceptionCode;

namespace {

// Scores add up in wrapping 32-bit arithmetic: tour parameters are data.
int32_t wrapAdd(int32_t a, int32_t b) {
    // Signed overflow is undefined in C++, so the sum is formed unsigned and cast back: 2147483647
    // + 1 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t wrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// A double truncated toward zero; values beyond int32 stop at its ends
// instead of being undefined.
int32_t truncate(double value) {
    // The comparison is negated so that NaN, for which it is false, also returns here instead of
    // reaching the cast.
    if (!(value > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (!(value < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// The first level of each stage of a tour and the sizes of its stages.
constexpr int32_t kStageSizes[] = {1, 3, 2, 1};

// One unlocking step: while lastOpenLevel equals lastOpen, the stage that opens next runs from
// newStageStart to newLastOpen, both included.
struct StageStep {
    int32_t lastOpen;
    int32_t newStageStart;
    int32_t newLastOpen;
};

// Eleven rows link the twelve stages of the three tours; the final stage has no successor and so
// no row. The rows must agree with kStageSizes.
constexpr StageStep kStageSteps[] = {
    {0, 1, 3},    {3, 4, 5},    {5, 6, 6},    {6, 7, 7},    {7, 8, 10},   {10, 11, 12},
    {12, 13, 13}, {13, 14, 14}, {14, 15, 17}, {17, 18, 19}, {19, 20, 20},
};

// Random draws are retried at most this often before a plain scan decides;
// with the data init accepts the scan is never reached.
constexpr int32_t kMaxDraws = 1 << 20;

}  // namespace

// bonus and levelPoints must be zero here, because the next startLevel adds both to earlierTotal.
void GameLogic::newGame() {
    iq = kStartIq;
    result = 1;
    earlierTotal = 0;
    bonus = 0;
    finishedLevelCount = 0;
    tour = 0;
    levelPoints = 0;
    lastOpenLevel = 0;
    stageStart = 0;
    resetAllQuestions();
    for (int32_t i = 0; i < kLevelCount; ++i) gameScores->at(i) = -1;
}

void GameLogic::setTour(TourPtr t) { currentTour = t.isNull() ? tours->get(tour) : t; }

// The order matters. loadLevel sets the pool bounds that the reset and the draw use, and the reset
// makes the pool unasked before pickQuestion looks for a question. setTour(nullptr) reads the tour
// field computed just before it, and getTimeLimit reads the tour that setTour selects.
void GameLogic::startLevel(int32_t l) {
    if (l >= 0) level = l;
    // The score of the level played before joins the total.
    earlierTotal = wrapAdd(earlierTotal, wrapAdd(bonus, levelPoints));
    answerPhase = 0;
    chosenSegment = 0;
    levelPoints = 0;
    questionsDone = 0;
    bonus = 0;
    cursorCell = 0;
    loadLevel();
    resetLevelQuestions();
    previousQuestionIndex = currentQuestionIndex;
    currentQuestionIndex = pickQuestion();
    tour = level / kLevelsPerTour;
    setTour(nullptr);
    if (hardcore != 0) remainingTime = getTimeLimit();
    wrongCount = 0;
    rightCount = 0;
    almostCount = 0;
    // A replay in the same game: its old score leaves the total.
    const int32_t oldScore = gameScores->at(level);
    // If level 2 ended with 300 points and is started again at once, the 300 added above is taken
    // off here, so the total holds only the other levels.
    if (oldScore >= 0) earlierTotal = wrapSub(earlierTotal, oldScore);
}

int32_t GameLogic::pickQuestion() {
    // Counted in 64 bits, since the bounds come from data and their difference may not fit int32.
    // Indexes 10 to 19 give a size of 10, and nextInt(10) then yields offsets 0 to 9.
    const int64_t poolSize = int64_t{lastQuestionIndex} - firstQuestionIndex + 1;
    if (poolSize < 1 || poolSize > std::numeric_limits<int32_t>::max()) {
        kvt::lang::throwException(Code::IllegalArgumentException);
    }
    for (int32_t draw = 0; draw < kMaxDraws; ++draw) {
        const int32_t i = firstQuestionIndex + random->nextInt(static_cast<int32_t>(poolSize));
        if (questions->get(i)->getState() == QUESTION_UNASKED) return i;
    }
    for (int32_t i = firstQuestionIndex; i <= lastQuestionIndex; ++i) {
        if (questions->get(i)->getState() == QUESTION_UNASKED) return i;
    }
    // Every question of the pool was asked: a pool of fewer than seven.
    kvt::lang::throwException(Code::IllegalStateException);
}

// A question takes one or two calls. A right segment normally leads to a second call for the cell,
// while a wrong segment ends the question at once. questionsDone therefore rises only when a
// question ends, not on the step into the cell phase.
void GameLogic::answer(int32_t choice) {
    lastChoice = choice;
    evaluateAnswer(choice);
    event = PLAY_ANSWERED;
    QuestionPtr question = getCurrentQuestion();
    if (answerPhase == 0 && result == PLAY_RIGHT) {
        // A negative index means that no segment is full, so the exact cell still has to be asked
        // for.
        if (question->findFullSegmentAnswer(0) < 0) {
            // The segment is right; the cell is chosen next.
            result = PLAY_SEGMENT_RIGHT;
            event = PLAY_ZOOM;
            answerPhase = 1;
            cursorCell = 0;
            chosenSegment = choice;
            return;
        }
        question->setState(QUESTION_RIGHT);
    }
    ++questionsDone;
    if (questionsDone == kQuestionsPerLevel) {
        // Set before finishLevel, which replaces it when the level is failed or the whole game is
        // cleared.
        event = PLAY_LEVEL_CLEARED;
        finishLevel();
        return;
    }
    // The judged question must be kept before the draw overwrites its index, because
    // getCorrectCell and getCorrectPoint look it up as the previous one.
    previousQuestionIndex = currentQuestionIndex;
    currentQuestionIndex = pickQuestion();
    cursorCell = 0;
    chosenSegment = 0;
    answerPhase = 0;
}

// Scores the choice for the present phase: POINTS1 for the segment, then POINTS2 or half of it for
// the cell. It leaves answerPhase and the question indexes alone; answer() changes those
// afterwards, so the current question is still the judged one throughout.
void GameLogic::evaluateAnswer(int32_t choice) {
    QuestionPtr question = getCurrentQuestion();
    const bool cellPhase = answerPhase == 1;
    const bool ok = question->check(cellPhase ? 1 : 0, choice);
    // Stays false after a wrong segment, so such a question leaves below without a time bonus.
    bool questionEnds = cellPhase;
    if (!ok) {
        result = PLAY_WRONG;
        ++wrongCount;
    } else if (cellPhase) {
        result = PLAY_RIGHT;
        double share = 1.0;
        if (question->getState() == QUESTION_ALMOST) {
            result = PLAY_ALMOST;
            ++almostCount;
            share = 0.5;
        } else {
            ++rightCount;
        }
        // The half share is added before truncation: 10 points plus half of 15 make 17.5, stored
        // as 17.
        levelPoints = truncate(levelPoints + currentTour->POINTS2 * share);
    } else {
        result = PLAY_RIGHT;
        levelPoints = wrapAdd(levelPoints, currentTour->POINTS1);
        if (question->findFullSegmentAnswer(0) >= 0) {
            // Nine points fill the segment: the question is right at once.
            levelPoints = wrapAdd(levelPoints, currentTour->POINTS2);
            ++rightCount;
            question->setState(QUESTION_RIGHT);
            questionEnds = true;
        }
    }
    if (hardcore != 1 || !questionEnds) return;
    // The time bonus: the question's points times LOST_POINTS percent, scaled
    // by the share of the time left, in 32-bit arithmetic.
    const int32_t share = truncate(getQuestionPoints() * (currentTour->LOST_POINTS * 0.01));
    // A time-out long past the limit (the clock jumped while the question waited) leaves no
    // time, not less than none: a negative bonus could take the level's score below -1,
    // which the stored scores read as "never finished".
    const int32_t remaining =
        static_cast<int32_t>(static_cast<uint64_t>(std::max<int64_t>(remainingTime, 0)));
    const int32_t limit = getTimeLimit();
    // With a share of 15, 10000 ms left and a limit of 20000 ms, the product is 150000 and the
    // division below pays 7 points. Multiplying first keeps the fraction of time from being cut to
    // 0.
    const int32_t product = wrapMul(share, remaining);
    // A limit of 0 or -1 cannot divide (init accepts only 1 to 30 seconds).
    if (limit == 0 || (limit == -1 && product == std::numeric_limits<int32_t>::min())) return;
    levelPoints = wrapAdd(levelPoints, product / limit);
}

// The amounts match what evaluateAnswer pays over both phases, so the time bonus rests on the same
// figures. With POINTS1 10 and POINTS2 15, an almost right cell is worth 17 and a right one 25.
int32_t GameLogic::getQuestionPoints() {
    const Tour* t = currentTour.get();
    switch (getCurrentQuestion()->getState()) {
        case QUESTION_SEGMENT_RIGHT:
            return t->POINTS1;
        case QUESTION_ALMOST:
            return truncate(t->POINTS2 * 0.5 + t->POINTS1);
        case QUESTION_RIGHT:
            return wrapAdd(t->POINTS1, t->POINTS2);
        default:
            return 0;
    }
}

// Counts over the whole pool, where questions not asked in this level match neither state. An
// almost right answer counts for neither, so six right and one almost right still give BONUS2.
// When no case fits, bonus is left as it is and relies on startLevel having set it to 0.
void GameLogic::computeBonus() {
    int32_t segmentRight = 0;
    int32_t right = 0;
    for (int32_t i = firstQuestionIndex; i <= lastQuestionIndex; ++i) {
        const int32_t state = questions->get(i)->getState();
        if (state == QUESTION_SEGMENT_RIGHT) ++segmentRight;
        if (state == QUESTION_RIGHT) ++right;
    }
    if (segmentRight == kQuestionsPerLevel) bonus = currentTour->BONUS1;
    if (right == kQuestionsPerLevel) {
        bonus = currentTour->BONUS3;
    } else if (right == kQuestionsPerLevel - 1) {
        bonus = currentTour->BONUS2;
    }
}

void GameLogic::finishLevel() {
    ++finishedLevelCount;
    previousQuestionIndex = currentQuestionIndex;
    computeBonus();
    const int32_t score = wrapAdd(bonus, levelPoints);
    // Must be read before the score is stored below, or every finish would look like a repeat and
    // earn no first-finish IQ.
    const bool firstFinish = gameScores->at(level) < 0;
    if (currentTour->PASS_POINTS <= score) {
        // The last level of a tour, reached for the first time.
        if (level == lastOpenLevel && (level == 6 || level == 13 || level == 20))
            iq = wrapAdd(iq, 5);
        // Follows the tour check above because it moves lastOpenLevel on, for instance from 6 to
        // 7, and the check would then fail.
        unlockNextStage();
        if (firstFinish) iq = wrapAdd(iq, 5);
        if (level == kLevelCount - 1) event = PLAY_GAME_CLEARED;
    } else {
        event = PLAY_LEVEL_FAILED;
        if (firstFinish) iq = wrapAdd(iq, getRating());
    }
    lastScores->at(level) = score;
    gameScores->at(level) = score;
}

void GameLogic::unlockNextStage() {
    // Only a level of the newest stage opens more, and one passed level is enough. With stageStart
    // 1 and lastOpenLevel 3, passing level 2 finds row {3, 4, 5} and opens levels 4 and 5; passing
    // level 0 again changes nothing.
    if (level < stageStart || level > lastOpenLevel || lastOpenLevel >= kLevelCount - 1) return;
    for (const StageStep& step : kStageSteps) {
        if (step.lastOpen == lastOpenLevel) {
            stageStart = step.newStageStart;
            lastOpenLevel = step.newLastOpen;
            return;
        }
    }
}

int64_t GameLogic::mostPointsOf(int32_t l) {
    const Tour* t = tours->get(l / kLevelsPerTour).get();
    if (hardcore == 0) return t->MAX_POINTS;
    // The time bonus adds at most LOST_POINTS percent: 200 points with LOST_POINTS 50 become 300.
    // The 64-bit product cannot overflow for int32 values.
    return (100 + int64_t{t->LOST_POINTS}) * t->MAX_POINTS / 100;
}

// earlierTotal leaves out the present level, whose points come in through bonus and levelPoints.
// The loop counts that level by its index, because finishLevel calls this before storing the
// score. 250 points out of 500 give 0.5 and a rating of 2.
int32_t GameLogic::getRating() {
    int64_t most = 0;
    for (int32_t i = 0; i < kLevelCount; ++i) {
        if (i == level || gameScores->at(i) >= 0) most += mostPointsOf(i);
    }
    // Nothing to rate against (tours that give no points).
    if (most <= 0) return 1;
    const double points = static_cast<double>(int64_t{bonus} + earlierTotal + levelPoints);
    const double ratio = points / static_cast<double>(most);
    if (ratio < 0.26) return 1;
    if (ratio < 0.51) return 2;
    if (ratio < 0.76) return 3;
    return 4;
}

// Points outside the segment are drawn again, which leaves the ones inside equally likely. The
// question needs at least one point, as nextInt takes a positive bound. Index 0 is returned when
// no point lies in the segment.
int32_t GameLogic::drawAnswerInChosenSegment(const QuestionPtr& question) {
    const int32_t segment = question->getChosenSegment();
    for (int32_t draw = 0; draw < kMaxDraws; ++draw) {
        const int32_t i = random->nextInt(question->getAnswerCount());
        if (question->getAnswer(i)->isInGridIndex(false, segment)) return i;
    }
    for (int32_t i = 0; i < question->getAnswerCount(); ++i) {
        if (question->getAnswer(i)->isInGridIndex(false, segment)) return i;
    }
    return 0;
}

// The drawn answer is remembered in the question, so repeated calls mark the same place and
// getCorrectPoint uses the same answer. A negative shown index means that nothing has been drawn
// yet. After a right segment the result is a cell within it, otherwise a segment of the map.
int32_t GameLogic::getCorrectCell() {
    QuestionPtr question = getPreviousQuestion();
    const int32_t state = question->getState();
    if (state == QUESTION_SEGMENT_RIGHT || state == QUESTION_ALMOST) {
        if (question->getShownAnswerIndex() < 0) {
            question->setShownAnswerIndex(drawAnswerInChosenSegment(question));
        }
        return question->getAnswer(question->getShownAnswerIndex())->getGridIndex(true);
    }
    if (question->getShownAnswerIndex() < 0) {
        const int32_t drawn = random->nextInt(question->getAnswerCount());
        question->setShownAnswerIndex(drawn);
        // In a full segment the feedback shows the point in its middle cell.
        const int32_t full =
            question->findFullSegmentAnswer(question->getAnswer(drawn)->getGridIndex(false));
        if (full >= 0) question->setShownAnswerIndex(full);
    }
    return question->getAnswer(question->getShownAnswerIndex())->getGridIndex(false);
}

MapPoint GameLogic::getCorrectPoint() {
    QuestionPtr question = getPreviousQuestion();
    const int32_t g = segmentSize;
    auto withinSegment = [g](const AnswerPtr& a) {
        // Answer coordinates are in the scale of the enlarged map. With segmentSize 100, x = 250
        // lies 50 into its segment and at 83 on the whole map. The test on g avoids a remainder by
        // zero.
        return g > 0 ? MapPoint{a->getX() % g, a->getY() % g} : MapPoint{a->getX(), a->getY()};
    };
    auto onWholeMap = [](const AnswerPtr& a) { return MapPoint{a->getX() / 3, a->getY() / 3}; };
    const int32_t state = question->getState();
    if (state == QUESTION_RIGHT) {
        AnswerPtr matched = question->getAnswer(question->getMatchedAnswerIndex());
        // A question with a full segment is settled without enlarging it, so its flag belongs on
        // the whole map.
        return question->findFullSegmentAnswer(0) < 0 ? withinSegment(matched)
                                                      : onWholeMap(matched);
    }
    if (state == QUESTION_SEGMENT_RIGHT || state == QUESTION_ALMOST) {
        if (question->getShownAnswerIndex() < 0) {
            question->setShownAnswerIndex(drawAnswerInChosenSegment(question));
        }
        return withinSegment(question->getAnswer(question->getShownAnswerIndex()));
    }
    if (question->getShownAnswerIndex() < 0) {
        question->setShownAnswerIndex(random->nextInt(question->getAnswerCount()));
    }
    return onWholeMap(question->getAnswer(question->getShownAnswerIndex()));
}

void GameLogic::resetAllQuestions() {
    // Entries past the questions of points.bin stay null.
    for (int32_t i = 0; i < questions->length(); ++i) {
        QuestionPtr question = questions->get(i);
        if (question) question->reset();
    }
}

void GameLogic::resetLevelQuestions() {
    for (int32_t i = firstQuestionIndex; i <= lastQuestionIndex; ++i) questions->get(i)->reset();
}

DStringPtr GameLogic::getMapImageName() {
    DStringPtr name = kvt::lang::DInteger::toString(mapNumber);
    if (chosenSegment != 0) name = name.plusLiteral(u"/").plusInt(chosenSegment);
    return name;
}

// Reads currentTour, so setTour must have run; a THINKING_TIME of 20 gives 20000.
int32_t GameLogic::getTimeLimit() { return wrapMul(currentTour->THINKING_TIME, 1000); }

int32_t GameLogic::getPassPoints() { return currentTour->PASS_POINTS; }

// The sums run on across stages and tours, so each figure covers everything up to that stage. 50
// of 100 points in the first stage, then 100 of 100 from one level of the second, give "50;75".
// Unfinished levels add to neither sum.
DStringPtr GameLogic::getProgressString(int32_t table) {
    kvt::lang::DintArrayPtr scores = table == 0 ? lastScores : gameScores;
    std::u16string text;
    int64_t points = 0;
    int64_t most = 0;
    int32_t l = 0;
    for (int32_t k = 0; k < kTourCount; ++k) {
        for (int32_t size : kStageSizes) {
            bool played = false;
            for (int32_t i = 0; i < size; ++i, ++l) {
                const int32_t score = scores->at(l);
                // The loop header still advances l, so later levels stay matched to their scores.
                if (score < 0) continue;
                points += score;
                most += mostPointsOf(l);
                played = true;
            }
            if (!played) return kvt::lang::dnew<kvt::lang::DString>(std::u16string_view(text));
            if (!text.empty()) text += u';';
            // Tours that give no points have no percentage: 0.
            const int64_t percent = most > 0 ? points * 100 / most : 0;
            for (char c : std::to_string(percent)) text += static_cast<char16_t>(c);
        }
    }
    return kvt::lang::dnew<kvt::lang::DString>(std::u16string_view(text));
}

}  // namespace voyalis
