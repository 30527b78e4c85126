/*
 * Overwrites nine of the tour's fields, unchecked, and leaves MAX_POINTS alone. All arguments are
 * int32_t, so the compiler accepts a swapped pair; callers must keep the order.
 */
#include "voyalis/Tour.h"

namespace voyalis {

void Tour::setParams(int32_t points1, int32_t points2, int32_t bonus1, int32_t bonus2,
                     int32_t bonus3, int32_t passPoints, int32_t bonusPassPoints,
                     int32_t thinkingTime, int32_t lostPoints) {
    POINTS1 = points1;
    POINTS2 = points2;
    BONUS1 = bonus1;
    BONUS2 = bonus2;
    BONUS3 = bonus3;
    PASS_POINTS = passPoints;
    BONUS_PASS_POINTS = bonusPassPoints;
    THINKING_TIME = thinkingTime;
    LOST_POINTS = lostPoints;
}

}  // namespace voyalis
