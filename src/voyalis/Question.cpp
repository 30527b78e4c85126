/*
 * Judges the player's two-step choice against the question's answer points and records the outcome
 * in the question's state. Phase 0 stores the chosen segment, which phase 1 then relies on, so the
 * phases must run in that order. Phase 1 looks for an exact cell hit first and only then for a
 * near miss.
 */
#include "voyalis/Question.h"

#include "kvt/lang/DPtr.h"
#include "voyalis/GameTypes.h"

namespace voyalis {

using kvt::lang::dnew;

void Question::setAnswerCount(int32_t count) {
    answerCount_ = count;
    // The array keeps the length of the first call; a later count must not exceed it, since the
    // loops here run to answerCount_.
    if (answers_.isNull()) createAnswers(count);
}

void Question::createAnswers(int32_t count) {
    answers_ = dnew<AnswerArray>(count);
    for (int32_t i = 0; i < count; ++i) answers_->set(i, dnew<Answer>());
}

void Question::setAnswerPoint(int32_t index, int32_t x, int32_t y) {
    getAnswer(index)->setPosition(x, y);
}

AnswerPtr Question::getAnswer(int32_t index) const { return answers_->get(index); }

void Question::reset() {
    state_ = QUESTION_UNASKED;
    chosenSegment_ = 0;
    shownAnswerIndex_ = -1;
}

int32_t Question::findFullSegmentAnswer(int32_t segment) const {
    if (segment == 0) segment = chosenSegment_;
    int32_t inSegment = 0;
    int32_t centre = -1;
    for (int32_t i = 0; i < answerCount_; ++i) {
        AnswerPtr answer = getAnswer(i);
        if (answer->getGridIndex(false) != segment) continue;
        ++inSegment;
        if (answer->getGridIndex(true) == 5) centre = i;
    }
    // Nine points without one in cell 5 also give -1, as centre was never set.
    return inSegment == 9 ? centre : -1;
}

bool Question::check(int32_t phase, int32_t number) {
    if (phase == 0) {
        // A time-out is never a right segment, whatever the points hold.
        int32_t found = -1;
        for (int32_t i = 0; number != 0 && i < answerCount_; ++i) {
            if (getAnswer(i)->isInGridIndex(false, number)) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            state_ = QUESTION_WRONG;
            return false;
        }
        state_ = QUESTION_SEGMENT_RIGHT;
        chosenSegment_ = number;
        // A full segment settles the question here: the state goes straight to QUESTION_RIGHT,
        // with the point in cell 5 as the match.
        const int32_t full = findFullSegmentAnswer(chosenSegment_);
        if (full >= 0) {
            matchedAnswerIndex_ = full;
            state_ = QUESTION_RIGHT;
        }
        return true;
    }

    // A miss in phase 1 leaves the state alone, so QUESTION_SEGMENT_RIGHT from phase 0 stands.
    if (number == 0) return false;
    for (int32_t i = 0; i < answerCount_; ++i) {
        AnswerPtr answer = getAnswer(i);
        if (answer->isInGridIndex(false, chosenSegment_) && answer->isInGridIndex(true, number)) {
            matchedAnswerIndex_ = i;
            state_ = QUESTION_RIGHT;
            return true;
        }
    }

    // The chosen cell widened by 15 percent of its side on every side, in
    // coordinates within the segment, edges included.
    const int32_t g = segmentSize;
    // Below 3 the cell side would be 0, and a segment side of 0 would divide by zero in the
    // remainders below.
    if (g < 3) return false;
    const int32_t c = g / 3;
    const int32_t m = static_cast<int32_t>(c * 0.15);
    // Cells count from 1, row by row. With g = 90, c is 30 and m is 4 (4.5 truncated); cell 6 has
    // index 5, row 1, column 2, so x runs from 56 to 94 and y from 26 to 64.
    const int64_t index = int64_t{number} - 1;
    const int64_t row = index / 3;
    const int64_t column = index - 3 * row;
    const int64_t left = column * c - m;
    const int64_t top = row * c - m;
    const int64_t size = int64_t{c} + 2 * m;
    for (int32_t i = 0; i < answerCount_; ++i) {
        AnswerPtr answer = getAnswer(i);
        if (!answer->isInGridIndex(false, chosenSegment_)) continue;
        const int32_t px = answer->getX() % g;
        const int32_t py = answer->getY() % g;
        if (left <= px && px <= left + size && top <= py && py <= top + size) {
            // matchedAnswerIndex_ is not set here, so it keeps its earlier value.
            state_ = QUESTION_ALMOST;
            return true;
        }
    }
    return false;
}

}  // namespace voyalis
