// GameLogic: loading the quiz data and checking it once at start-up.

#include <string>

#include "gamelib/ResourceLookup.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/io/DInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "voyalis/Answer.h"
#include "voyalis/GameLogic.h"
#include "voyalis/QuizDataError.h"

namespace voyalis {

using kvt::lang::DExceptionBase;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;
namespace Code = kvt::lang::ExceptionCode;

namespace {

// These names only label error messages. The two tables arrive as parameters, and loadPoints opens
// its file through a literal of its own that has to stay the same as kPointsFile.
constexpr const char* kToursFile = "tours_params.dat";
constexpr const char* kLevelsFile = "levels.dat";
constexpr const char* kPointsFile = "points.bin";

// The key suffixes of one tour, in the order they are read.
constexpr const char16_t* kTourKeys[] = {
    u"_POINTS1",     u"_POINTS2",           u"_BONUS1",        u"_BONUS2",      u"_BONUS3",
    u"_PASS_POINTS", u"_BONUS_PASS_POINTS", u"_THINKING_TIME", u"_LOST_POINTS", u"_MAX_POINTS",
};

// The smallest map whose cells are at least one unit wide.
constexpr int32_t kMinMapWidth = 9;
// In seconds; getTimeLimit turns it into at most 30000 ms.
constexpr int32_t kMaxThinkingTime = 30;

// Makes text fit for an error message, so a null string is spelled out instead of being
// dereferenced.
std::string utf8(const DStringPtr& text) { return text.isNull() ? "null" : text->toUtf8(); }

// The integer under `key`; QuizDataError naming the file and the key when it
// is missing or not a number, or when there is no table.
// NOTE: a missing key reads as the key itself, and parseInt reads the leading
// digits of "2_LOST_POINTS" as 2, so absence is tested before parsing.
int32_t readNumber(const gamelib::StringManagerPtr& table, const DStringPtr& key,
                   const char* file) {
    DStringPtr value;
    try {
        value = table->get(key);
    } catch (DExceptionBase& e) {
        // Only the null pointer case means a table that was not loaded; exceptions of other
        // classes pass on unchanged.
        kvt::lang::rethrowUnlessClass(e, Code::NullPointerException);
        throw QuizDataError(file, "not loaded");
    }
    if (value->equalsString(key)) throw QuizDataError(file, utf8(key) + " is missing");
    try {
        return kvt::lang::DInteger::parseInt(value);
    } catch (DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, Code::NumberFormatException);
        throw QuizDataError(file, utf8(key) + " is not a number: \"" + utf8(value) + "\"");
    }
}

// Level numbers in the keys start at 1: levelKey(3, u"_MAP") gives "B3_MAP", which belongs to
// level index 2.
DStringPtr levelKey(int32_t n, const char16_t* suffix) {
    return DStringPtr(u"B").plusInt(n).plusLiteral(suffix);
}

}  // namespace

// The arrays are made first because the loaders write into them. The check comes last, as it needs
// the tours, the level table and what loadPoints recorded. loadTours throws at once while
// loadPoints only notes its fault, so a bad tour value is reported ahead of a bad points file.
void GameLogic::init(gamelib::StringManagerPtr toursParams, gamelib::StringManagerPtr answers,
                     gamelib::StringManagerPtr levels) {
    (void)answers;
    tours = dnew<TourArray>(kTourCount);
    questions = dnew<QuestionArray>(kQuestionCapacity);
    random = dnew<kvt::util::DRandom>();
    lastScores = dnew<kvt::lang::DintArray>(kLevelCount);
    gameScores = dnew<kvt::lang::DintArray>(kLevelCount);
    // A score of 0 would read as a finished level that earned nothing, so unplayed levels need -1.
    for (int32_t i = 0; i < kLevelCount; ++i) {
        lastScores->at(i) = -1;
        gameScores->at(i) = -1;
    }
    level = 0;
    setLevelTable(levels);
    loadTours(toursParams);
    loadPoints();
    validateQuizData();
}

// Keys count tours from 1 and the array from 0, so "1_POINTS1" ends up in tours[0]. The ten values
// are read before the Tour is made, and a value that cannot be read leaves its slot untouched.
void GameLogic::loadTours(gamelib::StringManagerPtr table) {
    for (int32_t t = 1; t <= kTourCount; ++t) {
        int32_t v[10];
        for (int k = 0; k < 10; ++k) {
            v[k] =
                readNumber(table, DStringPtr(u"").plusInt(t).plusLiteral(kTourKeys[k]), kToursFile);
        }
        TourPtr tour = dnew<Tour>();
        tours->set(t - 1, tour);
        // The positions follow kTourKeys, so a change of order there has to be repeated here. The
        // tenth value goes into its own field.
        tour->setParams(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
        tour->MAX_POINTS = v[9];
    }
}

// The file holds map width, map height and question count as shorts, then for each question one
// byte with its number of points and an x and y short for each point. Questions enter the pool as
// they are read, and pointsComplete_ tells how many of them are whole.
void GameLogic::loadPoints() {
    pointsFault_.clear();
    pointsComplete_ = 0;
    kvt::io::DInputStreamPtr stream = gamelib::ResourceLookup::open(DStringPtr(u"points.bin"));
    if (stream.isNull()) {
        pointsFault_ = "not found";
        return;
    }
    kvt::io::DDataInputStreamPtr data = dnew<kvt::io::DDataInputStream>(stream);
    int32_t count = -1;
    // The question being read, 1-based; 0 while in the header.
    int32_t reading = 0;
    try {
        const int32_t width = data->readShort();
        mapWidth = width;
        // A width of 9 gives segments of 3 units and cells of 1; below that, reading stops and the
        // pool stays empty.
        if (width < kMinMapWidth) {
            pointsFault_ =
                "map width " + std::to_string(width) + " is below " + std::to_string(kMinMapWidth);
        } else {
            segmentSize = width / 3;
            mapHeight = data->readShort();
            count = data->readShort();
            // The fault is noted but reading goes on: a negative count skips the loop, and one
            // that is too large fills the pool before set() throws.
            if (count < 0 || count > kQuestionCapacity) {
                pointsFault_ = "question count " + std::to_string(count) + " is outside 0.." +
                               std::to_string(kQuestionCapacity);
            }
            for (int32_t i = 0; i < count; ++i) {
                reading = i + 1;
                QuestionPtr question = dnew<Question>();
                // Past the pool's end: ArrayIndexOutOfBoundsException ends the reading.
                questions->set(i, question);
                const int32_t answerCount = data->read();
                // read() reports the end of the data as a negative value where readShort throws,
                // so it is turned into an exception to reach the same handler.
                if (answerCount < 0) kvt::lang::throwException(Code::EOFException);
                question->setAnswerCount(answerCount);
                for (int32_t j = 0; j < answerCount; ++j) {
                    const int32_t x = data->readShort();
                    const int32_t y = data->readShort();
                    question->setAnswerPoint(j, x, y);
                }
                // Raised only after the last point of the question, so a record cut short is in
                // the pool but not counted, and validateLevel rejects a pool that reaches it.
                pointsComplete_ = i + 1;
            }
        }
    } catch (DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, Code::Exception);
        // The first fault wins: a bad question count noted above is not replaced by the exception
        // it leads to.
        if (pointsFault_.empty()) {
            pointsFault_ = reading == 0 ? std::string("ends inside its header")
                                        : "ends inside question " + std::to_string(reading) +
                                              " of " + std::to_string(count);
        }
    }
    // A failure to close is ignored, since the points have been read by then and pointsFault_
    // should describe the reading only.
    try {
        data->close();
        stream->close();
    } catch (DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, Code::Exception);
    }
}

// Turns the 1-based, inclusive pool of the table into indexes: a pool of 1..10 becomes 0..9.
// startLevel calls this before it resets or draws questions.
void GameLogic::loadLevel() {
    const int32_t n = level + 1;
    categoryKey = levelTable->get(levelKey(n, u"_CAT"));
    // In wrapping arithmetic: the values are data.
    firstQuestionIndex = static_cast<int32_t>(
        static_cast<uint32_t>(readNumber(levelTable, levelKey(n, u"_L"), kLevelsFile)) - 1u);
    lastQuestionIndex = static_cast<int32_t>(
        static_cast<uint32_t>(readNumber(levelTable, levelKey(n, u"_R"), kLevelsFile)) - 1u);
    mapNumber = readNumber(levelTable, levelKey(n, u"_MAP"), kLevelsFile);
}

// The points file is checked first, because the level checks rely on its questions. The first
// fault found throws, so later ones show up only after it has been corrected.
void GameLogic::validateQuizData() {
    if (!pointsFault_.empty()) throw QuizDataError(kPointsFile, pointsFault_);
    for (int32_t t = 1; t <= kTourCount; ++t) {
        const Tour* tour = tours->get(t - 1).get();
        const std::string prefix = std::to_string(t);
        // evaluateAnswer divides by the limit derived from this value, so zero must not get
        // through.
        if (tour->THINKING_TIME < 1 || tour->THINKING_TIME > kMaxThinkingTime) {
            throw QuizDataError(kToursFile, prefix + "_THINKING_TIME is " +
                                                std::to_string(tour->THINKING_TIME) +
                                                ", not 1 to " + std::to_string(kMaxThinkingTime));
        }
        // With at least 1 point per level, the percentages and the rating have a positive total to
        // divide by.
        if (tour->MAX_POINTS < 1) {
            throw QuizDataError(kToursFile, prefix + "_MAX_POINTS is " +
                                                std::to_string(tour->MAX_POINTS) + ", below 1");
        }
    }
    for (int32_t n = 1; n <= kLevelCount; ++n) validateLevel(n);
}

// Works with the 1-based numbers of the table, so messages name questions as the data does. Each
// test relies on those before it: once first is at least 1 and last is within the questions read,
// the size below cannot overflow.
void GameLogic::validateLevel(int32_t n) {
    const int32_t first = readNumber(levelTable, levelKey(n, u"_L"), kLevelsFile);
    const int32_t last = readNumber(levelTable, levelKey(n, u"_R"), kLevelsFile);
    (void)readNumber(levelTable, levelKey(n, u"_MAP"), kLevelsFile);
    // Appended, not "B" + ...: g++ 12 at -O3 warns falsely on that form (-Wrestrict).
    std::string name("B");
    name += std::to_string(n);
    const std::string pool = name + " pool " + std::to_string(first) + ".." + std::to_string(last);
    if (first < 1) throw QuizDataError(kLevelsFile, pool + " starts below question 1");
    if (first > last) throw QuizDataError(kLevelsFile, pool + " is empty");
    // last is 1-based and inclusive, so it compares directly with a count: a pool ending at 40
    // needs 40 whole questions.
    if (last > pointsComplete_) {
        throw QuizDataError(kLevelsFile, pool + " ends past the " +
                                             std::to_string(pointsComplete_) +
                                             " questions of points.bin");
    }
    // A level asks seven different questions; with a pool of 1..6, pickQuestion would find none
    // left for the seventh.
    if (last - first + 1 < kQuestionsPerLevel) {
        throw QuizDataError(kLevelsFile, pool + " holds fewer than " +
                                             std::to_string(kQuestionsPerLevel) + " questions");
    }
    for (int32_t number = first; number <= last; ++number) {
        QuestionPtr question = questions->get(number - 1);
        if (question.isNull()) {
            throw QuizDataError(
                kPointsFile, "question " + std::to_string(number) + " of " + name + " is missing");
        }
        // The feedback draws one of the question's points with nextInt, which needs a bound of at
        // least 1.
        if (question->getAnswerCount() < 1) {
            throw QuizDataError(kPointsFile, "question " + std::to_string(number) + " of " + name +
                                                 " has no answer points");
        }
    }
}

}  // namespace voyalis
