#pragma once
// One exchange with the score server: a POST carrying a local high-score table in its
// query, and the world table that comes back as the reply body, appended as text to the
// table's reply buffer. The controller starts it, polls it once per update step and
// learns from the step's result when it has ended, well or badly.
//
// Every exchange ends: a refused or dropped connection, a failed or malformed reply, a
// status other than 200, a body over kMaxReplyBytes and kDeadlineMillis without progress
// (counted from the start, and again from each piece of the body) are failures. The body
// is UTF-8 (an invalid sequence becomes U+FFFD).
//
// Threads: user-interface thread only; the socket's worker is the connection's own. No
// step waits on the network. Times are readings of currentTimeMillis.
//
// Ownership: the exchange owns its connection and the body stream. cancel, a new start
// and the destructor close the connection, which joins its worker and closes its socket.

#include <cstdint>

#include "kvt/io/DDataInputStream.ptr.h"
#include "kvt/io/net/DHttpConnection.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DStringBuffer.ptr.h"
#include "kvt/lang/DbyteArray.ptr.h"
#include "voyalis/HiscoreExchange.ptr.h"
#include "voyalis/HiscoreTable.ptr.h"
#include "voyalis/ReplyDecoder.h"

namespace voyalis {

class HiscoreExchange : public kvt::lang::DObject {
public:
    static constexpr int64_t kDeadlineMillis = 20000;
    static constexpr int32_t kMaxReplyBytes = 64 * 1024;

    enum class Step {
        idle,         // nothing runs
        running,      // poll again in the next step
        done,         // the whole body is in the reply buffer
        failed,       // the exchange ended without a world table
        unavailable,  // no score server is set (start only)
    };

    HiscoreExchange();
    ~HiscoreExchange() override;

    // Ends a running exchange, empties the table's reply buffer and opens the request of
    // HiscoreTable::buildSubmitUrl: "POST", the six headers, no body. running when the
    // request is under way, unavailable without a valid server setting, failed when the
    // connection cannot be opened. A null table: failed.
    Step start(HiscoreTablePtr table);
    // One step of the running exchange: connect and send, the status and headers, then
    // whatever body has arrived. Idle when nothing runs; done and failed end it (its
    // connection closed).
    Step poll();
    // Ends the exchange at once: the connection closed (its worker joined), the stream
    // and the reply buffer let go. Nothing when idle.
    void cancel();

    bool running() const { return running_; }
    // The socket has connected and the request was sent.
    bool connected() const { return connected_; }
    kvt::microedition::io::DHttpConnectionPtr connection() const;
    kvt::io::DDataInputStreamPtr responseStream() const;

private:
    Step fail();
    Step finish();
    // Moves every waiting body byte into the reply buffer; true when any came.
    bool readBody();

    kvt::microedition::io::DHttpConnectionPtr connection_;
    kvt::io::DDataInputStreamPtr stream_;
    kvt::lang::DStringBufferPtr reply_;
    kvt::lang::DbyteArrayPtr chunk_;
    ReplyDecoder decoder_;
    // The start, then the last piece of the body: the deadline counts from here.
    int64_t progressStamp_ = 0;
    bool connected_ = false;
    bool running_ = false;
};

}  // namespace voyalis
