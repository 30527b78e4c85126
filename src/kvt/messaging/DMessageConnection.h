#pragma once
// A short-message connection opened by an "sms://" URL, on which a listener can wait for
// arrivals. The service counts arrivals only while some connection has a listener and
// hands them out once per tick (see MessagingService.h). User-interface thread only.
//
// Ownership: the connection holds its listener; while it has one, the service's list of
// listening connections holds the connection.

#include <cstdint>

#include "kvt/io/net/DConnection.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/messaging/DMessageConnection.ptr.h"
#include "kvt/messaging/DMessageListener.ptr.h"

namespace kvt::wireless::messaging {

class DMessageConnection : public kvt::microedition::io::DConnection {
public:
    // Address: the URL's text after its first "//".
    static DMessageConnectionPtr open(kvt::lang::DStringPtr url);
    ~DMessageConnection() override;

    int32_t getState() override { return 0; }
    // Removes the listener.
    void close() override;
    // With a listener: arrivals are counted from now on and this connection is told of
    // them. With null: the count of every connection is dropped and counting stops
    // until a listener is set again.
    void setMessageListener(DMessageListenerPtr listener);
    DMessageListenerPtr listener() const;
    kvt::lang::DStringPtr address() const;

private:
    explicit DMessageConnection(kvt::lang::DStringPtr address);

    DMessageListenerPtr listener_;
    kvt::lang::DStringPtr address_;
};

}  // namespace kvt::wireless::messaging
