#pragma once
// One TCP client connection over the system's sockets (IPv4 and IPv6).
//
// Threads: connect and sendAll block and run on the connection's worker thread; poll,
// receive and getOption never block (except poll with a time-out) and run on the
// user-interface thread; abort may be called from any thread. The object owns its
// descriptor and closes it in its destructor, which runs once no other thread uses it.
//
// NET: failures return a status; nothing here throws or logs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// What receive gives besides a count of bytes (above 0) and 0 (the peer has closed).
constexpr int64_t kReceiveNothing = -1;
constexpr int64_t kReceiveError = -2;

enum class SocketOption { noDelay, linger, keepAlive, receiveBuffer, sendBuffer };

class TcpSocket {
public:
    virtual ~TcpSocket() = default;

    // Resolves host (a numeric IPv4 or IPv6 address without a look-up, else a name
    // through the system's resolver) and connects to the first of its addresses that
    // answers, within timeoutMillis overall. Gives up soon after abort(). True when
    // connected. Worker thread.
    virtual bool connect(const std::string& host, uint16_t port, uint32_t timeoutMillis) = 0;
    // Sends every one of count bytes, blocking; false when the peer, an error or abort()
    // cut it short. Never raises SIGPIPE. Worker thread.
    virtual bool sendAll(const uint8_t* bytes, size_t count) = 0;
    // 1 when bytes (or the peer's end) wait, 0 when nothing arrives within timeoutMillis
    // (0: answers at once), -1 on an error or without a connection.
    virtual int poll(uint32_t timeoutMillis) = 0;
    // Takes what waits, at most capacity bytes, without waiting: the count, 0 when the peer
    // has closed, kReceiveNothing when nothing waits, kReceiveError.
    virtual int64_t receive(uint8_t* into, size_t capacity) = 0;
    // The option as a 32-bit value (linger: its seconds, 0 when off); false when it cannot
    // be read.
    virtual bool getOption(SocketOption option, int32_t* value) = 0;
    // Shuts both directions down so that a connect or send in progress returns soon;
    // every later call fails. Any thread; the descriptor stays until the destructor.
    virtual void abort() = 0;
};

// A new, unconnected socket from the installed factory, else the system's.
std::unique_ptr<TcpSocket> makeTcpSocket();

using TcpSocketFactory = std::unique_ptr<TcpSocket> (*)();
// Installs a factory (null returns to the system's) and returns the one it replaces.
// Done by a test or a fuzz target while no connection opens.
TcpSocketFactory installTcpSocketFactory(TcpSocketFactory factory);

}  // namespace platform
