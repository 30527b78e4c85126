/*
 * Runs one body on a std::thread that sleeps on a condition variable until a flag set under the
 * mutex, or the time-out, lets it go on.
 */
#include "platform/WorkerThread.h"

#include <chrono>
#include <system_error>
#include <utility>

namespace platform {

WorkerThread::~WorkerThread() {
    requestStop();
    join();
}

bool WorkerThread::start(std::function<void()> body) {
    if (thread_.joinable()) return false;
    try {
        thread_ = std::thread(std::move(body));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void WorkerThread::waitForWake(uint32_t timeoutMillis) {
    std::unique_lock<std::mutex> lock(mutex_);
    woken_.wait_for(lock, std::chrono::milliseconds(timeoutMillis),
                    [this] { return wakePending_ || stopRequested(); });
    wakePending_ = false;
}

void WorkerThread::wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wakePending_ = true;
    }
    woken_.notify_one();
}

void WorkerThread::requestStop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under mutex_ although it is atomic: otherwise the store and the notify could fall
        // between the body's test of the predicate and its sleep, and the body would sleep out its
        // whole time-out.
        stop_.store(true, std::memory_order_release);
    }
    woken_.notify_one();
}

void WorkerThread::join() {
    // A thread cannot join itself, so a call from the body returns without waiting.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

}  // namespace platform
