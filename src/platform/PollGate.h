#pragma once
// Lets a busy loop ask something costly (the window system, a socket) at most once a
// millisecond of whatever clock the caller reads; the other passes of that millisecond skip
// the question. Not thread-safe: one loop owns a gate.

#include <cstdint>

namespace platform {

class PollGate {
public:
    // True on the first call and on the first call of each later millisecond.
    bool mayPoll(uint64_t nowMillis) {
        if (polled_ && nowMillis == lastPoll_) return false;
        polled_ = true;
        lastPoll_ = nowMillis;
        return true;
    }

private:
    bool polled_ = false;
    uint64_t lastPoll_ = 0;
};

}  // namespace platform
