#pragma once
// Told that a short message has arrived for a connection; no text or sender comes with it.

#include "kvt/lang/DObject.h"
#include "kvt/messaging/DMessageConnection.ptr.h"
#include "kvt/messaging/DMessageListener.ptr.h"

namespace kvt::wireless::messaging {

class DMessageListener : public kvt::lang::DObject {
public:
    // On the user-interface thread, from pollMessageListeners.
    virtual void notifyIncomingMessage(DMessageConnectionPtr connection) = 0;
};

}  // namespace kvt::wireless::messaging
