#pragma once
// The process-wide short-message service: started by the host after the sound, polled
// on every tick before the application's tick, shut down by the host's teardown.
//
// At its start it walks the message store's steps (platform/MessageStore.h): initialize,
// log on, find the store named "SMS", its inbox, and register a sink for messages created
// there. Any failed step leaves the service idle for the rest of the run, silently; a
// desktop has no message store, so there the service is always idle. Connections can
// still be opened and given listeners; they are never told anything.
//
// Arrivals are counted, not queued: each tick hands at most one to each connection with a
// listener, in the order the listeners were set, each taking one from the count.
//
// Threads: everything here runs on the user-interface thread; only the sink's count
// changes on the store's thread, under the service's lock.

#include <cstdint>

#include "kvt/messaging/DMAPIEntryArray.ptr.h"
#include "kvt/messaging/DMessageConnection.ptr.h"

namespace kvt::wireless::messaging {

// Does nothing when the service runs already.
void initMessaging();
// Unregisters the sink (no notification comes after it), drops the pending count and
// lets the listening connections go. Safe when the service never started.
void shutdownMessaging();
void pollMessageListeners();

// The store's table of message stores, in its order; an empty array when it cannot be read.
DMAPIEntryArrayPtr listMessageStores();

// Arrivals not yet handed out.
int32_t pendingMessageCount();
// True while the sink is registered with the store's inbox.
bool messagingActive();

namespace detail {
// DMessageConnection's side of the bookkeeping.
void addListeningConnection(DMessageConnectionPtr connection);
void removeListeningConnection(DMessageConnectionPtr connection);
}  // namespace detail

}  // namespace kvt::wireless::messaging
