#pragma once
// The scoring parameters of one tour of seven levels, from tours_params.dat.
// Plain fields: the rules and the screens read them directly.

#include <cstdint>

#include "kvt/lang/DObject.h"
#include "voyalis/Tour.ptr.h"

namespace voyalis {

class Tour : public kvt::lang::DObject {
public:
    Tour() = default;

    // The first nine parameters in field order; MAX_POINTS is set apart.
    void setParams(int32_t points1, int32_t points2, int32_t bonus1, int32_t bonus2, int32_t bonus3,
                   int32_t passPoints, int32_t bonusPassPoints, int32_t thinkingTime,
                   int32_t lostPoints);

    // Points for the right segment.
    int32_t POINTS1 = 0;
    // Points for the right cell; half of it (truncated) for an almost-right cell.
    int32_t POINTS2 = 0;
    // Level bonus when all seven questions ended segment-right.
    int32_t BONUS1 = 0;
    // Level bonus when exactly six questions ended right.
    int32_t BONUS2 = 0;
    // Level bonus when all seven questions ended right.
    int32_t BONUS3 = 0;
    // Level points plus bonus needed to pass a level.
    int32_t PASS_POINTS = 0;
    // Kept with the tour; nothing reads it.
    int32_t BONUS_PASS_POINTS = 0;
    // Seconds per question in the timed mode.
    int32_t THINKING_TIME = 0;
    // Percent of a question's points paid as time bonus, scaled by the time left.
    int32_t LOST_POINTS = 0;
    // The most points a level of this tour can give.
    int32_t MAX_POINTS = 0;
};

}  // namespace voyalis
