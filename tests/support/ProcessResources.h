#pragma once
// Counts of the process's threads and open descriptors, read from /proc/self, so a test
// can check that what it opened is gone again.

#include <chrono>
#include <filesystem>
#include <thread>

namespace testsupport {

inline int countEntries(const char* folder) {
    int count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

inline int threadCount() { return countEntries("/proc/self/task"); }
inline int descriptorCount() { return countEntries("/proc/self/fd"); }

// A thread that has returned can linger in /proc for a moment; waits up to a second
// for the count to come down to want.
inline int threadCountSettlingTo(int want) {
    int count = threadCount();
    for (int i = 0; i < 100 && count > want; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = threadCount();
    }
    return count;
}

}  // namespace testsupport
