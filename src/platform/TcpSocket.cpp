/*
 * Runs one TCP client connection over non-blocking POSIX sockets, and hands out such objects
 * itself or through an installed factory. connect resolves the host and gives addresses in turn to
 * tryAddress, which publishes the descriptor in fd_ before it waits in waitConnected. The other
 * operations load fd_ and do nothing useful while it is -1. abort sets a flag that stays set, and
 * the connect and send loops look at it between short polls. The mutex keeps abort from acting on
 * a descriptor that is being published or closed.
 */
#include "platform/TcpSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "platform/Clock.h"

namespace platform {

namespace {

// How often a blocked connect or send looks whether it has been aborted.
constexpr int kAbortCheckMillis = 50;

class PosixTcpSocket : public TcpSocket {
public:
    ~PosixTcpSocket() override {
        const int fd = fd_.load();
        if (fd >= 0) ::close(fd);
    }

    bool connect(const std::string& host, uint16_t port, uint32_t timeoutMillis) override {
        // A second connect on a connected socket is refused, so the first descriptor is not lost.
        // After a failed attempt fd_ is -1 again and connect may be repeated, unless abort was
        // called.
        if (aborted_.load() || fd_.load() >= 0) return false;
        // The time starts before the look-up and all addresses share it: with 5000 ms given and
        // 1200 ms spent resolving, 3800 ms remain for the attempts together.
        const uint64_t deadline = monotonicMillis() + timeoutMillis;
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* found = nullptr;
        const std::string service = std::to_string(port);
        if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr)
            return false;
        bool connected = false;
        for (addrinfo* at = found; at != nullptr && !connected && !aborted_.load();
             at = at->ai_next) {
            connected = tryAddress(*at, deadline);
        }
        freeaddrinfo(found);
        return connected;
    }

    bool sendAll(const uint8_t* bytes, size_t count) override {
        const int fd = fd_.load();
        if (fd < 0) return false;
        size_t sent = 0;
        while (sent < count) {
            if (aborted_.load()) return false;
            // send may take only part: of 1000 bytes it may accept 600, and the next turn offers
            // the other 400 from bytes + 600.
            const ssize_t n = ::send(fd, bytes + sent, count - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<size_t>(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd entry{fd, POLLOUT, 0};
                if (::poll(&entry, 1, kAbortCheckMillis) < 0 && errno != EINTR) return false;
            } else if (!(n < 0 && errno == EINTR)) {
                return false;
            }
        }
        return true;
    }

    int poll(uint32_t timeoutMillis) override {
        const int fd = fd_.load();
        if (fd < 0 || aborted_.load()) return -1;
        pollfd entry{fd, POLLIN, 0};
        // The system call takes a signed int, where a negative time-out means waiting without end,
        // so large values are capped.
        const int timeout = timeoutMillis > INT32_MAX ? INT32_MAX : static_cast<int>(timeoutMillis);
        const int ready = ::poll(&entry, 1, timeout);
        // An interrupted wait counts as nothing arrived, so 0 can come back before the time-out
        // has passed.
        if (ready < 0) return errno == EINTR ? 0 : -1;
        if (ready == 0) return 0;
        if ((entry.revents & POLLNVAL) != 0) return -1;
        // Hang-up and error events also give 1, so that the following receive picks up the end or
        // the error.
        return 1;
    }

    int64_t receive(uint8_t* into, size_t capacity) override {
        const int fd = fd_.load();
        if (fd < 0 || aborted_.load()) return kReceiveError;
        for (;;) {
            // capacity must be above 0: a recv of zero bytes returns 0, which callers read as the
            // peer's close.
            const ssize_t n = ::recv(fd, into, capacity, MSG_DONTWAIT);
            if (n >= 0) return n;
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return kReceiveNothing;
            return kReceiveError;
        }
    }

    bool getOption(SocketOption option, int32_t* value) override {
        const int fd = fd_.load();
        if (fd < 0) return false;
        // SO_LINGER fills a struct instead of an int, so it cannot share the call below.
        if (option == SocketOption::linger) {
            struct linger lingering {};
            socklen_t length = sizeof lingering;
            if (getsockopt(fd, SOL_SOCKET, SO_LINGER, &lingering, &length) != 0 ||
                length != sizeof lingering)
                return false;
            *value = lingering.l_onoff == 0 ? 0 : lingering.l_linger;
            return true;
        }
        int level = SOL_SOCKET;
        int name = 0;
        switch (option) {
            case SocketOption::noDelay:
                level = IPPROTO_TCP;
                name = TCP_NODELAY;
                break;
            case SocketOption::keepAlive:
                name = SO_KEEPALIVE;
                break;
            case SocketOption::receiveBuffer:
                name = SO_RCVBUF;
                break;
            case SocketOption::sendBuffer:
                name = SO_SNDBUF;
                break;
            case SocketOption::linger:
                break;
        }
        int result = 0;
        socklen_t length = sizeof result;
        if (getsockopt(fd, level, name, &result, &length) != 0 || length != sizeof result)
            return false;
        *value = result;
        return true;
    }

    void abort() override {
        std::lock_guard<std::mutex> lock(mutex_);
        // The flag is set under the lock that tryAddress takes to publish. Either tryAddress sees
        // the flag and closes its new descriptor, or the load below sees the descriptor and shuts
        // it down.
        aborted_.store(true);
        const int fd = fd_.load();
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    }

private:
    // One address: a non-blocking connect, waited for in short slices so that abort()
    // and the deadline are seen. The descriptor is kept only when it connects.
    bool tryAddress(const addrinfo& address, uint64_t deadline) {
        // SOCK_NONBLOCK stays on after connecting; sendAll relies on it to get EAGAIN instead of
        // blocking past an abort.
        const int fd =
            ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                     address.ai_protocol);
        if (fd < 0) return false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (aborted_.load()) {
                ::close(fd);
                return false;
            }
            fd_.store(fd);
        }
        bool connected = ::connect(fd, address.ai_addr, address.ai_addrlen) == 0;
        if (!connected && errno == EINPROGRESS) connected = waitConnected(fd, deadline);
        if (!connected) {
            // fd_ is cleared and the descriptor closed under one lock, else abort could shut down
            // a number the system had already given to something else.
            std::lock_guard<std::mutex> lock(mutex_);
            fd_.store(-1);
            ::close(fd);
        }
        return connected;
    }

    bool waitConnected(int fd, uint64_t deadline) {
        for (;;) {
            if (aborted_.load()) return false;
            const uint64_t now = monotonicMillis();
            if (now >= deadline) return false;
            const uint64_t left = deadline - now;
            pollfd entry{fd, POLLOUT, 0};
            // The slice shrinks near the deadline: with 30 ms left the wait is 30, not 50.
            const int ready = ::poll(
                &entry, 1, static_cast<int>(left < kAbortCheckMillis ? left : kAbortCheckMillis));
            if (ready < 0 && errno != EINTR) return false;
            if (ready > 0) {
                // Being writable only means that the attempt has ended; SO_ERROR tells how. The
                // flag is read again because the shutdown in abort can end the wait too.
                int error = 0;
                socklen_t length = sizeof error;
                if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
                return error == 0 && !aborted_.load();
            }
        }
    }

    std::mutex mutex_;  // orders a descriptor's creation and closing against abort()
    std::atomic<int> fd_{-1};
    std::atomic<bool> aborted_{false};
};

std::unique_ptr<TcpSocket> makeSystemSocket() { return std::make_unique<PosixTcpSocket>(); }

std::atomic<TcpSocketFactory> installedFactory{nullptr};

}  // namespace

std::unique_ptr<TcpSocket> makeTcpSocket() {
    // Loaded once, so the pointer tested is the pointer called even if another is installed in
    // between.
    TcpSocketFactory factory = installedFactory.load();
    return factory != nullptr ? factory() : makeSystemSocket();
}

TcpSocketFactory installTcpSocketFactory(TcpSocketFactory factory) {
    return installedFactory.exchange(factory);
}

}  // namespace platform
