#include "kvt/messaging/MessagingService.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/messaging/DMAPIEntryArray.h"
#include "kvt/messaging/DMessageConnection.h"
#include "kvt/messaging/DMessageListener.h"
#include "kvt/messaging/MAPIAdviseSink.h"
#include "kvt/util/DVector.h"
#include "platform/MessageStore.h"

namespace kvt::wireless::messaging {

using kvt::lang::DbyteArray;
using kvt::lang::DbyteArrayPtr;
using kvt::lang::dnew;
using kvt::lang::DString;
using kvt::util::DVector;
using kvt::util::DVectorPtr;

namespace {

// What the service holds between its start and its end. User-interface thread only,
// except the pending count (under accessLock) and the listening flag.
struct Service {
    bool started = false;
    platform::MessageStore* store = nullptr;
    DVectorPtr listeners;
    bool initialized = false;
    bool loggedOn = false;
    bool storeOpen = false;
    bool inboxOpen = false;
    MAPIAdviseSink* sink = nullptr;
    bool advised = false;
    uint32_t adviseConnection = 0;
};

Service& service() {
    static Service state;
    return state;
}

std::mutex accessLock;
// Changed under accessLock; read without it by the loop's quick look for arrivals.
std::atomic<int32_t> pendingCount{0};
std::atomic<bool> listening{false};

void setPending(int32_t count) {
    std::lock_guard<std::mutex> lock(accessLock);
    pendingCount = count;
}

// The sink's arrival, on the store's thread.
void countArrival() {
    if (!listening.load()) return;
    std::lock_guard<std::mutex> lock(accessLock);
    ++pendingCount;
}

// Undoes the steps of the start that succeeded, last first.
void closeSession(Service& s) {
    if (s.inboxOpen) s.store->closeInbox();
    if (s.storeOpen) s.store->closeStore();
    if (s.loggedOn) s.store->logoff();
    if (s.initialized) s.store->uninitialize();
    s.inboxOpen = s.storeOpen = s.loggedOn = s.initialized = false;
}

DbyteArrayPtr arrayOf(const std::vector<uint8_t>& bytes) {
    auto array = dnew<DbyteArray>(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) array->data()[i] = static_cast<int8_t>(bytes[i]);
    return array;
}

std::vector<uint8_t> bytesOf(const DbyteArray& array) {
    const int8_t* data = array.data();
    return data == nullptr ? std::vector<uint8_t>()
                           : std::vector<uint8_t>(data, data + array.length());
}

}  // namespace

DMAPIEntryArrayPtr listMessageStores() {
    Service& s = service();
    std::vector<platform::MessageStoreRow> rows;
    if (s.store == nullptr || !s.loggedOn || !s.store->listStores(&rows)) rows.clear();
    auto entries = dnew<DMAPIEntryArray>(static_cast<int32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        entries->set(static_cast<int32_t>(i), dnew<DMAPIEntry>(dnew<DString>(rows[i].displayName),
                                                               arrayOf(rows[i].entryId)));
    }
    return entries;
}

void initMessaging() {
    Service& s = service();
    if (s.started) return;
    s.started = true;
    s.listeners = dnew<DVector>();
    setPending(0);
    s.store = &platform::messageStore();
    if (!(s.initialized = s.store->initialize())) return;
    if (!(s.loggedOn = s.store->logon())) return closeSession(s);
    DMAPIEntryArrayPtr stores = listMessageStores();
    DMAPIEntryPtr sms;
    for (int32_t i = 0; i < stores->length() && sms.isNull(); ++i) {
        DMAPIEntryPtr entry = stores->get(i);
        if (entry && entry->name()->equalsLiteral(u"SMS")) sms = entry;
    }
    if (sms.isNull()) return closeSession(s);
    if (!(s.storeOpen = s.store->openStore(bytesOf(*sms->entryId())))) return closeSession(s);
    std::vector<uint8_t> inboxId;
    if (!s.store->inboxEntryId(&inboxId)) return closeSession(s);
    if (!(s.inboxOpen = s.store->openInbox(inboxId))) return closeSession(s);
    s.sink = new MAPIAdviseSink(std::move(inboxId), &countArrival);
    s.sink->AddRef();
    if (!(s.advised = s.store->advise(s.sink, &s.adviseConnection))) {
        s.sink->Release();
        s.sink = nullptr;
    }
}

void shutdownMessaging() {
    Service& s = service();
    if (!s.started) return;
    // First, so that no notification reaches the sink while the rest goes.
    if (s.advised) s.store->unadvise(s.adviseConnection);
    s.advised = false;
    DVectorPtr listeners = std::move(s.listeners);
    listeners = nullptr;
    closeSession(s);
    if (s.sink != nullptr) s.sink->Release();
    s.sink = nullptr;
    setPending(0);
    s.store = nullptr;
    s.started = false;
}

void pollMessageListeners() {
    Service& s = service();
    if (s.sink == nullptr || s.listeners.isNull()) return;
    // Called on every pass of the host's loop: nothing to hand out costs one load.
    if (pendingCount.load(std::memory_order_acquire) <= 0) return;
    // A listener may add or remove listeners, or drop the last reference to its own
    // connection, while it is told: the walk holds what it walks.
    std::vector<DMessageConnectionPtr> connections;
    for (int32_t i = 0; i < s.listeners->size(); ++i)
        connections.emplace_back(static_cast<DMessageConnection*>(s.listeners->elementAt(i)));
    for (const DMessageConnectionPtr& connection : connections) {
        DMessageListenerPtr listener = connection->listener();
        if (listener.isNull() || s.sink == nullptr) continue;
        {
            std::lock_guard<std::mutex> lock(accessLock);
            if (pendingCount <= 0) continue;
            --pendingCount;
        }
        listener->notifyIncomingMessage(connection);
    }
}

int32_t pendingMessageCount() {
    std::lock_guard<std::mutex> lock(accessLock);
    return pendingCount;
}

bool messagingActive() { return service().sink != nullptr; }

namespace detail {

void addListeningConnection(DMessageConnectionPtr connection) {
    listening.store(true);
    DVectorPtr& listeners = service().listeners;
    if (listeners && !listeners->contains(connection)) listeners->addElement(connection);
}

void removeListeningConnection(DMessageConnectionPtr connection) {
    listening.store(false);
    setPending(0);
    // A copy: the removal may release the last other reference to the vector's owner.
    DVectorPtr listeners = service().listeners;
    if (listeners) listeners->removeElement(connection);
}

}  // namespace detail

}  // namespace kvt::wireless::messaging
