#pragma once
// The sink registered with the message store: counts the messages created in the inbox
// while some connection listens. A plain heap object with its own reference count, not a
// runtime object: the service holds one reference from its start to its end.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/MessageStore.h"

namespace kvt::wireless::messaging {

class MAPIAdviseSink : public platform::MessageSink {
public:
    // inboxId: the entry id a new message's folder must have to be counted. onArrival is
    // called once per counted message, on the store's thread.
    MAPIAdviseSink(std::vector<uint8_t> inboxId, void (*onArrival)());

    uint32_t AddRef();
    // At 0 the sink deletes itself; 0 when it was 0 already.
    uint32_t Release();
    void onNotify(const platform::MessageNotification* notifications, size_t count) override;

private:
    ~MAPIAdviseSink() override = default;

    std::atomic<uint32_t> count_{0};
    const std::vector<uint8_t> inboxId_;
    void (*onArrival_)();
};

}  // namespace kvt::wireless::messaging
