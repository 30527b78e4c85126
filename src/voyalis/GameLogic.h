#pragma once
// The referee of the quiz: loads the tours, the level table and the answer
// points, starts levels, draws their seven questions, judges every choice,
// scores it, and closes a level with its bonus, pass test, newly opened
// levels and the player's rating (IQ).
//
// It holds no timer and no screen. The controller calls it and enters the
// PlayState values it leaves in `result` (the judged answer) and `event`
// (what follows); the view and the controller read and write the public
// fields directly. Calling order in play: newGame, then per level setTour and
// startLevel, then answer once per choice until the event ends the level.
//
// Levels 0..20 form 3 tours of 7 (tour = level / 7); a tour's levels open in
// the stages {0}, {1, 2, 3}, {4, 5}, {6}. Hardcore (timed) mode gives every
// question THINKING_TIME seconds and pays a time bonus.

#include <cstdint>
#include <string>

#include "gamelib/StringManager.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DintArray.h"
#include "kvt/util/DRandom.h"
#include "voyalis/GameLogic.ptr.h"
#include "voyalis/GameTypes.h"
#include "voyalis/Question.h"
#include "voyalis/QuestionArray.h"
#include "voyalis/Tour.h"
#include "voyalis/TourArray.h"

namespace voyalis {

class GameLogic : public kvt::lang::DObject {
public:
    static constexpr int32_t kTourCount = 3;
    static constexpr int32_t kLevelsPerTour = 7;
    static constexpr int32_t kLevelCount = 21;
    static constexpr int32_t kQuestionsPerLevel = 7;
    static constexpr int32_t kQuestionCapacity = 708;
    static constexpr int32_t kStartIq = 80;

    GameLogic() = default;

    // Makes the tours, the question pool and the random generator, loads
    // tours_params.dat (the first table), points.bin (through the resource
    // lookup) and keeps the level table; both score tables are set to -1 and
    // the level to 0. The answers table is not consulted. Then checks the
    // quiz data once: invalid data throws one QuizDataError naming the file
    // and the fault. Called once at start-up.
    void init(gamelib::StringManagerPtr toursParams, gamelib::StringManagerPtr answers,
              gamelib::StringManagerPtr levels);
    // tours_params.dat: the ten values of each tour; a value that is missing
    // or not a number throws QuizDataError.
    void loadTours(gamelib::StringManagerPtr table);
    // points.bin into the question pool; sets segmentSize. Never throws: what
    // goes wrong is kept and reported by init's check.
    void loadPoints();
    void setLevelTable(gamelib::StringManagerPtr table) { levelTable = table; }
    // The current level's category, pool and map from the level table.
    void loadLevel();

    // A new game: IQ 80, nothing played, only level 0 open, every question
    // unasked, every game score -1. The hardcore flag, the level and the last
    // scores stay.
    void newGame();
    // The given tour, or for null the tour of the `tour` field.
    void setTour(TourPtr tour);
    // Starts `level`, or the current level again for -1.
    void startLevel(int32_t level);
    // A random unasked question of the current pool (uniform draws over the
    // whole pool, asked ones drawn again).
    int32_t pickQuestion();
    // Takes the player's segment or cell, 0 when the time ran out.
    void answer(int32_t choice);
    // Judges and scores one choice (also the time bonus); answer() calls it.
    void evaluateAnswer(int32_t choice);
    // The points of the current question by its state.
    int32_t getQuestionPoints();
    void computeBonus();
    // Closes the level after its seventh question.
    void finishLevel();
    // Opens the stage after the newest one when the passed level belongs to it.
    void unlockNextStage();
    // 1..4: the game's points so far over the most they could be.
    int32_t getRating();

    // The segment, or within the chosen segment the cell, that the feedback
    // marks as the right answer of the previous question.
    int32_t getCorrectCell();
    // Where the feedback puts its flag for the previous question: within the
    // segment while it is enlarged, else on the whole map at one third scale.
    MapPoint getCorrectPoint();

    void resetAllQuestions();
    void resetLevelQuestions();

    // The map number, with "/" and the segment while one is enlarged ("7", "7/3").
    kvt::lang::DStringPtr getMapImageName();
    // Milliseconds per question of the current tour.
    int32_t getTimeLimit();
    int32_t getPassPoints();
    bool isLevelUnlocked(int32_t l) const { return l <= lastOpenLevel; }
    int32_t getLevelInTour() const { return level % kLevelsPerTour; }
    // Per stage, the points so far as a percentage of the most the same levels
    // could give, ";"-separated, up to the first stage with no finished level.
    // table 0 reads the last scores, any other the game scores.
    kvt::lang::DStringPtr getProgressString(int32_t table);

    QuestionPtr getCurrentQuestion() const { return questions->get(currentQuestionIndex); }
    QuestionPtr getPreviousQuestion() const { return questions->get(previousQuestionIndex); }

    // The state of play, read by the view and the controller.
    int32_t chosenSegment = 0;
    int32_t previousQuestionIndex = 0;
    int32_t lastChoice = 0;
    int32_t event = 0;
    int32_t answerPhase = 0;
    int32_t finishedLevelCount = 0;
    int32_t currentQuestionIndex = 0;
    int32_t questionsDone = 0;
    int32_t levelPoints = 0;
    // The scores of the other levels finished in this game.
    int32_t earlierTotal = 0;
    int32_t level = 0;
    int32_t tour = 0;
    int32_t iq = 0;
    int32_t bonus = 0;
    // 1 in the timed mode; set by the controller.
    int32_t hardcore = 0;
    int32_t mapNumber = -1;
    // The first level of the newest open stage.
    int32_t stageStart = 0;
    // The highest level that may be played.
    int32_t lastOpenLevel = 0;
    int32_t firstQuestionIndex = 0;
    // Inclusive.
    int32_t lastQuestionIndex = 0;
    // A key of the UI texts.
    kvt::lang::DStringPtr categoryKey;
    int32_t result = 2;
    // Milliseconds left for the question in the timed mode; the controller
    // counts it down.
    int64_t remainingTime = 0;
    // 0, or the segment or cell under the keyboard cursor.
    int32_t cursorCell = 0;
    kvt::util::DRandomPtr random;
    TourPtr currentTour;
    TourArrayPtr tours;
    QuestionArrayPtr questions;
    gamelib::StringManagerPtr levelTable;
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    int32_t wrongCount = 0;
    int32_t rightCount = 0;
    int32_t almostCount = 0;
    // Each level's score at its last finish in any game; -1 never finished.
    kvt::lang::DintArrayPtr lastScores;
    // Each level's score in this game; -1 not finished in this game.
    kvt::lang::DintArrayPtr gameScores;

private:
    // The most points level l could give, the time bonus included in the timed mode.
    int64_t mostPointsOf(int32_t l);
    // A shown answer drawn among the previous question's points in its chosen segment.
    int32_t drawAnswerInChosenSegment(const QuestionPtr& question);
    void validateQuizData();
    void validateLevel(int32_t n);

    // What loadPoints met: empty when the file was read whole.
    std::string pointsFault_;
    // Question records read whole.
    int32_t pointsComplete_ = 0;
};

}  // namespace voyalis
