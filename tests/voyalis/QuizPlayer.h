#pragma once
// Drives GameLogic through whole questions and levels as a player would, from
// the points of whatever question was drawn.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "voyalis/GameLogic.h"
#include "voyalis/GameTypes.h"

namespace voyalis::test {

class QuizPlayer {
public:
    explicit QuizPlayer(GameLogic& logic) : logic_(logic) {}

    // One question, by its move: 'R' right (segment, then the cell of point
    // 0), 'A' almost (the segment, then the cell right of the point's cell,
    // which must reach it), 'S' segment only (then a far cell), 'W' a segment
    // without points, 'T' a time-out in the segment choice.
    void move(char kind) {
        QuestionPtr question = logic_.getCurrentQuestion();
        AnswerPtr point = question->getAnswer(0);
        const int32_t segment = point->getGridIndex(false);
        const int32_t cell = point->getGridIndex(true);
        switch (kind) {
            case 'W':
                logic_.answer(emptySegment(*question));
                return;
            case 'T':
                logic_.answer(0);
                return;
            default:
                break;
        }
        logic_.answer(segment);
        if (logic_.event != PLAY_ZOOM) return;  // a full segment ends the question
        if (kind == 'R') logic_.answer(cell);
        if (kind == 'A') logic_.answer(cell % 3 == 0 ? cell - 1 : cell + 1);
        if (kind == 'S') logic_.answer(cell <= 3 ? cell + 6 : cell - 6);
    }

    // One move per question, e.g. "RRRRRRA".
    void play(const std::string& moves) {
        for (char kind : moves) move(kind);
    }

    // Starts `level` and plays its seven questions.
    void playLevel(int32_t level, const std::string& moves) {
        logic_.setTour(nullptr);
        logic_.startLevel(level);
        play(moves);
    }

private:
    static int32_t emptySegment(Question& question) {
        for (int32_t s = 1; s <= 9; ++s) {
            bool used = false;
            for (int32_t i = 0; i < question.getAnswerCount(); ++i) {
                used = used || question.getAnswer(i)->isInGridIndex(false, s);
            }
            if (!used) return s;
        }
        ADD_FAILURE() << "every segment holds an answer point";
        return 1;
    }

    GameLogic& logic_;
};

}  // namespace voyalis::test
