#pragma once
// A clock that moves only when the test says so. Installed for the object's
// lifetime; the clock it replaced comes back when it goes. Sleeps return at
// once and are counted; they move the clock only when the test asks for it.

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
    void sleep(uint32_t millis) override {
        ++sleepCalls_;
        sleptMillis_ += millis;
        if (advanceOnSleep_) now_ += millis;
    }
    void set(uint64_t millis) { now_ = millis; }
    void advance(uint64_t millis) { now_ += millis; }
    // A sleep then moves the clock by its length, as a real one would.
    void setAdvanceOnSleep(bool advance) { advanceOnSleep_ = advance; }
    // platform::sleepMillis calls taken while installed, and their sum.
    uint64_t sleepCalls() const { return sleepCalls_; }
    uint64_t sleptMillis() const { return sleptMillis_; }

private:
    uint64_t now_;
    uint64_t sleepCalls_ = 0;
    uint64_t sleptMillis_ = 0;
    bool advanceOnSleep_ = false;
    platform::ClockSource* replaced_;
};

}  // namespace testing_support
