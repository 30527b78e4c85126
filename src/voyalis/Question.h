#pragma once
// One quiz question: its answer points and how far the player got with it.
// Its number is its index in the question pool plus 1.
//
// Phase 0 picks a segment of the map, phase 1 a cell of the enlarged segment;
// check() judges a choice and moves the state (GameTypes.h, QuestionState).

#include <cstdint>

#include "kvt/lang/DObject.h"
#include "voyalis/Answer.h"
#include "voyalis/AnswerArray.h"
#include "voyalis/Question.ptr.h"

namespace voyalis {

class Question : public kvt::lang::DObject {
public:
    Question() = default;

    // Stores the count; the first call also makes the answers array of that
    // length, filled with new points at (0, 0). Later calls keep the array.
    void setAnswerCount(int32_t count);
    // ArrayIndexOutOfBoundsException outside the array; NullPointerException
    // before the count is set.
    void setAnswerPoint(int32_t index, int32_t x, int32_t y);
    void setState(int32_t state) { state_ = state; }
    // Unasked, no chosen segment, no answer shown; the matched index stays.
    void reset();

    // The index of the answer point in cell 5 of `segment` (0: the chosen
    // segment) when exactly nine answer points fill that segment; -1 when the
    // segment is not full (also when none of the nine is in cell 5).
    int32_t findFullSegmentAnswer(int32_t segment) const;
    // Judges a choice of segment (phase 0) or cell of the chosen segment
    // (phase 1); 0 (the time ran out) matches nothing. True for a right
    // segment, a right cell or an almost-right cell.
    bool check(int32_t phase, int32_t number);

    int32_t getAnswerCount() const { return answerCount_; }
    // The answer point `index`; ArrayIndexOutOfBoundsException outside the
    // array, NullPointerException before the count is set.
    AnswerPtr getAnswer(int32_t index) const;
    int32_t getChosenSegment() const { return chosenSegment_; }
    int32_t getState() const { return state_; }
    int32_t getMatchedAnswerIndex() const { return matchedAnswerIndex_; }
    // -1 until the feedback chooses the answer point it shows.
    int32_t getShownAnswerIndex() const { return shownAnswerIndex_; }
    void setShownAnswerIndex(int32_t index) { shownAnswerIndex_ = index; }

private:
    void createAnswers(int32_t count);

    int32_t answerCount_ = 0;
    AnswerArrayPtr answers_;
    int32_t chosenSegment_ = -1;
    int32_t state_ = 0;
    int32_t matchedAnswerIndex_ = 0;
    int32_t shownAnswerIndex_ = -1;
};

}  // namespace voyalis
