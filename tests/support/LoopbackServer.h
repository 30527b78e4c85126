#pragma once
// A scripted TCP server for the network tests: a thread with a listening socket on
// 127.0.0.1 at a port the system picks. It takes one connection, reads what the client
// sends (an HTTP request up to its empty line and Content-Length body, or everything up
// to the client's end), then plays its script: pieces of bytes with pauses between them,
// and an ending (close, reset, or keep the connection open for a while, then close).
//
// It never outlives its deadline (kLifetimeMillis from the start): every wait of the
// thread is bounded, and the destructor joins it.

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct ServerScript {
    enum class Read { httpRequest, untilEnd, nothing };
    enum class End { close, reset, hold };

    Read read = Read::httpRequest;
    std::vector<std::string> pieces;  // sent one after another
    uint32_t pauseMillis = 0;         // between two pieces
    End end = End::close;
    uint32_t holdMillis = 0;  // End::hold and End::reset: how long before closing, at most
};

// The reply split into pieces of pieceSize bytes.
inline std::vector<std::string> splitInto(const std::string& reply, size_t pieceSize) {
    std::vector<std::string> pieces;
    for (size_t at = 0; at < reply.size(); at += pieceSize)
        pieces.push_back(reply.substr(at, pieceSize));
    return pieces;
}

class LoopbackServer {
public:
    static constexpr uint32_t kLifetimeMillis = 8000;

    explicit LoopbackServer(ServerScript script) : script_(std::move(script)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        deadline_ = now() + kLifetimeMillis;
        thread_ = std::thread([this] { run(); });
    }
    ~LoopbackServer() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t port() const { return port_; }
    // Waits (bounded by the server's lifetime) until the script has been played.
    bool waitFinished() {
        while (!finished_.load() && now() < deadline_)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return finished_.load();
    }
    // Ends a hold at once: a test that must see the client connected before the end comes
    // holds the end, then releases it.
    void release() { released_.store(true); }
    // What the client sent; complete once the script has started playing.
    std::string received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

private:
    static uint64_t now() {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    }
    // Waits for events on fd for at most the time left (and at most 20 ms a look).
    bool waitFor(int fd, short events) {
        while (!stop_.load() && now() < deadline_) {
            pollfd entry{fd, events, 0};
            if (::poll(&entry, 1, 20) > 0) return true;
        }
        return false;
    }
    bool pause(uint32_t millis) {
        const uint64_t until = now() + millis;
        while (now() < until && !released_.load()) {
            if (stop_.load() || now() >= deadline_) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool requestComplete(const std::string& bytes) const {
        if (script_.read == ServerScript::Read::nothing) return true;
        if (script_.read == ServerScript::Read::untilEnd) return false;
        const size_t end = bytes.find("\r\n\r\n");
        if (end == std::string::npos) return false;
        size_t body = 0;
        std::string lower;
        for (char c : bytes.substr(0, end))
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const size_t field = lower.find("content-length:");
        if (field != std::string::npos) body = std::stoul(lower.substr(field + 15));
        return bytes.size() >= end + 4 + body;
    }
    void readRequest(int fd) {
        char buffer[4096];
        std::string bytes;
        while (!requestComplete(bytes) && waitFor(fd, POLLIN)) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            bytes.append(buffer, static_cast<size_t>(n));
            std::lock_guard<std::mutex> lock(mutex_);
            received_ = bytes;
        }
    }
    void run() {
        if (waitFor(listener_, POLLIN)) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                serve(fd);
                ::close(fd);
            }
        }
        finished_.store(true);
    }
    void serve(int fd) {
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        readRequest(fd);
        for (size_t i = 0; i < script_.pieces.size(); ++i) {
            if (i > 0 && !pause(script_.pauseMillis)) return;
            const std::string& piece = script_.pieces[i];
            if (::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(piece.size()))
                return;
        }
        if (script_.end == ServerScript::End::reset) {
            pause(script_.holdMillis);
            const linger abortive{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        } else if (script_.end == ServerScript::End::hold) {
            pause(script_.holdMillis);
        }
    }

    ServerScript script_;
    int listener_ = -1;
    uint16_t port_ = 0;
    uint64_t deadline_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> released_{false};
    std::mutex mutex_;
    std::string received_;
};

}  // namespace testsupport
