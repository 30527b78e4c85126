#pragma once
// An in-memory socket for the fuzz targets: it serves the bytes set by serveBytes in
// pieces whose sizes the first eight bytes choose (a short gap after each), then the peer
// closes. Install it with platform::installTcpSocketFactory(&fuzzsupport::makeMemorySocket).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/TcpSocket.h"

namespace fuzzsupport {

inline const uint8_t* g_data = nullptr;
inline size_t g_size = 0;

// The bytes the next socket serves; they must outlive it.
inline void serveBytes(const uint8_t* data, size_t size) {
    g_data = data;
    g_size = size;
}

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

inline std::unique_ptr<platform::TcpSocket> makeMemorySocket() {
    return std::make_unique<MemorySocket>();
}

}  // namespace fuzzsupport
