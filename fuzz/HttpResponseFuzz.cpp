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

const uint8_t* g_data = nullptr;
size_t g_size = 0;

// Serves g_data in pieces; every call but connect and sendAll is the reader's thread's.
class MemorySocket : public platform::TcpSocket {
public:
    MemorySocket() : data_(g_data), size_(g_size) {
        const size_t seeds = size_ < 8 ? size_ : 8;
        std::memcpy(seed_, data_, seeds);
        at_ = seeds;
    }
    bool connect(const std::string&, uint16_t, uint32_t) override { return !aborted_.load(); }
    bool sendAll(const uint8_t*, size_t) override { return !aborted_.load(); }
    int poll(uint32_t) override {
        if (gap_) {
            gap_ = false;
            return 0;
        }
        return ended_ ? -1 : 1;
    }
    int64_t receive(uint8_t* into, size_t capacity) override {
        if (ended_) return platform::kReceiveError;
        if (at_ >= size_) {
            ended_ = true;
            return 0;
        }
        size_t piece = static_cast<size_t>(seed_[pieces_++ % 8] % 97) + 1;
        if (piece > capacity) piece = capacity;
        if (piece > size_ - at_) piece = size_ - at_;
        std::memcpy(into, data_ + at_, piece);
        at_ += piece;
        gap_ = true;
        return static_cast<int64_t>(piece);
    }
    bool getOption(platform::SocketOption, int32_t* value) override {
        *value = 0;
        return true;
    }
    void abort() override { aborted_.store(true); }

private:
    const uint8_t* data_;
    size_t size_;
    uint8_t seed_[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    size_t at_ = 0;
    size_t pieces_ = 0;
    bool gap_ = false;
    bool ended_ = false;
    std::atomic<bool> aborted_{false};
};

std::unique_ptr<platform::TcpSocket> makeMemorySocket() { return std::make_unique<MemorySocket>(); }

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
    static const bool installed = (platform::installTcpSocketFactory(&makeMemorySocket), true);
    (void)installed;
    g_data = data;
    g_size = size;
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
