// libFuzzer entry for the HTTP response parser and the body stream. The input's first
// eight bytes choose the sizes of the pieces in which the rest arrives (a short gap after
// each), over an in-memory socket, after which the peer closes. Whatever the bytes, the
// parser must end in a bounded number of steps, done or failed, and the body must end or
// fail without a crash.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "MemorySocket.h"
#include "kvt/io/DInputStream.h"
#include "kvt/io/net/DHttpConnection.h"
#include "kvt/io/net/DSocketConnection.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "platform/TcpSocket.h"

namespace {

using kvt::io::DInputStreamPtr;
using kvt::lang::DExceptionBase;
using kvt::lang::dnew;
using kvt::lang::DString;
using kvt::microedition::io::DHttpConnection;
using kvt::microedition::io::DHttpConnectionPtr;
using kvt::microedition::io::DSocketConnection;

bool waitConnected(DHttpConnection& connection) {
    for (int i = 0; i < 1000000; ++i) {
        if (connection.getState() != DSocketConnection::CONNECTING) break;
        std::this_thread::yield();
    }
    return connection.getState() == DSocketConnection::CONNECTED;
}

void readBody(DHttpConnection& connection) {
    DInputStreamPtr body = connection.openInputStream();
    int8_t buffer[256];
    for (int round = 0; round < 100000; ++round) {
        body->available();
        if (body->readBuffer(buffer, sizeof buffer) < 0) return;
    }
    __builtin_trap();  // the body never ended
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    static const bool installed =
        (platform::installTcpSocketFactory(&fuzzsupport::makeMemorySocket), true);
    (void)installed;
    fuzzsupport::serveBytes(data, size);
    DHttpConnectionPtr connection =
        DHttpConnection::open(dnew<DString>(u"http://fuzz.invalid/p"), 3, true);
    if (!waitConnected(*connection)) return 0;
    connection->setMaxBodyLength(64 * 1024);
    connection->setResponseDeadline(1000);
    connection->sendRequest();
    bool done = false;
    try {
        for (int step = 0; step < 100000 && !done; ++step) done = connection->readResponseStep();
    } catch (DExceptionBase& e) {
        if (!e.isA(kvt::lang::ExceptionCode::IOException)) __builtin_trap();
        done = connection->requestState() == DHttpConnection::STATE_FAILED;
    }
    if (!done) __builtin_trap();  // the parser did not end
    const int32_t state = connection->requestState();
    if (state == DHttpConnection::STATE_BODY) {
        try {
            readBody(*connection);
        } catch (DExceptionBase& e) {
            if (!e.isA(kvt::lang::ExceptionCode::IOException)) __builtin_trap();
            if (connection->requestState() != DHttpConnection::STATE_FAILED) __builtin_trap();
        }
    } else if (state != DHttpConnection::STATE_FAILED &&
               !(state == DHttpConnection::STATE_STATUS && connection->getState() == 0)) {
        __builtin_trap();  // neither done nor failed
    }
    connection->close();
    return 0;
}
