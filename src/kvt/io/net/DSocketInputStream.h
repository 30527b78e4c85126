#pragma once
// The receiving side of a socket connection. It never waits: available pulls what the
// socket holds, and the reads take what is buffered or waiting. read gives -1 both at the
// end and while nothing waits; readBuffer tells the two apart (0 nothing now, -1 the end).
// User-interface thread only.

#include "kvt/io/DInputStream.h"
#include "kvt/io/net/DSocketConnection.ptr.h"
#include "kvt/io/net/DSocketInputStream.ptr.h"

namespace kvt::microedition::io {

class DSocketInputStream : public kvt::io::DInputStream {
public:
    explicit DSocketInputStream(DSocketConnectionPtr connection);
    ~DSocketInputStream() override;

    int32_t available() override;
    // IllegalArgumentException for a null buffer or a negative length.
    int32_t readBuffer(int8_t* buffer, int32_t length) override;
    int32_t readArray(kvt::lang::DbyteArrayPtr array, int32_t offset, int32_t length) override;
    int32_t read() override;
    // Lets the connection go; the socket stays open.
    void close() override;
    // Skips nothing.
    int64_t skip(int64_t) override { return 0; }

private:
    DSocketConnectionPtr connection_;
};

}  // namespace kvt::microedition::io
