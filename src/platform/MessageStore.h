#pragma once
// The device's message store, as the short-message service reaches it: a session, a
// table of stores, one store's inbox, and notifications of objects created in the store.
// The service walks these steps at its start and stops at the first that fails.
//
// Back ends: the desktop's (a desktop has no message store: initialize fails and says so
// once, "MESSAGING: no message store", and the service stays idle) and the fakes of the
// tests, which create messages on a thread of their own.
//
// Threads: every call comes from the user-interface thread; a sink is called on the
// store's own thread, between advise and the return of unadvise, never after.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The event type of a notification that an object (a message) was created.
constexpr uint32_t kMessageObjectCreated = 4;

struct MessageStoreRow {
    std::u16string displayName;
    std::vector<uint8_t> entryId;
};

struct MessageNotification {
    uint32_t eventType = 0;
    // The entry id of the folder that holds the new object.
    std::vector<uint8_t> parentEntryId;
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // On the store's thread; notifications[0 .. count-1] live for the call only.
    virtual void onNotify(const MessageNotification* notifications, size_t count) = 0;
};

class MessageStore {
public:
    virtual ~MessageStore() = default;

    virtual bool initialize() = 0;
    virtual bool logon() = 0;
    // The table of stores, in its order; false when it cannot be read.
    virtual bool listStores(std::vector<MessageStoreRow>* rows) = 0;
    virtual bool openStore(const std::vector<uint8_t>& entryId) = 0;
    // The open store's inbox entry id; false when the store has none.
    virtual bool inboxEntryId(std::vector<uint8_t>* entryId) = 0;
    virtual bool openInbox(const std::vector<uint8_t>& entryId) = 0;
    // Registers sink (not owned; it must live until unadvise returns) for the open
    // store's object-created notifications; *connection names the registration.
    virtual bool advise(MessageSink* sink, uint32_t* connection) = 0;
    virtual void unadvise(uint32_t connection) = 0;
    // Each undoes its step; safe when the step did not happen.
    virtual void closeInbox() = 0;
    virtual void closeStore() = 0;
    virtual void logoff() = 0;
    virtual void uninitialize() = 0;
};

// The installed store, else the desktop's.
MessageStore& messageStore();
// Installs a store (not owned; null returns to the desktop's) and returns the one it
// replaces. Done by a test while the service is not running.
MessageStore* installMessageStore(MessageStore* store);

}  // namespace platform
