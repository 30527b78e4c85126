#pragma once
// The body of an HTTP response: first the bytes that arrived with the header block (the
// connection's receive buffer), then what the socket brings. A chunked body comes out
// decoded. It never waits: available pulls what the socket holds, and a read takes what
// is there (0 from readBuffer while nothing waits, -1 at the end).
//
// A body fault (a chunked body malformed or cut short, more bytes than the connection's
// cap) moves the exchange to STATE_FAILED, and every read from then on throws
// IOException. User-interface thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kvt/io/DInputStream.h"
#include "kvt/io/net/DHttpConnection.ptr.h"
#include "kvt/io/net/DHttpInputStream.ptr.h"
#include "kvt/io/net/HttpChunkDecoder.h"
#include "kvt/util/DCyclicBuf.ptr.h"

namespace kvt::microedition::io {

class DHttpInputStream : public kvt::io::DInputStream {
public:
    explicit DHttpInputStream(DHttpConnectionPtr connection);
    ~DHttpInputStream() override;

    int32_t available() override;
    // IllegalArgumentException for a null buffer or a negative length.
    int32_t readBuffer(int8_t* buffer, int32_t length) override;
    int32_t readArray(kvt::lang::DbyteArrayPtr array, int32_t offset, int32_t length) override;
    int32_t read() override;
    // Lets the connection, the socket input and the buffer go; closes nothing.
    void close() override;
    int64_t skip(int64_t) override { return 0; }

private:
    // Moves what has arrived through the decoder into the staged bytes; false when
    // nothing new came.
    bool pump();
    // The raw bytes: buffered first, then the socket's; 0 nothing now, -1 the end.
    int32_t readRaw(int8_t* buffer, int32_t length);
    [[noreturn]] void failBody();
    bool atEnd() const;

    DHttpConnectionPtr connection_;
    kvt::io::DInputStreamPtr socketInput_;
    kvt::util::DCyclicBufPtr buffered_;
    bool chunked_ = false;
    HttpChunkDecoder decoder_;
    std::vector<int8_t> staged_;  // decoded, not yet read
    size_t stagedAt_ = 0;
    int64_t bodyBytes_ = 0;  // decoded so far
    int64_t maxBodyLength_ = -1;
    bool rawEnded_ = false;
    bool failed_ = false;
};

}  // namespace kvt::microedition::io
