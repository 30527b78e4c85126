#pragma once
// Lets a busy loop ask something costly (the window system, a socket) at most once a period
// of whatever clock the caller reads; the other passes of that period skip the question.
// Not thread-safe: one loop owns a gate.

#include <cstdint>

namespace platform {

class PollGate {
public:
    // periodMillis: the least time between two questions; 0 is taken as 1.
    explicit PollGate(uint64_t periodMillis = 1) : period_(periodMillis > 0 ? periodMillis : 1) {}

    // True on the first call and then on the first call at least a period after the last
    // true one, or after the clock went back.
    bool mayPoll(uint64_t nowMillis) {
        if (polled_ && nowMillis >= lastPoll_ && nowMillis - lastPoll_ < period_) return false;
        polled_ = true;
        lastPoll_ = nowMillis;
        return true;
    }

private:
    uint64_t period_;
    bool polled_ = false;
    uint64_t lastPoll_ = 0;
};

}  // namespace platform
