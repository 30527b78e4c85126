/*
 * Keeps one process-wide store behind an atomic pointer. Null in that pointer selects a built-in
 * desktop store whose first step refuses, so callers get a usable reference without a null check.
 */
#include "platform/MessageStore.h"

#include <atomic>

#include "platform/Log.h"

namespace platform {

namespace {

// A desktop has no message store: the service's start stops at its first step.
class DesktopMessageStore : public MessageStore {
public:
    bool initialize() override {
        // exchange returns the old value, so only the first call logs, even when the service is
        // started again.
        if (!reported_.exchange(true)) {
            logLine("MESSAGING", "no message store; short messages are not received");
        }
        return false;
    }
    bool logon() override { return false; }
    bool listStores(std::vector<MessageStoreRow>*) override { return false; }
    bool openStore(const std::vector<uint8_t>&) override { return false; }
    bool inboxEntryId(std::vector<uint8_t>*) override { return false; }
    bool openInbox(const std::vector<uint8_t>&) override { return false; }
    bool advise(MessageSink*, uint32_t*) override { return false; }
    void unadvise(uint32_t) override {}
    void closeInbox() override {}
    void closeStore() override {}
    void logoff() override {}
    void uninitialize() override {}

private:
    std::atomic<bool> reported_{false};
};

std::atomic<MessageStore*> installed{nullptr};

}  // namespace

MessageStore& messageStore() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // good while no other store is installed.
    static DesktopMessageStore desktop;
    MessageStore* store = installed.load();
    return store != nullptr ? *store : desktop;
}

MessageStore* installMessageStore(MessageStore* store) { return installed.exchange(store); }

}  // namespace platform
