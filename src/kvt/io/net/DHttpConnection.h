#pragma once
// The HTTP/1.1 client: opened by URL through the connector, the caller sets the method and
// the request headers, may write a body, sends, then reads the status, the response
// headers and the body. It runs over one DSocketConnection.
//
// Threads: user-interface thread only. Nothing blocks on the network except
// ensureResponse and openInputStream (and the getters built on them), which wait for the
// header block for at most the response deadline (20 s unless set).
//
// The response: the status line and header lines are capped at 64 KB together (more
// fails the exchange); a "Transfer-Encoding: chunked" body is decoded by the body stream;
// the body can be capped (setMaxBodyLength). Texts with CR or LF never reach the request:
// the URL, the method and the request properties refuse them.
//
// Ownership: the connection owns its socket connection; close and the destructor close
// it (its worker is joined and its descriptor closed).

#include <cstdint>

#include "kvt/io/DByteArrayOutputStream.ptr.h"
#include "kvt/io/DInputStream.ptr.h"
#include "kvt/io/net/DContentConnection.h"
#include "kvt/io/net/DHttpConnection.ptr.h"
#include "kvt/io/net/DSocketConnection.ptr.h"
#include "kvt/lang/DString.h"
#include "kvt/util/DCyclicBuf.ptr.h"
#include "kvt/util/DHashtable.ptr.h"

namespace kvt::microedition::io {

class DHttpInputStream;

class DHttpConnection : public DContentConnection {
public:
    // Request states.
    static constexpr int32_t STATE_SETUP = 0;    // not sent; method, properties, body may change
    static constexpr int32_t STATE_STATUS = 1;   // sent; waiting for the status line
    static constexpr int32_t STATE_HEADERS = 2;  // reading header lines
    static constexpr int32_t STATE_BODY = 3;     // header block complete
    static constexpr int32_t STATE_FAILED = 4;   // malformed reply, overflow, read error, time-out

    static constexpr int64_t kIdleTimeoutMillis = 15000;
    static constexpr uint32_t kDefaultResponseDeadlineMillis = 20000;
    // The status line and the header lines together.
    static constexpr int32_t kMaxHeaderBytes = 64 * 1024;

    // IllegalArgumentException for a URL not starting with "http://", a host part that
    // starts with ":", a port outside 1..65535, or a URL holding CR or LF.
    static DHttpConnectionPtr open(kvt::lang::DStringPtr url, int32_t mode, bool timeouts);
    // "POST".
    static kvt::lang::DStringPtr postMethod();
    ~DHttpConnection() override;

    // IOException once sent; IllegalArgumentException for a text holding CR or LF.
    void setRequestMethod(kvt::lang::DStringPtr method);
    // A name set again keeps its place and takes the new value. As setRequestMethod.
    void setRequestProperty(kvt::lang::DStringPtr name, kvt::lang::DStringPtr value);
    // The body delivers at most this many bytes (negative: no cap); a longer one fails
    // the exchange when the extra bytes arrive.
    void setMaxBodyLength(int64_t bytes) { maxBodyLength_ = bytes; }
    // How long ensureResponse and openInputStream wait for the header block.
    void setResponseDeadline(uint32_t millis) { responseDeadlineMillis_ = millis; }

    // Queues the request line, the properties in the order first set, the empty line and
    // the body. IOException without a connected socket (the request can be sent later).
    void sendRequest();
    // One step of the response parser, never waiting: true once the header block is
    // complete, the exchange has failed, or the connection ended before a status line
    // (state STATE_STATUS, response code -1). IOException for a status line without a blank.
    bool readResponseStep();
    // True when the exchange has ended: the socket is no longer connected, the exchange
    // failed, or no byte came for kIdleTimeoutMillis after the first (then STATE_FAILED).
    bool checkTimeout();
    // Sends when not yet sent and waits for the header block; IOException when the
    // exchange fails or the deadline passes (STATE_FAILED).
    void ensureResponse();

    int32_t getResponseCode();
    kvt::lang::DStringPtr getResponseMessage() const;
    // An exact match first, then the first name equal ignoring case; null when none.
    // Does not wait for the response.
    kvt::lang::DStringPtr getHeaderField(kvt::lang::DStringPtr name);
    kvt::lang::DStringPtr getType() override;
    kvt::lang::DStringPtr getEncoding() override;
    // "Content-Length", -1 when absent.
    int64_t getLength() override;
    // The socket's state (DSocketConnection::CLOSED .. CONNECTED); 0 without a socket.
    int32_t getState() override;
    // Closes the socket connection; a body stream then reads only what has arrived.
    void close() override;
    kvt::io::DDataInputStreamPtr openDataInputStream() override;
    // Sends and waits for the header block as needed, then the body, also when the
    // exchange failed (it then ends at once).
    kvt::io::DInputStreamPtr openInputStream() override;
    kvt::io::DDataOutputStreamPtr openDataOutputStream() override;
    // The request body; null once sent.
    kvt::io::DOutputStreamPtr openOutputStream() override;

    int32_t requestState() const { return requestState_; }
    // The game clock's time of the last read that brought bytes; -1 before the first.
    int64_t lastDataTime() const { return lastDataTime_; }
    kvt::lang::DStringPtr getURL() const;
    kvt::lang::DStringPtr getHost() const;
    int32_t getPort() const { return port_; }
    kvt::lang::DStringPtr getPath() const;
    kvt::lang::DStringPtr getRequestMethod() const;
    DSocketConnectionPtr socket() const;

private:
    friend class DHttpInputStream;

    DHttpConnection();
    void connect(kvt::lang::DStringPtr url, int32_t mode, bool timeouts);
    // readResponseStep until it is done or the deadline passes.
    void awaitHeaders();
    // Reads what the socket holds into the free region (enlarged first when allowed);
    // false after a read error. *ended is set when the socket has no more to give.
    bool readIntoBuffer(bool mayGrow, bool* ended);
    bool parseStatusLine();
    bool parseHeaderLines(bool ended);
    // Takes one line out of the buffer (up to its newline, which is dropped), each byte one
    // character; false when no newline is buffered.
    bool takeLine(kvt::lang::DStringPtr* line);
    bool fail();
    // Body stream bookkeeping.
    void noteBodyBytes(int32_t count);

    kvt::util::DHashtablePtr responseHeaders_;
    int32_t responseCode_ = -1;
    kvt::lang::DStringPtr responseMessage_;
    kvt::lang::DStringPtr method_;
    int32_t majorVersion_ = 1;
    int32_t minorVersion_ = 1;
    kvt::lang::DStringPtr url_;
    kvt::lang::DStringPtr host_;
    int32_t port_ = 80;
    kvt::lang::DStringPtr path_;
    kvt::util::DHashtablePtr requestProperties_;
    int32_t mode_ = 0;
    bool timeouts_ = false;
    kvt::io::DByteArrayOutputStreamPtr requestBody_;
    DSocketConnectionPtr socket_;
    kvt::io::DInputStreamPtr socketInput_;
    kvt::util::DCyclicBufPtr receiveBuffer_;
    int32_t requestState_ = STATE_SETUP;
    int64_t lastDataTime_ = -1;
    int64_t idleTimeout_ = kIdleTimeoutMillis;
    uint32_t responseDeadlineMillis_ = kDefaultResponseDeadlineMillis;
    int64_t maxBodyLength_ = -1;
    int32_t headerBytes_ = 0;
    bool chunked_ = false;
};

}  // namespace kvt::microedition::io
