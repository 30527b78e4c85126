/*
 * Runs a TCP connection split between one worker thread and the user-interface thread. open parses
 * the URL, builds the object and starts runWorker, which connects and then loops over sendQueued,
 * sleeping when nothing is queued. queueSend fills sendBuffer_ under sendLock_ and wakes the
 * worker, while pullReceived and readReceived work on receiveBuffer_ without a lock because the
 * worker never touches it. The two sides otherwise meet in the atomic state and status fields and
 * in the socket, which close may free only after the worker has been joined.
 */
#include "kvt/io/net/DSocketConnection.h"

#include <utility>

#include "kvt/io/DDataInputStream.h"
#include "kvt/io/DDataOutputStream.h"
#include "kvt/io/net/DSocketInputStream.h"
#include "kvt/io/net/DSocketOutputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/util/DCyclicBuf.h"
#include "platform/TcpSocket.h"
#include "platform/WorkerThread.h"

namespace kvt::microedition::io {

using kvt::io::DDataInputStream;
using kvt::io::DDataInputStreamPtr;
using kvt::io::DDataOutputStream;
using kvt::io::DDataOutputStreamPtr;
using kvt::io::DInputStreamPtr;
using kvt::io::DOutputStreamPtr;
using kvt::lang::DbyteArray;
using kvt::lang::dnew;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::lang::throwException;
using kvt::lang::ExceptionCode::IllegalArgumentException;
using kvt::lang::ExceptionCode::IOException;
using kvt::util::DCyclicBuf;

namespace {

// The starting size of both buffers; queueSend enlarges the send buffer when a write does not fit.
constexpr int32_t kDefaultBufferSize = 4096;
// The most the worker copies out under sendLock_ at a time, and the size of sendChunk_.
constexpr int32_t kSendChunk = 1024;
// The worker looks at its stop request at least this often while it sleeps.
constexpr uint32_t kIdleWakeMillis = 1000;

// The decimal number at the start of text, as "%d" reads it (blanks skipped, a sign
// allowed); -1 when there is none or it lies outside 1..65535.
int32_t parsePortText(std::u16string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r'))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
    int64_t value = 0;
    size_t digits = 0;
    // Stopping once the value passes 65535 keeps a long digit string from overflowing:
    // "9999999999" stops at 99999 and is refused. Text after the number is ignored, so "80/x"
    // gives 80.
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && value <= 65535) {
        value = value * 10 + (text[at++] - u'0');
        ++digits;
    }
    if (digits == 0 || negative || value < 1 || value > 65535) return -1;
    return static_cast<int32_t>(value);
}

}  // namespace

// A null socket marks a connection that close has already taken down.
struct DSocketConnection::Link {
    std::unique_ptr<platform::TcpSocket> socket = platform::makeTcpSocket();
    platform::WorkerThread worker;
};

DSocketConnectionPtr DSocketConnection::open(DStringPtr url, int32_t mode, bool timeouts) {
    static const char16_t kScheme[] = u"socket://";
    constexpr int32_t kSchemeLength = 9;
    if (url.isNull() || !url->units().starts_with(kScheme))
        throwException(IllegalArgumentException);
    const std::u16string_view rest = url->units().substr(kSchemeLength);
    std::u16string_view host;
    size_t colon = 0;
    if (rest.starts_with(u'[')) {
        // An IPv6 address: its own colons are inside the brackets.
        const size_t close = rest.find(u']');
        // The bounds test must come before the look at the next character: "[::1]" with nothing
        // after it is refused here.
        if (close == std::u16string_view::npos || close + 1 >= rest.size() ||
            rest[close + 1] != u':')
            throwException(IllegalArgumentException);
        // For "[::1]:80" the bracket closes at 4, so the host is the 3 characters "::1", the colon
        // is at 5 and the port text is "80".
        host = rest.substr(1, close - 1);
        colon = close + 1;
    } else {
        colon = rest.find(u':');
        if (colon == std::u16string_view::npos) throwException(IllegalArgumentException);
        host = rest.substr(0, colon);
    }
    const int32_t port = parsePortText(rest.substr(colon + 1));
    if (host.empty() || port < 0) throwException(IllegalArgumentException);
    DSocketConnectionPtr connection(
        new DSocketConnection(mode, timeouts, dnew<DString>(host), static_cast<uint16_t>(port)));
    if (!connection->startWorker()) throwException(IOException);
    return connection;
}

int32_t DSocketConnection::parsePort(DStringPtr text) { return parsePortText(text->units()); }

// hostName_ is made from the member host_, which is declared and so initialised before it; the
// parameter has been moved from by then. No thread starts here, so the worker only ever sees a
// finished object.
DSocketConnection::DSocketConnection(int32_t mode, bool timeouts, DStringPtr host, uint16_t port)
    : mode_(mode),
      timeouts_(timeouts),
      port_(port),
      host_(std::move(host)),
      hostName_(host_->toUtf8()),
      receiveBuffer_(dnew<DCyclicBuf>(kDefaultBufferSize)),
      sendBuffer_(dnew<DCyclicBuf>(kDefaultBufferSize)),
      sendChunk_(dnew<DbyteArray>(kSendChunk)),
      link_(std::make_unique<Link>()) {}

// The worker uses members of this object, so it must be joined before they are destroyed.
DSocketConnection::~DSocketConnection() { close(); }

bool DSocketConnection::startWorker() {
    // Set before the thread starts: runWorker moves the state on only from CONNECTING, and a later
    // store could overwrite its CONNECTED or CLOSED.
    state_.store(CONNECTING);
    if (link_->worker.start([this] { runWorker(); })) return true;
    state_.store(CLOSED);
    return false;
}

void DSocketConnection::runWorker() {
    const bool connected = link_->socket->connect(hostName_, port_, kConnectTimeoutMillis);
    // close() may have moved the state on meanwhile; only a connection still connecting
    // becomes connected.
    int32_t expected = CONNECTING;
    state_.compare_exchange_strong(expected, connected ? CONNECTED : CLOSED);
    if (!connected) return;
    while (!link_->worker.stopRequested()) {
        const bool sent = sendQueued();
        bool idle = false;
        {
            std::lock_guard<std::mutex> lock(sendLock_);
            idle = sendBuffer_->count() == 0;
            // Looking at the queue and setting the status under one lock keeps a write from
            // slipping in between. After a failed send the queue is empty too, but sent is false,
            // so this round leaves the -2 in place.
            if (idle && sent) writeStatus_.store(0);
        }
        // A queueSend after the look above leaves its wake pending, so none is lost.
        if (idle) link_->worker.waitForWake(kIdleWakeMillis);
    }
}

// Each round copies one chunk under the lock and sends it after letting go, so queueSend never
// waits for the network. With 2500 bytes queued, at least three rounds are needed. A stop request
// also gives true, with bytes perhaps still queued.
bool DSocketConnection::sendQueued() {
    while (!link_->worker.stopRequested()) {
        int32_t pending = 0;
        {
            std::lock_guard<std::mutex> lock(sendLock_);
            pending = sendBuffer_->readInto(sendChunk_, kSendChunk);
        }
        if (pending <= 0) return true;
        writeStatus_.store(1);
        const auto* bytes = reinterpret_cast<const uint8_t*>(sendChunk_->data());
        if (!link_->socket->sendAll(bytes, static_cast<size_t>(pending))) {
            writeStatus_.store(-2);
            std::lock_guard<std::mutex> lock(sendLock_);
            // Bytes still queued at this point are dropped along with the failed chunk.
            sendBuffer_->clear();
            return false;
        }
    }
    return true;
}

// The order matters. CLOSED goes first so that a connect finishing now cannot become CONNECTED.
// The stop request precedes abort, so the worker finds it when its socket call returns, and abort
// precedes join, which waits for that call. The socket is freed last because the worker uses it
// until joined. A second call returns at the null socket. This must not run on the worker, which
// would then join itself.
void DSocketConnection::close() {
    state_.store(CLOSED);
    if (link_->socket == nullptr) return;
    link_->worker.requestStop();
    link_->socket->abort();
    link_->worker.join();
    link_->socket.reset();
}

int32_t DSocketConnection::queueSend(const int8_t* bytes, int32_t count) {
    if (bytes == nullptr || count <= 0) return 0;
    {
        std::lock_guard<std::mutex> lock(sendLock_);
        // Grows by the shortfall only: 300 bytes with 100 free ask for 200 more.
        if (sendBuffer_->freeSpace() < count) sendBuffer_->grow(count - sendBuffer_->freeSpace());
        // All or nothing: a partly queued write would look like a whole one.
        if (sendBuffer_->freeSpace() < count) return 0;
        sendBuffer_->write(bytes, count);
    }
    // Woken after the lock is released, so the worker does not start by waiting for it.
    link_->worker.wake();
    return count;
}

int32_t DSocketConnection::pullReceived() {
    platform::TcpSocket* socket = link_->socket.get();
    if (state_.load() != CONNECTED || socket == nullptr) return receiveBuffer_->count();
    int ready = socket->poll(0);
    while (ready > 0) {
        readStatus_.store(1);
        int32_t length = 0;
        int8_t* region = receiveBuffer_->lockWriteRegion(&length);
        // With no region to write into, the bytes stay in the socket for a later call.
        if (region == nullptr) break;
        const int64_t received =
            socket->receive(reinterpret_cast<uint8_t*>(region), static_cast<size_t>(length));
        if (received > 0) {
            receiveBuffer_->commitWrite(static_cast<int32_t>(received));
            ready = socket->poll(0);
            continue;
        }
        // The region taken above is given back with nothing added.
        receiveBuffer_->commitWrite(0);
        if (received == platform::kReceiveNothing) break;
        // The peer's end or a broken connection: what came before it stays readable.
        readStatus_.store(received == 0 ? -1 : -2);
        // close frees the object that socket points to, so the loop must not go on from here.
        close();
        return receiveBuffer_->count();
    }
    // A break out of the loop leaves ready positive, which counts as 0 like an ordinary finish.
    readStatus_.store(ready < 0 ? -2 : 0);
    return receiveBuffer_->count();
}

// Buffered bytes go first, then the socket is pulled until length is met or nothing waits. If the
// peer's end turns up in a call that has taken nothing, that call gives 0 and the next one -1.
int32_t DSocketConnection::readReceived(int8_t* bytes, int32_t length) {
    if (state_.load() != CONNECTED && receiveBuffer_->count() == 0) return -1;
    int32_t taken = receiveBuffer_->read(bytes, length);
    while (taken < length && state_.load() == CONNECTED) {
        if (pullReceived() < 1) break;
        taken += receiveBuffer_->read(bytes + taken, length - taken);
    }
    return taken;
}

bool DSocketConnection::waitReceivable(uint32_t timeoutMillis) {
    platform::TcpSocket* socket = link_->socket.get();
    if (state_.load() != CONNECTED || socket == nullptr) return false;
    // A poll result of 0, which pullReceived takes as nothing to read, also gives true, so true
    // does not promise bytes.
    return socket->poll(timeoutMillis) >= 0;
}

int32_t DSocketConnection::getSocketOption(int32_t option) {
    // DELAY uses this starting value. The cases that break go on to query the socket below; the
    // three status options return at once and so still answer after close.
    platform::SocketOption which = platform::SocketOption::noDelay;
    switch (option) {
        case DELAY:
            break;
        case LINGER:
            if (state_.load() != CONNECTED) throwException(IOException);
            which = platform::SocketOption::linger;
            break;
        case KEEPALIVE:
            which = platform::SocketOption::keepAlive;
            break;
        case RCVBUF:
            which = platform::SocketOption::receiveBuffer;
            break;
        case SNDBUF:
            which = platform::SocketOption::sendBuffer;
            break;
        case OPTION_CONNECTED:
            return state_.load() == CONNECTED ? 1 : 0;
        case OPTION_READ_STATUS:
            return readStatus_.load();
        case OPTION_WRITE_STATUS:
            return writeStatus_.load();
        default:
            throwException(IllegalArgumentException);
    }
    int32_t value = 0;
    platform::TcpSocket* socket = link_->socket.get();
    if (socket == nullptr || !socket->getOption(which, &value)) throwException(IOException);
    return value;
}

DStringPtr DSocketConnection::host() const { return host_; }

// Input streams opened on one connection draw from the same receive buffer, so a byte read through
// one is gone for the others.
DInputStreamPtr DSocketConnection::openInputStream() {
    return dnew<DSocketInputStream>(DSocketConnectionPtr(this));
}

// Output streams share the one send queue; bytes leave in the order of the queueSend calls.
DOutputStreamPtr DSocketConnection::openOutputStream() {
    return dnew<DSocketOutputStream>(DSocketConnectionPtr(this));
}

DDataInputStreamPtr DSocketConnection::openDataInputStream() {
    DInputStreamPtr input = openInputStream();
    if (input.isNull()) throwException(IOException);
    return dnew<DDataInputStream>(std::move(input));
}

DDataOutputStreamPtr DSocketConnection::openDataOutputStream() {
    DOutputStreamPtr output = openOutputStream();
    if (output.isNull()) throwException(IOException);
    return dnew<DDataOutputStream>(std::move(output));
}

}  // namespace kvt::microedition::io
