#pragma once
// A clock that moves only when the test says so. Installed for the object's
// lifetime; the clock it replaced comes back when it goes.

#include <cstdint>

#include "platform/Clock.h"

namespace testing_support {

class ManualClock : public platform::ClockSource {
public:
    explicit ManualClock(uint64_t startMillis = 0)
        : now_(startMillis), replaced_(platform::installClockSource(this)) {}
    ~ManualClock() override { platform::installClockSource(replaced_); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    uint64_t nowMillis() override { return now_; }
    void set(uint64_t millis) { now_ = millis; }
    void advance(uint64_t millis) { now_ += millis; }

private:
    uint64_t now_;
    platform::ClockSource* replaced_;
};

}  // namespace testing_support
