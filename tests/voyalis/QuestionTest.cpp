/*
 * Checks how a question judges a player's two-step choice: first a segment of the map, with
 * check(0, ...), then a cell inside it, with check(1, ...). Tables of answer points are turned
 * into a reset question, and the state, chosen segment and matched answer index are compared after
 * each step. Segment and cell numbers are worked out from a process-wide segment size, so a test
 * sets that size before its first check, and its coordinates hold only for that size.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/TestHelpers.h"
#include "voyalis/GameTypes.h"
#include "voyalis/Question.h"
#include "voyalis/SegmentSizeScope.h"

namespace {

using kvt::lang::dnew;
using testsupport::thrownCode;
namespace Code = kvt::lang::ExceptionCode;
using namespace voyalis;

using Points = std::vector<std::pair<int32_t, int32_t>>;

// The count goes in first because it creates the answer array; setAnswerPoint throws a
// NullPointerException without it. The closing reset brings the chosen segment from -1, as a new
// question has it, to 0.
QuestionPtr questionWith(const Points& points) {
    QuestionPtr question = dnew<Question>();
    question->setAnswerCount(static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        question->setAnswerPoint(static_cast<int32_t>(i), points[i].first, points[i].second);
    }
    question->reset();
    return question;
}

// The nine cells of segment 1 at G = 300, in the order of `cells`, each point
// at the middle of its cell.
Points segmentOneCells(const std::vector<int32_t>& cells) {
    Points points;
    for (int32_t cell : cells) {
        // Cells run 1 to 9, row by row. Cell 6 gives column 5 % 3 = 2 and row 5 / 3 = 1, so the
        // point (250, 150).
        points.push_back({(cell - 1) % 3 * 100 + 50, (cell - 1) / 3 * 100 + 50});
    }
    return points;
}

// Takes its first list by value, so the caller's list stays as it was. The points of `b` come
// after those of `a`: behind one other point, cell 5 of the order 1..9 moves from index 4 to index
// 5.
Points concat(Points a, const Points& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A segment holding exactly nine points, at least one of them in cell 5, is answered by the
// segment choice alone: the state is right at once and the last point in cell 5 is the match.
// Other segments with a point only reach QUESTION_SEGMENT_RIGHT and leave the cell to be chosen.
TEST(QuestionTest, SegmentChoice) {
    struct Case {
        const char* name;
        Points points;
        int32_t choice;
        bool ok;
        int32_t state;
        int32_t chosenSegment;
        int32_t matched;
        int32_t full;  // findFullSegmentAnswer of the choice
    };
    // At G = 300, x = 450 lies in the second column and y = 150 in the first row, hence segment 2.
    // Within that segment the point is at (150, 150), which is cell 5.
    const Points other = {{450, 150}};  // segment 2
    const std::vector<Case> cases = {
        {"wrong segment", other, 1, false, QUESTION_WRONG, 0, 0, -1},
        {"right segment", other, 2, true, QUESTION_SEGMENT_RIGHT, 2, 0, -1},
        {"full segment, cell 5 at index 5",
         concat(other, segmentOneCells({1, 2, 3, 4, 5, 6, 7, 8, 9})), 1, true, QUESTION_RIGHT, 1, 5,
         5},
        {"full segment, cell 5 at index 0", segmentOneCells({5, 1, 2, 3, 4, 6, 7, 8, 9}), 1, true,
         QUESTION_RIGHT, 1, 0, 0},
        {"nine points, none in cell 5", segmentOneCells({1, 1, 2, 3, 4, 6, 7, 8, 9}), 1, true,
         QUESTION_SEGMENT_RIGHT, 1, 0, -1},
        {"ten points with cell 5 are not nine", segmentOneCells({1, 2, 3, 4, 5, 6, 7, 8, 9, 9}), 1,
         true, QUESTION_SEGMENT_RIGHT, 1, 0, -1},
        {"the last cell-5 point of a full segment", segmentOneCells({5, 1, 2, 3, 5, 6, 7, 8, 9}), 1,
         true, QUESTION_RIGHT, 1, 4, 4},
        {"no answer points", {}, 1, false, QUESTION_WRONG, 0, 0, -1},
        {"time-out", other, 0, false, QUESTION_WRONG, 0, 0, -1},
        // A point off the map's left edge has segment number 0; a time-out still misses it.
        {"time-out beside a point of segment 0", {{-301, 0}}, 0, false, QUESTION_WRONG, 0, 0, -1},
    };
    test::SegmentSizeScope size(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuestionPtr question = questionWith(c.points);
        // Asked before check, with the segment named, so the result cannot depend on a choice
        // already stored.
        EXPECT_EQ(question->findFullSegmentAnswer(c.choice), c.full);
        EXPECT_EQ(question->check(0, c.choice), c.ok);
        EXPECT_EQ(question->getState(), c.state);
        EXPECT_EQ(question->getChosenSegment(), c.chosenSegment);
        EXPECT_EQ(question->getMatchedAnswerIndex(), c.matched);
        // After a wrong choice the stored segment is still 0, and no row puts nine points there,
        // so -1 is expected again.
        EXPECT_EQ(question->findFullSegmentAnswer(0), c.full) << "0 stands for the chosen segment";
    }
}

TEST(QuestionTest, NoAnswerPointsIsWrongEverywhere) {
    test::SegmentSizeScope size(300);
    QuestionPtr question = questionWith({});
    // Starts at 0, the value of a time-out, and goes on through the nine real segments.
    for (int32_t segment = 0; segment <= 9; ++segment) {
        SCOPED_TRACE(segment);
        EXPECT_FALSE(question->check(0, segment));
        EXPECT_EQ(question->getState(), QUESTION_WRONG);
    }
}

// An almost-right cell also makes check return true; only the state tells it from an exact one. A
// missed cell returns false but leaves the state at QUESTION_SEGMENT_RIGHT, not QUESTION_WRONG.
TEST(QuestionTest, CellChoice) {
    struct Case {
        const char* name;
        int32_t g;
        Points points;
        int32_t segment;
        int32_t cell;
        bool ok;
        int32_t state;
        int32_t matched;
    };
    // When several points share the chosen cell, the first one is matched, unlike in a full
    // segment, where the last one is. In the row with two segments, x = 385 is 85 within segment 2
    // and would touch cell 2's widened square if segments were ignored; the point (50, 50) is
    // there so that choosing segment 1 succeeds.
    const std::vector<Case> cases = {
        {"exact", 300, {{50, 50}, {450, 150}}, 2, 5, true, QUESTION_RIGHT, 1},
        {"exact, the first point of the cell",
         300,
         {{450, 150}, {460, 160}},
         2,
         5,
         true,
         QUESTION_RIGHT,
         0},
        // c = 100, margin 15: cell 2 spans 100..199, its widened square 85..215.
        {"15 units left of the cell", 300, {{85, 50}}, 1, 2, true, QUESTION_ALMOST, 0},
        {"16 units left of the cell", 300, {{84, 50}}, 1, 2, false, QUESTION_SEGMENT_RIGHT, 0},
        {"15 units right of the cell", 300, {{115, 50}}, 1, 1, true, QUESTION_ALMOST, 0},
        {"16 units right of the cell", 300, {{116, 50}}, 1, 1, false, QUESTION_SEGMENT_RIGHT, 0},
        {"15 units below the cell", 300, {{50, 115}}, 1, 1, true, QUESTION_ALMOST, 0},
        {"16 units below the cell", 300, {{50, 116}}, 1, 1, false, QUESTION_SEGMENT_RIGHT, 0},
        // c = 160, margin 24: cell 2 spans 160..319, its widened square 136..344.
        {"24 units left of the cell", 480, {{136, 80}}, 1, 2, true, QUESTION_ALMOST, 0},
        {"25 units left of the cell", 480, {{135, 80}}, 1, 2, false, QUESTION_SEGMENT_RIGHT, 0},
        {"within-segment position in segment 9",
         480,
         {{960 + 136, 960 + 80}},
         9,
         2,
         true,
         QUESTION_ALMOST,
         0},
        {"a miss", 300, {{450, 150}}, 2, 9, false, QUESTION_SEGMENT_RIGHT, 0},
        {"a point of another segment is not almost",
         300,
         {{50, 50}, {385, 50}},
         1,
         2,
         false,
         QUESTION_SEGMENT_RIGHT,
         0},
        // Without the explicit rule, 0 would widen a square around (-100..0, 0..100).
        {"a choice of 0", 300, {{10, 10}}, 1, 0, false, QUESTION_SEGMENT_RIGHT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row because G differs between rows, and before any check, since the
        // same point falls in other segments at another size.
        test::SegmentSizeScope size(c.g);
        QuestionPtr question = questionWith(c.points);
        // The cell step needs a segment chosen correctly first. A failure here leaves the whole
        // test, so the rows after it do not run.
        ASSERT_TRUE(question->check(0, c.segment));
        ASSERT_EQ(question->getState(), QUESTION_SEGMENT_RIGHT);
        EXPECT_EQ(question->check(1, c.cell), c.ok);
        EXPECT_EQ(question->getState(), c.state);
        // The rows that are not exact expect 0, which is also the starting value, so they cannot
        // show whether the index was left alone. AlmostLeavesTheMatchedIndex does that with an
        // index of 1.
        EXPECT_EQ(question->getMatchedAnswerIndex(), c.matched);
        EXPECT_EQ(question->getChosenSegment(), c.segment) << "the chosen segment stays";
    }
}

TEST(QuestionTest, AlmostLeavesTheMatchedIndex) {
    test::SegmentSizeScope size(300);
    // Point 0 is in cell 1, close to cell 2, and point 1 is in cell 9. The exact hit on cell 9
    // stores index 1, which survives the reset, so a later write of 0 by the almost-right choice
    // would show.
    QuestionPtr question = questionWith({{85, 50}, {250, 250}});
    ASSERT_TRUE(question->check(0, 1));
    ASSERT_TRUE(question->check(1, 9));
    ASSERT_EQ(question->getMatchedAnswerIndex(), 1);
    question->reset();
    ASSERT_TRUE(question->check(0, 1));
    EXPECT_TRUE(question->check(1, 2)) << "point 0 is 15 units left of cell 2";
    EXPECT_EQ(question->getState(), QUESTION_ALMOST);
    EXPECT_EQ(question->getMatchedAnswerIndex(), 1) << "an almost-right cell leaves the index";
}

TEST(QuestionTest, ResetAndAnswerStorage) {
    test::SegmentSizeScope size(300);
    QuestionPtr fresh = dnew<Question>();
    EXPECT_EQ(fresh->getChosenSegment(), -1);
    EXPECT_EQ(fresh->getState(), QUESTION_UNASKED);
    EXPECT_EQ(fresh->getShownAnswerIndex(), -1);
    EXPECT_EQ(thrownCode([&] { fresh->setAnswerPoint(0, 1, 1); }), Code::NullPointerException)
        << "no answers before the count is set";

    QuestionPtr question = questionWith(segmentOneCells({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_TRUE(question->check(0, 1));
    // Cell 5 is the fifth in the list, so its index is 4.
    ASSERT_EQ(question->getMatchedAnswerIndex(), 4);
    question->setShownAnswerIndex(3);
    question->reset();
    EXPECT_EQ(question->getState(), QUESTION_UNASKED);
    EXPECT_EQ(question->getChosenSegment(), 0);
    EXPECT_EQ(question->getShownAnswerIndex(), -1);
    EXPECT_EQ(question->getMatchedAnswerIndex(), 4) << "reset keeps the matched index";

    // Lowering the count from 9 to 2 changes only the count: slot 8 still holds the point of cell
    // 9, and indexes are checked against the nine slots, so 9 is the first one refused.
    question->setAnswerCount(2);
    EXPECT_EQ(question->getAnswerCount(), 2);
    EXPECT_EQ(question->getAnswer(8)->getX(), 250) << "a later count keeps the array";
    EXPECT_EQ(thrownCode([&] { question->setAnswerPoint(9, 1, 1); }),
              Code::ArrayIndexOutOfBoundsException);
    EXPECT_EQ(thrownCode([&] { question->setAnswerPoint(-1, 1, 1); }),
              Code::ArrayIndexOutOfBoundsException);
}

}  // namespace
