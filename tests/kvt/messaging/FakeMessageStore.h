/*
 * Replaces the platform's message store while it lives: the constructor installs it and the
 * destructor puts the earlier one back. The start's steps run on the caller's thread, add their
 * names to a call log and fail where configured. A successful advise keeps the sink and starts a
 * thread, which takes notifications off the queue filled by create and hands them to the sink. The
 * queue and the flags that waitQuiet and the stop depend on share one mutex and one condition
 * variable.
 */
#pragma once
// A message store for the messaging tests: the start's steps answer as configured, and
// messages are created on the store's own thread, which tells the registered sink as a
// real store would. waitQuiet() returns once every message asked for has been told.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/MessageStore.h"

namespace messagingtest {

enum class Step { none, initialize, logon, listStores, openStore, inboxEntryId, openInbox, advise };

class FakeMessageStore : public platform::MessageStore {
public:
    static inline const std::vector<uint8_t> kInbox{9, 8, 7};

    explicit FakeMessageStore(Step failing = Step::none) : failing_(failing) {
        rows_ = {{u"Outlook", {1}}, {u"SMS", {2, 2}}};
        replaced_ = platform::installMessageStore(this);
    }
    ~FakeMessageStore() override {
        // The thread uses the mutex, the queue and the sink, so it must end before these members
        // go; destroying a std::thread that is still joinable would end the program.
        stopThread();
        platform::installMessageStore(replaced_);
    }

    void setRows(std::vector<platform::MessageStoreRow> rows) { rows_ = std::move(rows); }

    // Queues one notification for the store's thread.
    void create(uint32_t eventType = platform::kMessageObjectCreated,
                std::vector<uint8_t> folder = kInbox) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back({eventType, std::move(folder)});
        }
        changed_.notify_all();
    }
    // Waits (at most 5 s) until the thread has told everything queued.
    bool waitQuiet() {
        std::unique_lock<std::mutex> lock(mutex_);
        // Before a successful advise no thread empties the queue, so with something queued this
        // takes the full 5 s and returns false.
        return changed_.wait_for(lock, std::chrono::seconds(5),
                                 [this] { return queue_.empty() && !telling_; });
    }

    // What the service called, in order.
    std::vector<std::string> calls;
    std::vector<uint8_t> openedStore;

    bool initialize() override { return step("initialize", Step::initialize); }
    bool logon() override { return step("logon", Step::logon); }
    bool listStores(std::vector<platform::MessageStoreRow>* rows) override {
        if (!step("listStores", Step::listStores)) return false;
        *rows = rows_;
        return true;
    }
    bool openStore(const std::vector<uint8_t>& entryId) override {
        openedStore = entryId;
        return step("openStore", Step::openStore);
    }
    bool inboxEntryId(std::vector<uint8_t>* entryId) override {
        if (!step("inboxEntryId", Step::inboxEntryId)) return false;
        *entryId = kInbox;
        return true;
    }
    bool openInbox(const std::vector<uint8_t>&) override {
        return step("openInbox", Step::openInbox);
    }
    bool advise(platform::MessageSink* sink, uint32_t* connection) override {
        if (!step("advise", Step::advise)) return false;
        sink_ = sink;
        *connection = 42;
        // An earlier stop leaves the flag set, and the new thread would then return at once.
        stopping_ = false;
        thread_ = std::thread([this] { run(); });
        return true;
    }
    void unadvise(uint32_t connection) override {
        calls.push_back("unadvise " + std::to_string(connection));
        stopThread();
    }
    void closeInbox() override { calls.push_back("closeInbox"); }
    void closeStore() override { calls.push_back("closeStore"); }
    void logoff() override { calls.push_back("logoff"); }
    void uninitialize() override { calls.push_back("uninitialize"); }

private:
    bool step(const char* name, Step which) {
        calls.push_back(name);
        // Step::none matches none of the steps passed here, so nothing fails by default.
        return failing_ != which;
    }
    void stopThread() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        // joinable() is false when advise never succeeded or the thread was already joined, so the
        // destructor can call this again after unadvise. The sink is cleared after the join, when
        // run() no longer uses it.
        if (thread_.joinable()) thread_.join();
        sink_ = nullptr;
    }
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait_for(lock, std::chrono::milliseconds(100),
                              [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            if (queue_.empty()) continue;
            platform::MessageNotification notification = queue_.front();
            queue_.pop_front();
            // Set under the same lock as the pop. Otherwise waitQuiet could see an empty queue and
            // return while the last notification is still on its way to the sink.
            telling_ = true;
            // The sink is called without the mutex, so create() can queue more in the meantime.
            lock.unlock();
            sink_->onNotify(&notification, 1);
            lock.lock();
            telling_ = false;
            changed_.notify_all();
        }
    }

    Step failing_;
    std::vector<platform::MessageStoreRow> rows_;
    platform::MessageStore* replaced_;
    platform::MessageSink* sink_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<platform::MessageNotification> queue_;
    bool telling_ = false;
    bool stopping_ = false;
};

}  // namespace messagingtest
