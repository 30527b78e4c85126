#pragma once
// Helpers of the network tests: real-time waits with a bound, and a check that a test
// leaves no thread or descriptor of its own behind.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "kvt/lang/DString.h"
#include "support/ProcessResources.h"

namespace nettest {

// Calls done every millisecond until it says true or timeoutMillis pass.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMillis = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline kvt::lang::DStringPtr text(const std::string& utf8) {
    return kvt::lang::DString::fromUtf8(utf8);
}

// The thread and descriptor counts at its making; check() compares them with now.
class ResourceBaseline {
public:
    ResourceBaseline() : threads_(settledThreads()), descriptors_(testsupport::descriptorCount()) {}
    void check() const {
        // At most: threads of an earlier test may still have been on their way out.
        EXPECT_LE(testsupport::threadCountSettlingTo(threads_), threads_)
            << "no worker thread is left after close";
        EXPECT_LE(testsupport::descriptorCount(), descriptors_)
            << "no descriptor is left after close";
    }

private:
    // A sanitizer starts a thread of its own with the process's second thread: one thread
    // made and joined first has it counted in the baseline.
    static int settledThreads() {
        std::thread([] {}).join();
        return testsupport::threadCount();
    }

    int threads_;
    int descriptors_;
};

}  // namespace nettest
