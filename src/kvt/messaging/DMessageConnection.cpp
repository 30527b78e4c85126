/*
 * Ties a connection's listener to the service's list of listening connections. Setting a listener
 * puts the connection on the list; clearing it, or closing, takes it off. Opening only cuts the
 * address out of the URL and registers nothing.
 */
#include "kvt/messaging/DMessageConnection.h"

#include <utility>

#include "kvt/lang/DString.h"
#include "kvt/messaging/DMessageListener.h"
#include "kvt/messaging/MessagingService.h"

namespace kvt::wireless::messaging {

using kvt::lang::DStringPtr;

DMessageConnectionPtr DMessageConnection::open(DStringPtr url) {
    const int32_t slashes = url->indexOfString(kvt::lang::dnew<kvt::lang::DString>(u"//"));
    DStringPtr address = slashes < 0 ? url : url->substringFrom(slashes + 2);
    return DMessageConnectionPtr(new DMessageConnection(std::move(address)));
}

DMessageConnection::DMessageConnection(DStringPtr address) : address_(std::move(address)) {}

DMessageConnection::~DMessageConnection() = default;

void DMessageConnection::close() { setMessageListener(nullptr); }

void DMessageConnection::setMessageListener(DMessageListenerPtr listener) {
    if (listener) {
        listener_ = std::move(listener);
        detail::addListeningConnection(DMessageConnectionPtr(this));
    } else {
        // The connection may be held only by the listening list: keep it for the call.
        DMessageConnectionPtr self(this);
        // Cleared before the removal, so a poll already walking its own copy of the list finds no
        // listener here and skips this connection.
        listener_ = nullptr;
        detail::removeListeningConnection(self);
    }
}

DMessageListenerPtr DMessageConnection::listener() const { return listener_; }

DStringPtr DMessageConnection::address() const { return address_; }

}  // namespace kvt::wireless::messaging
