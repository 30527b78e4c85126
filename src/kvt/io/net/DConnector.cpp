/*
 * Chooses the connection class by the URL's prefix and returns what that class's open gives. A
 * message connection gets the URL alone, the other two also the mode and the time-outs flag. The
 * URL must not be null.
 */
#include "kvt/io/net/DConnector.h"

#include "kvt/io/net/DHttpConnection.h"
#include "kvt/io/net/DSocketConnection.h"
#include "kvt/lang/DString.h"
#include "kvt/messaging/DMessageConnection.h"

namespace kvt::microedition::io {

using kvt::lang::DStringPtr;
using kvt::wireless::messaging::DMessageConnection;

DConnectionPtr DConnector::openConnection(DStringPtr url, int32_t mode, bool timeouts) {
    const std::u16string_view text = url->units();
    if (text.starts_with(u"sms://")) return DMessageConnection::open(url);
    if (text.starts_with(u"socket://")) return DSocketConnection::open(url, mode, timeouts);
    if (text.starts_with(u"http://")) return DHttpConnection::open(url, mode, timeouts);
    return nullptr;
}

}  // namespace kvt::microedition::io
