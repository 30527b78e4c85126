/*
 * Filters the store's notifications down to messages created in one folder and calls a plain
 * function for each. The reference count starts at 0, so the creator must take the first reference
 * itself.
 */
#include "kvt/messaging/MAPIAdviseSink.h"

#include <utility>

namespace kvt::wireless::messaging {

MAPIAdviseSink::MAPIAdviseSink(std::vector<uint8_t> inboxId, void (*onArrival)())
    : inboxId_(std::move(inboxId)), onArrival_(onArrival) {}

uint32_t MAPIAdviseSink::AddRef() { return ++count_; }

uint32_t MAPIAdviseSink::Release() {
    uint32_t current = count_.load();
    // A failed exchange reloads current, so the loop retries with the fresh count and cannot step
    // below 0.
    while (current != 0 && !count_.compare_exchange_weak(current, current - 1)) {
    }
    if (current == 0) return 0;
    if (current == 1) delete this;
    return current - 1;
}

void MAPIAdviseSink::onNotify(const platform::MessageNotification* notifications, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const platform::MessageNotification& notification = notifications[i];
        if (notification.eventType == platform::kMessageObjectCreated && !inboxId_.empty() &&
            notification.parentEntryId == inboxId_)
            onArrival_();
    }
}

}  // namespace kvt::wireless::messaging
