/*
 * Runs an HTTP POST as a small state machine that never blocks its caller. start takes the address
 * and the reply buffer from the table and opens the connection; poll goes on from the phase
 * reached, which connected_ and stream_ record, and may pass several phases in one call. readBody
 * moves the bytes through decoder_ into the reply buffer. Failure and success both end in cancel,
 * which puts all the state back so that start can be called again.
 */
#include "voyalis/HiscoreExchange.h"

#include <algorithm>
#include <string>
#include <utility>

#include "kvt/io/DDataInputStream.h"
#include "kvt/io/net/DConnection.h"
#include "kvt/io/net/DConnector.h"
#include "kvt/io/net/DHttpConnection.h"
#include "kvt/io/net/DSocketConnection.h"
#include "kvt/lang/CurrentTime.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringBuffer.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lang/SystemLog.h"
#include "voyalis/HiscoreTable.h"

namespace voyalis {

using kvt::lang::DExceptionBase;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using kvt::microedition::io::DHttpConnection;
using kvt::microedition::io::DHttpConnectionPtr;
using kvt::microedition::io::DSocketConnection;

namespace {

constexpr int32_t kChunkBytes = 4096;
// Every body byte goes through one chunk, so a step reads at most this many: the cap and
// one more chunk that finds the stream failed.
constexpr int32_t kMaxChunksPerStep = HiscoreExchange::kMaxReplyBytes / kChunkBytes + 2;

int64_t now() { return static_cast<int64_t>(kvt::lang::currentTimeMillis()); }

// The request headers, in the order they are sent.
constexpr const char16_t* kHeaders[][2] = {
    {u"Content-Type", u"text/xml"},
    {u"User-Agent", u"Mozilla/5.0"},
    {u"Accept-Language", u"en"},
    {u"Accept-Charset", u"utf-8; q=0.8"},
    {u"Accept", u"*/*"},
    {u"Connection", u"close"},
};

}  // namespace

HiscoreExchange::HiscoreExchange() : chunk_(dnew<kvt::lang::DbyteArray>(kChunkBytes)) {}

HiscoreExchange::~HiscoreExchange() { cancel(); }

DHttpConnectionPtr HiscoreExchange::connection() const { return connection_; }

kvt::io::DDataInputStreamPtr HiscoreExchange::responseStream() const { return stream_; }

HiscoreExchange::Step HiscoreExchange::start(HiscoreTablePtr table) {
    cancel();
    if (table.isNull()) return Step::failed;
    reply_ = table->replyBuffer();
    // Emptied before the address is known, so a start that ends as unavailable leaves no earlier
    // reply behind either.
    reply_->setLength(0);
    DStringPtr url = table->buildSubmitUrl();
    if (url.isNull()) {
        reply_ = nullptr;
        return Step::unavailable;
    }
    try {
        kvt::microedition::io::DConnectionPtr opened =
            kvt::microedition::io::DConnector::openConnection(url, 3, true);
        // The connector returns a general connection; one that is not HTTP becomes null here and
        // fails the start.
        connection_ = DHttpConnectionPtr(dynamic_cast<DHttpConnection*>(opened.ptr()));
        if (connection_.isNull()) return fail();
        connection_->setRequestMethod(DHttpConnection::postMethod());
        for (const auto& header : kHeaders)
            connection_->setRequestProperty(DStringPtr(header[0]), DStringPtr(header[1]));
        connection_->setMaxBodyLength(kMaxReplyBytes);
    } catch (DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, kvt::lang::ExceptionCode::Exception);
        return fail();
    }
    // The deadline begins here and is not renewed by connecting or by the headers: a connection
    // made after 15 seconds leaves 5 for the headers and the first piece of the body.
    progressStamp_ = now();
    running_ = true;
    return Step::running;
}

HiscoreExchange::Step HiscoreExchange::poll() {
    if (!running_) return Step::idle;
    try {
        if (!connected_) {
            const int32_t state = connection_->getState();
            if (state == DSocketConnection::CLOSED) return fail();  // refused or unreachable
            if (state != DSocketConnection::CONNECTED) {
                return now() - progressStamp_ >= kDeadlineMillis ? fail() : Step::running;
            }
            connected_ = true;
            // Sent once, guarded by connected_. The same call then goes on to look for the
            // response.
            connection_->sendRequest();
        }
        if (stream_.isNull()) {
            if (!connection_->readResponseStep()) {
                return now() - progressStamp_ >= kDeadlineMillis ? fail() : Step::running;
            }
            // A failed header block, or the connection ended before a status line.
            if (connection_->requestState() != DHttpConnection::STATE_BODY) return fail();
            if (connection_->getResponseCode() != 200) return fail();
            stream_ = connection_->openDataInputStream();
            if (stream_.isNull()) return fail();
        }
        // A step that brought bytes does not look for the end. The end is judged only once nothing
        // more is waiting, so data that arrived just before the close is not lost.
        if (readBody()) {
            progressStamp_ = now();
            return Step::running;
        }
        // The stream reports a failed body merely as no more bytes, so the connection is asked
        // before the close is taken for a proper end.
        if (connection_->requestState() == DHttpConnection::STATE_FAILED) return fail();
        if (connection_->checkTimeout()) {
            // The server's close ends the body; the idle time-out after data or a broken
            // connection (a reset) fails the exchange.
            const bool broken =
                connection_->requestState() == DHttpConnection::STATE_FAILED ||
                connection_->socket()->getSocketOption(DSocketConnection::OPTION_READ_STATUS) == -2;
            return broken ? fail() : finish();
        }
        return now() - progressStamp_ >= kDeadlineMillis ? fail() : Step::running;
    } catch (DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, kvt::lang::ExceptionCode::Exception);
        return fail();
    }
}

bool HiscoreExchange::readBody() {
    bool any = false;
    // At most 65536 / 4096 + 2 = 18 rounds, so a fast sender cannot hold up the update step.
    for (int32_t i = 0; i < kMaxChunksPerStep; ++i) {
        const int32_t waiting = stream_->available();
        if (waiting <= 0) break;
        // Asks for no more than is already waiting, so the read has nothing to wait for.
        const int32_t count = stream_->readArray(chunk_, 0, std::min(waiting, kChunkBytes));
        if (count <= 0) break;
        // One decoder takes the chunks in order, and finish asks it for what is left over at the
        // end of the body.
        reply_->appendUnits(decoder_.feed(chunk_->data(), count));
        any = true;
    }
    return any;
}

void HiscoreExchange::cancel() {
    // Taken out of the member first, so connection_ is already null while the connection closes.
    // Calling this again, or with nothing running, does no harm.
    DHttpConnectionPtr connection = std::move(connection_);
    stream_ = nullptr;
    if (!connection.isNull()) connection->close();
    decoder_.clear();
    reply_ = nullptr;
    connected_ = false;
    running_ = false;
}

// Text received so far stays in the table's buffer, so the buffer is a world table only after
// done.
HiscoreExchange::Step HiscoreExchange::fail() {
    kvt::lang::logLine("SCORES", "the score server exchange failed");
    cancel();
    return Step::failed;
}

HiscoreExchange::Step HiscoreExchange::finish() {
    // Has to precede cancel, which clears the decoder and lets go of the buffer.
    reply_->appendUnits(decoder_.finish());
    cancel();
    return Step::done;
}

}  // namespace voyalis
