// The response side of DHttpConnection: the status line and header parser, the idle
// time-out and the bounded wait for the header block.

#include <algorithm>
#include <string>
#include <vector>

#include "kvt/io/DInputStream.h"
#include "kvt/io/net/DHttpConnection.h"
#include "kvt/io/net/DSocketConnection.h"
#include "kvt/io/net/HttpText.h"
#include "kvt/lang/CurrentTime.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"
#include "kvt/util/DCyclicBuf.h"
#include "kvt/util/DHashtable.h"
#include "platform/Clock.h"

namespace kvt::microedition::io {

using kvt::lang::DExceptionBase;
using kvt::lang::DInteger;
using kvt::lang::dnew;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::lang::rethrowUnlessClass;
using kvt::lang::throwException;
using kvt::lang::ExceptionCode::Exception;
using kvt::lang::ExceptionCode::IllegalArgumentException;
using kvt::lang::ExceptionCode::IOException;

namespace {

constexpr int32_t kGrowStep = 1024;
// The longest the wait for the header block sleeps between two looks.
constexpr uint32_t kWaitSliceMillis = 50;

enum class Fill { bytes, nothing, ended, full, error };

// Removes the CR of a CR LF line end, since takeLine drops just the LF; a line that ended in a
// bare LF comes back unchanged.
DStringPtr withoutFinalReturn(DStringPtr line) {
    if (line->length() > 0 && line->charAt(line->length() - 1) == u'\r')
        return line->substring(0, line->length() - 1);
    return line;
}

}  // namespace

// Returns true, the "done" answer of readResponseStep and checkTimeout, so that callers can end
// with "return fail()".
bool DHttpConnection::fail() {
    requestState_ = STATE_FAILED;
    return true;
}

bool DHttpConnection::takeLine(DStringPtr* line) {
    // 10 is LF. For "A: b\r\n" it is found at 5, so 6 bytes leave the buffer and count towards the
    // header limit, while the line handed out still ends in "\r".
    const int32_t newline = receiveBuffer_->indexOf(10);
    if (newline < 0) return false;
    std::vector<int8_t> bytes(static_cast<size_t>(newline) + 1);
    receiveBuffer_->read(bytes.data(), newline + 1);
    headerBytes_ += newline + 1;
    std::u16string text;
    text.reserve(static_cast<size_t>(newline));
    // The step through uint8_t stops sign extension: byte 0xE9 is -23 as int8_t and would become
    // 0xFFE9 instead of 0x00E9.
    for (int32_t i = 0; i < newline; ++i)
        text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]));
    *line = dnew<DString>(text);
    return true;
}

bool DHttpConnection::readResponseStep() {
    if (socketInput_.isNull()) throwException(IOException);
    if (requestState_ == STATE_BODY || requestState_ == STATE_FAILED) return true;
    if (requestState_ != STATE_STATUS && requestState_ != STATE_HEADERS) return false;
    const int32_t waiting = socketInput_->available();
    if (waiting < 1 && receiveBuffer_->count() == 0) {
        if (getState() == DSocketConnection::CONNECTED) return false;
        // The connection ended before a byte more came: before the status line the
        // request ends with code -1; within the header block it fails.
        return requestState_ == STATE_STATUS ? true : fail();
    }
    if (requestState_ == STATE_STATUS) {
        // What is buffered was searched after the last read and holds no whole line, so without
        // new bytes just a lost connection or the idle time-out can end the wait.
        if (waiting < 1) return checkTimeout();
        bool ended = false;
        // The buffer may not grow here, so a status line has to fit its first size: 1024 bytes
        // without a newline fail the exchange.
        const bool readOk = readIntoBuffer(false, &ended);
        if (!readOk || (receiveBuffer_->freeSpace() == 0 && receiveBuffer_->indexOf(10) < 0))
            return fail();
        return parseStatusLine();
    }
    bool ended = false;
    const bool readOk = readIntoBuffer(true, &ended);
    // After a read error the buffered bytes are still parsed, so a header block that has arrived
    // whole is kept. The error is passed on as the end, which fails an incomplete block.
    if (!readOk && receiveBuffer_->count() == 0) return fail();
    return parseHeaderLines(ended || !readOk);
}

bool DHttpConnection::readIntoBuffer(bool mayGrow, bool* ended) {
    int32_t length = 0;
    int8_t* region = receiveBuffer_->lockWriteRegion(&length);
    // Growth happens when no free region is left, one step at a time, and stops once the capacity
    // reaches 65536 + 1024 bytes.
    if (region == nullptr && mayGrow && receiveBuffer_->capacity() < kMaxHeaderBytes + kGrowStep) {
        receiveBuffer_->grow(kGrowStep);
        region = receiveBuffer_->lockWriteRegion(&length);
    }
    // A full buffer is no read error; the caller takes lines out of it or fails the exchange.
    if (region == nullptr) return true;
    int32_t count = 0;
    bool readOk = true;
    try {
        count = socketInput_->readBuffer(region, length);
    } catch (DExceptionBase& e) {
        rethrowUnlessClass(e, Exception);
        readOk = false;
    }
    // Also runs after a caught exception, with count still 0, so that the region locked above is
    // given back.
    receiveBuffer_->commitWrite(count);
    if (count > 0) lastDataTime_ = static_cast<int64_t>(kvt::lang::currentTimeMillis());
    if (count < 0) *ended = true;
    return readOk;
}

bool DHttpConnection::parseStatusLine() {
    DStringPtr line;
    if (!takeLine(&line)) return false;
    if (line->length() < 4 || !equalsIgnoringCase(line->units().substr(0, 4), u"HTTP"))
        return fail();
    const int32_t first = line->indexOf(u' ');
    if (first < 0) {
        // The state is set before throwing, so later calls find the exchange failed.
        fail();
        throwException(IOException);
    }
    // "HTTP/1.1 404 Not Found" has its blanks at 8 and 12: the code is "404", the message "Not
    // Found". A line without the second blank fails.
    const int32_t second = line->indexOfFrom(u' ', first + 1);
    if (second < 0) return fail();
    try {
        responseCode_ = DInteger::parseInt(line->substring(first + 1, second));
    } catch (DExceptionBase& e) {
        // A status that is not a number is a malformed reply like any other.
        rethrowUnlessClass(e, IllegalArgumentException);
        return fail();
    }
    responseMessage_ = withoutFinalReturn(line->substringFrom(second + 1));
    // The result is false although the line was good, because the header lines are still to come;
    // awaitHeaders sees the changed state and steps again at once.
    requestState_ = STATE_HEADERS;
    return false;
}

bool DHttpConnection::parseHeaderLines(bool ended) {
    DStringPtr line;
    while (takeLine(&line)) {
        if (headerBytes_ > kMaxHeaderBytes) return fail();
        line = withoutFinalReturn(line);
        if (line->length() == 0) {
            // Bytes after the empty line stay in receiveBuffer_, where the body begins.
            requestState_ = STATE_BODY;
            DStringPtr coding = getHeaderField(dnew<DString>(u"Transfer-Encoding"));
            chunked_ = coding && containsIgnoringCase(coding->units(), u"chunked");
            return true;
        }
        const int32_t colon = line->indexOf(u':');
        // Refuses a line without a colon (-1) and one with an empty name (0).
        if (colon <= 0) return fail();
        // A name that comes twice keeps the later value.
        responseHeaders_->put(line->substring(0, colon)->trim(), line->substringFrom(colon + 1));
    }
    // A line longer than what is left of the header allowance, or a header block that the
    // connection's end cut short.
    if (headerBytes_ + receiveBuffer_->count() > kMaxHeaderBytes || ended) return fail();
    return false;
}

bool DHttpConnection::checkTimeout() {
    if (requestState_ == STATE_FAILED) return true;
    if (socket_.isNull() || socket_->getSocketOption(DSocketConnection::OPTION_CONNECTED) == 0)
        return true;
    // Before the first byte there is no idle limit; awaitHeaders bounds that wait with its own
    // deadline.
    if (lastDataTime_ >= 0) {
        const auto now = static_cast<int64_t>(kvt::lang::currentTimeMillis());
        if (now - lastDataTime_ > idleTimeout_) return fail();
    }
    return false;
}

void DHttpConnection::awaitHeaders() {
    const uint64_t deadline = platform::monotonicMillis() + responseDeadlineMillis_;
    for (;;) {
        const int32_t stateBefore = requestState_;
        if (readResponseStep()) return;
        // The step from status line to headers may leave whole header lines in the buffer, so they
        // are parsed before any waiting.
        if (requestState_ != stateBefore) continue;
        const uint64_t now = platform::monotonicMillis();
        if (now >= deadline) {
            fail();
            return;
        }
        // With 30 ms left the wait is 30 ms, otherwise at most 50.
        const auto slice =
            static_cast<uint32_t>(std::min<uint64_t>(deadline - now, kWaitSliceMillis));
        // The short sleep keeps the loop from spinning when waitReceivable returns false at once.
        if (socket_.isNull() || !socket_->waitReceivable(slice)) platform::sleepMillis(1);
    }
}

}  // namespace kvt::microedition::io
