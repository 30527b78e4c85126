#pragma once
// A thread that runs one body, which sleeps between rounds of work until it is woken or
// asked to stop. The thread has the system's default stack size.
//
// Threads: start, requestStop and join belong to the owner's thread; wake to any thread;
// waitForWake and stopRequested to the body. A wake that comes before the body waits is
// kept, so none is lost. The destructor asks the body to stop and joins it; the owner
// must first make whatever the body blocks on return (a socket's abort, say).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs body on a new thread at once; false when no thread can be had or one was
    // already started.
    bool start(std::function<void()> body);
    // Body: returns on a wake, a stop request or after timeoutMillis, and takes the wake.
    void waitForWake(uint32_t timeoutMillis);
    void wake();
    void requestStop();
    bool stopRequested() const { return stop_.load(std::memory_order_acquire); }
    // Waits for the body to return. Never from the body itself.
    void join();
    bool joinable() const { return thread_.joinable(); }

private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wakePending_ = false;  // guarded by mutex_
    std::atomic<bool> stop_{false};
};

}  // namespace platform
