#pragma once
// The sending side of a socket connection: writes queue bytes for the connection's
// worker and return at once. IOException while the connection is not connected or when
// the bytes cannot be queued. User-interface thread only.

#include <cstdint>

#include "kvt/io/DOutputStream.h"
#include "kvt/io/net/DSocketConnection.ptr.h"
#include "kvt/io/net/DSocketOutputStream.ptr.h"

namespace kvt::microedition::io {

class DSocketOutputStream : public kvt::io::DOutputStream {
public:
    explicit DSocketOutputStream(DSocketConnectionPtr connection);
    ~DSocketOutputStream() override;

    void writeArray(kvt::lang::DbyteArrayPtr array, int32_t offset, int32_t length) override;
    void writeAll(kvt::lang::DbyteArrayPtr array) override;
    void write(int32_t value) override;
    void flush() override {}
    void close() override {}
    virtual void writeBytes(const int8_t* bytes, int32_t count);

private:
    DSocketConnectionPtr connection_;
};

}  // namespace kvt::microedition::io
