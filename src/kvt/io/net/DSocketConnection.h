#pragma once
// A TCP client connection opened by a URL "socket://" host ":" port; a host written in
// brackets ("socket://[::1]:80") is an IPv6 address.
//
// Threads: one worker thread per connection resolves the host, connects and then sends
// what queueSend queued, sleeping while the queue is empty. Everything else, the streams
// included, runs on the user-interface thread and never waits on the network: received
// bytes are pulled into the receive buffer whenever a stream asks what is available.
// The send buffer is shared with the worker under the connection's lock; the receive
// buffer is the user-interface thread's alone.
//
// Ownership: the connection owns its worker and its socket. close, the destructor or the
// peer's end stop the worker, join it and close the descriptor: after that no thread or
// descriptor of the connection is left. The worker holds no reference to the connection.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "kvt/io/net/DSocketConnection.ptr.h"
#include "kvt/io/net/DStreamConnection.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.ptr.h"
#include "kvt/util/DCyclicBuf.ptr.h"

namespace kvt::microedition::io {

class DSocketConnection : public DStreamConnection {
public:
    // States.
    static constexpr int32_t CLOSED = 0;
    static constexpr int32_t CONNECTING = 1;
    static constexpr int32_t CONNECTED = 2;
    // Options of getSocketOption.
    static constexpr int32_t DELAY = 0;
    static constexpr int32_t LINGER = 1;
    static constexpr int32_t KEEPALIVE = 2;
    static constexpr int32_t RCVBUF = 3;
    static constexpr int32_t SNDBUF = 4;
    static constexpr int32_t OPTION_CONNECTED = 5;
    static constexpr int32_t OPTION_READ_STATUS = 6;
    static constexpr int32_t OPTION_WRITE_STATUS = 7;

    // How long the worker tries to connect, over every address of the host.
    static constexpr uint32_t kConnectTimeoutMillis = 15000;

    // A new connection in state CONNECTING; its worker connects at once. The caller polls
    // getState for CONNECTED or CLOSED (failed). IllegalArgumentException for a URL that
    // is not "socket://", has no host, or a port outside 1..65535 (the decimal number at
    // the start of the port text); IOException when no worker can be started.
    static DSocketConnectionPtr open(kvt::lang::DStringPtr url, int32_t mode, bool timeouts);
    ~DSocketConnection() override;

    int32_t getState() override { return state_.load(); }
    // Stops and joins the worker and closes the socket; state CLOSED. Received bytes not
    // yet read stay readable. Waits for a name look-up in progress.
    void close() override;
    kvt::io::DDataInputStreamPtr openDataInputStream() override;
    kvt::io::DInputStreamPtr openInputStream() override;
    kvt::io::DDataOutputStreamPtr openDataOutputStream() override;
    kvt::io::DOutputStreamPtr openOutputStream() override;

    // DELAY .. SNDBUF read the socket (IOException without one, or LINGER before
    // CONNECTED); OPTION_CONNECTED is 1 in state CONNECTED, else 0; the read and write
    // statuses; IllegalArgumentException for any other option.
    int32_t getSocketOption(int32_t option);
    // Queues count bytes for the worker, enlarging the send buffer as needed. The count
    // queued, or 0 when they cannot all be queued (nothing is then queued).
    int32_t queueSend(const int8_t* bytes, int32_t count);

    // The socket input stream's parts. pullReceived moves what the socket holds into the
    // receive buffer without waiting and gives the buffered count; the peer's end or a
    // receive error closes the connection (the bytes already received stay).
    int32_t pullReceived();
    // Up to length buffered or waiting bytes; 0 when nothing waits, -1 at the end (the
    // connection closed and nothing buffered). Never waits.
    int32_t readReceived(int8_t* bytes, int32_t length);
    // Waits up to timeoutMillis for bytes or the peer's end; false without a connection.
    bool waitReceivable(uint32_t timeoutMillis);

    // The decimal number at the start of the port text, as "%d" reads it; -1 when there
    // is none or it lies outside 1..65535.
    static int32_t parsePort(kvt::lang::DStringPtr text);
    kvt::lang::DStringPtr host() const;
    uint16_t port() const { return port_; }

    // Read status: 1 while bytes are taken, 0 nothing more, -1 the peer closed, -2 error.
    // Write status: 1 while sending, 0 queue emptied, -2 after a failed send (the queue
    // is then dropped; later writes are accepted again).

private:
    DSocketConnection(int32_t mode, bool timeouts, kvt::lang::DStringPtr host, uint16_t port);
    bool startWorker();
    void runWorker();
    // Sends what is queued until the queue is empty; false when a send failed.
    bool sendQueued();

    int32_t mode_;
    bool timeouts_;
    std::atomic<int32_t> state_{CLOSED};
    std::atomic<int32_t> readStatus_{0};
    std::atomic<int32_t> writeStatus_{0};
    uint16_t port_;
    kvt::lang::DStringPtr host_;
    std::string hostName_;  // host_ as the resolver takes it; read by the worker only
    kvt::util::DCyclicBufPtr receiveBuffer_;
    kvt::util::DCyclicBufPtr sendBuffer_;  // guarded by sendLock_
    kvt::lang::DbyteArrayPtr sendChunk_;   // the worker's
    std::mutex sendLock_;
    // The socket and the worker thread, kept out of this header.
    struct Link;
    std::unique_ptr<Link> link_;
};

}  // namespace kvt::microedition::io
