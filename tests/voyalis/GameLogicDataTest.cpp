/*
 * Loads quiz data through GameLogic::init and checks both what is read and the message each fault
 * gives. A test changes a standard QuizData or builds points.bin byte by byte, serves it through
 * QuizFiles and calls the fixture's init, which turns a QuizDataError into its text, so "" means
 * the load succeeded. The GameLogic stays in place after a failed load, so the questions read
 * before the fault can be counted. segmentSize lives outside the GameLogic and is set to
 * kUntouched beforehand, which shows whether loading got as far as the map width.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kvt/lang/DExceptionBase.h"
#include "support/ManualClock.h"
#include "voyalis/GameLogic.h"
#include "voyalis/QuizDataError.h"
#include "voyalis/QuizTestData.h"

namespace {

using kvt::lang::dnew;
using testing_support::ManualClock;
using namespace voyalis;
using namespace voyalis::test;

// A segment size no data gives, to see whether loading changed it.
constexpr int32_t kUntouched = 77;

class GameLogicDataTest : public testing::Test {
protected:
    // init over the files served; the message of the QuizDataError it
    // throws, or "" when it throws none.
    std::string init(QuizFiles& files) {
        // A new object for each call, so no questions of an earlier load are left to be counted.
        // It is kept when init throws, for the tests look at what was read up to then.
        logic_ = dnew<GameLogic>();
        try {
            logic_->init(files.table("tours_params.dat"), files.table("answers.dat"),
                         files.table("levels.dat"));
        } catch (QuizDataError& e) {
            // Callers that handle the general Exception class must catch this error too.
            EXPECT_TRUE(e.isA(kvt::lang::ExceptionCode::Exception)) << "of the Exception class";
            return e.what();
        }
        return "";
    }

    // Counts the entries from the start up to the first null, and checks that all after it are
    // null. The result is thus the number of questions made, in order and without holes.
    int32_t loadedQuestions() {
        int32_t n = 0;
        while (n < logic_->questions->length() && logic_->questions->get(n)) ++n;
        for (int32_t i = n; i < logic_->questions->length(); ++i) {
            EXPECT_TRUE(logic_->questions->get(i).isNull())
                << "question " << i + 1 << " after a gap";
        }
        return n;
    }

    // The clock and the size scope are declared before logic_, so they exist before any GameLogic
    // is made and outlast it.
    ManualClock clock_{0};
    SegmentSizeScope size_{kUntouched};
    GameLogicPtr logic_;
};

// Adds question 148 to the 147 of the standard data. It has 254 + 1 = 255 points, the most its
// count byte can hold; read as a signed byte that would be -1.
TEST_F(GameLogicDataTest, ReadsACompletePointsFile) {
    QuizData data = QuizData::standard();
    data.height = 600;
    Points many;
    for (int32_t i = 0; i < 254; ++i) many.push_back({i, 2 * i});
    many.push_back({-5, -300});
    data.questions.push_back(many);
    QuizFiles files(data);
    ASSERT_EQ(init(files), "");
    // The size is a third of the width: 900 / 3 = 300. The height of 600 would give 200, so the
    // two cannot be mixed up here.
    EXPECT_EQ(segmentSize, 300);
    EXPECT_EQ(logic_->mapWidth, 900);
    EXPECT_EQ(logic_->mapHeight, 600);
    EXPECT_EQ(loadedQuestions(), 148);
    QuestionPtr tenth = logic_->questions->get(9);
    ASSERT_EQ(tenth->getAnswerCount(), 1);
    EXPECT_EQ(tenth->getAnswer(0)->getX(), cellOnePoint(1).first);
    EXPECT_EQ(tenth->getAnswer(0)->getY(), cellOnePoint(1).second);
    QuestionPtr last = logic_->questions->get(147);
    ASSERT_EQ(last->getAnswerCount(), 255) << "the count byte is unsigned";
    // Point 253 is {253, 506}; its y is too large for one byte.
    EXPECT_EQ(last->getAnswer(253)->getY(), 506);
    EXPECT_EQ(last->getAnswer(254)->getX(), -5) << "coordinates are signed";
    EXPECT_EQ(last->getAnswer(254)->getY(), -300);
    EXPECT_EQ(logic_->level, 0);
    // A level without a score holds -1, because 0 is a score that a finished level can have.
    for (int32_t l = 0; l < 21; ++l) {
        EXPECT_EQ(logic_->lastScores->at(l), -1);
        EXPECT_EQ(logic_->gameScores->at(l), -1);
    }
}

TEST_F(GameLogicDataTest, PointsFileFaults) {
    // Ten questions; question k (1-based) has k % 3 + 1 points.
    std::vector<Points> ten;
    // Point j of question k lies at (100k + j, 10k + j), so a value read tells where it came from:
    // 101, 11 is the second point of question 1.
    for (int32_t k = 1; k <= 10; ++k) {
        Points points;
        for (int32_t j = 0; j <= k % 3; ++j) points.push_back({100 * k + j, 10 * k + j});
        ten.push_back(points);
    }
    const Bytes whole = pointsFile(900, 900, 10, ten);
    // Question 1 has 2 points (9 bytes) and question 2 has 3 (13 bytes), from offset 15;
    // question 3 starts at 28.
    const size_t second = 6 + 9;
    // A header of 6 bytes holds width, height and count. Each question is one count byte and 4
    // bytes a point: 1 + 2 x 4 = 9 for question 1, 1 + 3 x 4 = 13 for question 2.
    const size_t third = second + 13;
    auto cut = [&](size_t length) { return Bytes(whole.begin(), whole.begin() + length); };
    std::vector<Points> many(709, Points{{1, 1}});

    struct Case {
        const char* name;
        bool present;
        Bytes bytes;
        const char* message;
        // Tells how far the reading came: 77 when the width was not read or was refused, 300 once
        // a width of 900 was taken.
        int32_t segmentSize;
        int32_t questions;        // entries made, in order
        int32_t lastAnswerCount;  // of the last entry made
    };
    // An entry is made before its count is read, so the cut before question 3's count leaves three
    // entries, the last with no answers. With 709 questions the first 708 are made before the
    // count is refused; with -1 none is.
    const std::vector<Case> cases = {
        {"missing", false, {}, "points.bin: not found", kUntouched, 0, 0},
        {"empty", true, {}, "points.bin: ends inside its header", kUntouched, 0, 0},
        {"cut inside the header", true, cut(4), "points.bin: ends inside its header", 300, 0, 0},
        {"map width below 9", true, pointsFile(8, 900, 10, ten),
         "points.bin: map width 8 is below 9", kUntouched, 0, 0},
        {"cut inside question 2", true, cut(second + 1 + 4 + 2),
         "points.bin: ends inside question 2 of 10", 300, 2, 3},
        {"cut before question 3's count", true, cut(third),
         "points.bin: ends inside question 3 of 10", 300, 3, 0},
        {"a negative count", true, pointsFile(900, 900, -1, {}),
         "points.bin: question count -1 is outside 0..708", 300, 0, 0},
        {"more than 708 questions", true, pointsFile(900, 900, 709, many),
         "points.bin: question count 709 is outside 0..708", 300, 708, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, since the case before may have left 300 here.
        segmentSize = kUntouched;
        QuizFiles files(QuizData::standard());
        // A file that is absent and one that is empty give different messages, so the two must be
        // served differently.
        if (c.present) {
            files.set("points.bin", c.bytes);
        } else {
            files.remove("points.bin");
        }
        EXPECT_EQ(init(files), c.message);
        EXPECT_EQ(segmentSize, c.segmentSize);
        EXPECT_EQ(loadedQuestions(), c.questions);
        // Without entries there is no last one, and the index would be -1.
        if (c.questions > 0) {
            EXPECT_EQ(logic_->questions->get(c.questions - 1)->getAnswerCount(), c.lastAnswerCount);
        }
    }

    // Cut inside question 2: question 1 whole, question 2 with its count and first point.
    QuizFiles files(QuizData::standard());
    files.set("points.bin", cut(second + 1 + 4 + 2));
    init(files);
    QuestionPtr whole1 = logic_->questions->get(0);
    ASSERT_EQ(whole1->getAnswerCount(), 2);
    EXPECT_EQ(whole1->getAnswer(1)->getX(), 101);
    EXPECT_EQ(whole1->getAnswer(1)->getY(), 11);
    QuestionPtr partial = logic_->questions->get(1);
    ASSERT_EQ(partial->getAnswerCount(), 3);
    EXPECT_EQ(partial->getAnswer(0)->getX(), 200);
    EXPECT_EQ(partial->getAnswer(0)->getY(), 20);
    // The cut leaves both bytes of this x in the file, yet the answer still holds 0: a point is
    // stored only when its x and y have both been read.
    EXPECT_EQ(partial->getAnswer(1)->getX(), 0) << "not read";
}

// Each case changes a fresh copy of the standard data in one place. An empty message means that
// the value is accepted, so the rows at the top mark the last good value beside the faults further
// down.
TEST_F(GameLogicDataTest, QuizDataFaults) {
    struct Case {
        const char* name;
        std::function<void(QuizData&)> change;
        const char* message;
        const char* removed = nullptr;  // a file not served
    };
    // Each level has a pool of 7 questions, numbered from 1 in the file: B1 has 1..7, B2 8..14,
    // B21 141..147. So B2_R 15 makes a pool of eight, which is allowed, and B3_R 20 one of six,
    // which is not. A map 9 wide is the least that gives cells of one pixel: 9 / 3 / 3 = 1.
    // questions[5] is question 6, as the vector counts from 0.
    const std::vector<Case> cases = {
        {"the standard data", [](QuizData&) {}, ""},
        {"a map 9 wide", [](QuizData& d) { d.width = 9; }, ""},
        {"thinking times 1 and 30",
         [](QuizData& d) {
             d.tours["1_THINKING_TIME"] = "1";
             d.tours["3_THINKING_TIME"] = "30";
         },
         ""},
        {"MAX_POINTS 1", [](QuizData& d) { d.setTourValue("_MAX_POINTS", 1); }, ""},
        {"a hexadecimal value", [](QuizData& d) { d.tours["1_POINTS1"] = "0x10"; }, ""},
        {"a pool of eight", [](QuizData& d) { d.levels["B2_R"] = "15"; }, ""},
        {"pool below question 1", [](QuizData& d) { d.levels["B1_L"] = "0"; },
         "levels.dat: B1 pool 0..7 starts below question 1"},
        {"empty pool",
         [](QuizData& d) {
             // Both ends are exchanged, so the left one lies past the right.
             d.levels["B2_L"] = "14";
             d.levels["B2_R"] = "8";
         },
         "levels.dat: B2 pool 14..8 is empty"},
        {"pool past points.bin", [](QuizData& d) { d.levels["B21_R"] = "148"; },
         "levels.dat: B21 pool 141..148 ends past the 147 questions of points.bin"},
        {"pool of six", [](QuizData& d) { d.levels["B3_R"] = "20"; },
         "levels.dat: B3 pool 15..20 holds fewer than 7 questions"},
        {"a pool question without points", [](QuizData& d) { d.questions[5].clear(); },
         "points.bin: question 6 of B1 has no answer points"},
        {"thinking time 0", [](QuizData& d) { d.tours["2_THINKING_TIME"] = "0"; },
         "tours_params.dat: 2_THINKING_TIME is 0, not 1 to 30"},
        {"thinking time 31", [](QuizData& d) { d.tours["2_THINKING_TIME"] = "31"; },
         "tours_params.dat: 2_THINKING_TIME is 31, not 1 to 30"},
        {"MAX_POINTS 0", [](QuizData& d) { d.tours["3_MAX_POINTS"] = "0"; },
         "tours_params.dat: 3_MAX_POINTS is 0, below 1"},
        {"a missing tour value", [](QuizData& d) { d.tours.erase("2_LOST_POINTS"); },
         "tours_params.dat: 2_LOST_POINTS is missing"},
        {"a tour value not a number", [](QuizData& d) { d.tours["1_POINTS1"] = "ten"; },
         "tours_params.dat: 1_POINTS1 is not a number: \"ten\""},
        {"a missing tour value of tour 3", [](QuizData& d) { d.tours.erase("3_MAX_POINTS"); },
         "tours_params.dat: 3_MAX_POINTS is missing"},
        {"a missing level value", [](QuizData& d) { d.levels.erase("B21_MAP"); },
         "levels.dat: B21_MAP is missing"},
        {"no tour table", [](QuizData&) {}, "tours_params.dat: 1_POINTS1 is missing",
         "tours_params.dat"},
        {"no level table", [](QuizData&) {}, "levels.dat: B1_L is missing", "levels.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuizData data = QuizData::standard();
        c.change(data);
        QuizFiles files(data);
        // A table that is not served acts as an empty one: the message names the first key asked
        // for, 1_POINTS1 or B1_L.
        if (c.removed != nullptr) files.remove(c.removed);
        EXPECT_EQ(init(files), c.message);
    }
}

// Gives every tour value a number of its own, so that two keys exchanged in the reading would
// show.
TEST_F(GameLogicDataTest, ToursAndLevelsAreReadByKey) {
    QuizData data = QuizData::standard();
    const char* suffixes[] = {
        "_POINTS1",     "_POINTS2",           "_BONUS1",        "_BONUS2",      "_BONUS3",
        "_PASS_POINTS", "_BONUS_PASS_POINTS", "_THINKING_TIME", "_LOST_POINTS", "_MAX_POINTS"};
    for (int32_t t = 1; t <= 3; ++t) {
        // The value is tour x 100 + place in the list: 2_BONUS1 is the third suffix and becomes
        // 203.
        for (int32_t k = 0; k < 10; ++k) {
            data.tours[std::to_string(t) + suffixes[k]] = std::to_string(t * 100 + k + 1);
        }
        // Overwrites the 108, 208 and 308 of the loop, which lie outside the permitted 1 to 30 and
        // would stop the load.
        data.tours[std::to_string(t) + "_THINKING_TIME"] = std::to_string(t);
    }
    // 0x20 must be read as hexadecimal, giving 32.
    data.tours["3_MAX_POINTS"] = "0x20";
    data.levels.erase("B5_CAT");
    data.levels["B6_MAP"] = "12";
    QuizFiles files(data);
    ASSERT_EQ(init(files), "");
    for (int32_t t = 1; t <= 3; ++t) {
        SCOPED_TRACE(t);
        TourPtr tour = logic_->tours->get(t - 1);
        EXPECT_EQ(tour->POINTS1, t * 100 + 1);
        EXPECT_EQ(tour->POINTS2, t * 100 + 2);
        EXPECT_EQ(tour->BONUS1, t * 100 + 3);
        EXPECT_EQ(tour->BONUS2, t * 100 + 4);
        EXPECT_EQ(tour->BONUS3, t * 100 + 5);
        EXPECT_EQ(tour->PASS_POINTS, t * 100 + 6);
        EXPECT_EQ(tour->BONUS_PASS_POINTS, t * 100 + 7);
        EXPECT_EQ(tour->THINKING_TIME, t);
        EXPECT_EQ(tour->LOST_POINTS, t * 100 + 9);
        EXPECT_EQ(tour->MAX_POINTS, t == 3 ? 32 : t * 100 + 10);
    }

    logic_->newGame();
    logic_->setTour(nullptr);
    // Levels count from 0 and the keys from 1, so level 5 is B6. Its pool 36..42 becomes the
    // indices 35..41.
    logic_->startLevel(5);
    EXPECT_EQ(logic_->categoryKey->toUtf8(), "CAT_6");
    EXPECT_EQ(logic_->firstQuestionIndex, 35);
    EXPECT_EQ(logic_->lastQuestionIndex, 41);
    EXPECT_EQ(logic_->mapNumber, 12);
    // The question is drawn at random, so only the bounds of the pool can be checked.
    EXPECT_GE(logic_->currentQuestionIndex, 35);
    EXPECT_LE(logic_->currentQuestionIndex, 41);
    logic_->startLevel(4);
    EXPECT_EQ(logic_->categoryKey->toUtf8(), "B5_CAT") << "a missing category is its key";
}

}  // namespace
