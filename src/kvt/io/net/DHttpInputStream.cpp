/*
 * Turns the raw bytes of an exchange into body bytes in two stages. pump takes one block from
 * readRaw, decodes or copies it onto the end of staged_ and checks the size cap; available and
 * readBuffer call pump as needed and work from staged_, where stagedAt_ marks how far it has been
 * read. A fault found in pump goes through failBody, which records it here and in the connection
 * before throwing. close drops the connection pointer, which later reads take as the end unless
 * the body had already failed.
 */
#include "kvt/io/net/DHttpInputStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "kvt/io/net/ByteRange.h"
#include "kvt/io/net/DHttpConnection.h"
#include "kvt/lang/CurrentTime.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/util/DCyclicBuf.h"

namespace kvt::microedition::io {

using kvt::lang::DbyteArrayPtr;
using kvt::lang::throwException;
using kvt::lang::ExceptionCode::IllegalArgumentException;
using kvt::lang::ExceptionCode::IOException;

namespace {
// The most one pump moves; the staged bytes stay small however much waits.
constexpr int32_t kPumpBytes = 4096;
}  // namespace

// The connection must not be null, and its framing and size cap must be settled by now: they are
// copied once, so later changes to them are not seen here.
DHttpInputStream::DHttpInputStream(DHttpConnectionPtr connection)
    : connection_(std::move(connection)) {
    socketInput_ = connection_->socketInput_;
    buffered_ = connection_->receiveBuffer_;
    chunked_ = connection_->chunked_;
    maxBodyLength_ = connection_->maxBodyLength_;
    // A failed exchange has no body to give.
    if (connection_->requestState_ != DHttpConnection::STATE_BODY) rawEnded_ = true;
}

DHttpInputStream::~DHttpInputStream() = default;

void DHttpInputStream::failBody() {
    failed_ = true;
    if (connection_) connection_->requestState_ = DHttpConnection::STATE_FAILED;
    throwException(IOException);
}

// With 100 bytes buffered and 4096 asked for, this takes the 100 and asks the socket for 3996. If
// the socket has ended, the 100 are returned now and the next call gives -1.
int32_t DHttpInputStream::readRaw(int8_t* buffer, int32_t length) {
    int32_t taken = 0;
    if (buffered_) {
        taken = buffered_->read(buffer, length);
        if (buffered_->count() < 1) buffered_ = nullptr;
        if (taken == length) return taken;
    }
    if (socketInput_.isNull()) return taken > 0 ? taken : -1;
    const int32_t more = socketInput_->readBuffer(buffer + taken, length - taken);
    if (more < 0) return taken > 0 ? taken : -1;
    return taken + more;
}

bool DHttpInputStream::pump() {
    if (rawEnded_ || (chunked_ && decoder_.done())) return false;
    // Cleared only when all of it has been read, so stagedAt_ never points past the end.
    if (stagedAt_ == staged_.size()) {
        staged_.clear();
        stagedAt_ = 0;
    }
    int8_t raw[kPumpBytes];
    const int32_t count = readRaw(raw, kPumpBytes);
    if (count < 0) {
        rawEnded_ = true;
        if (chunked_ && !decoder_.done()) failBody();
        return false;
    }
    if (count == 0) return false;
    connection_->lastDataTime_ = static_cast<int64_t>(kvt::lang::currentTimeMillis());
    const size_t before = staged_.size();
    if (chunked_) {
        decoder_.decode(reinterpret_cast<const uint8_t*>(raw), static_cast<size_t>(count),
                        &staged_);
        if (decoder_.malformed()) failBody();
    } else {
        staged_.insert(staged_.end(), raw, raw + count);
    }
    // Decoded bytes are counted, so chunk framing does not use up the cap. Exactly maxBodyLength_
    // bytes still pass; a negative cap sets no limit.
    bodyBytes_ += static_cast<int64_t>(staged_.size() - before);
    if (maxBodyLength_ >= 0 && bodyBytes_ > maxBodyLength_) failBody();
    return true;
}

bool DHttpInputStream::atEnd() const { return rawEnded_ || (chunked_ && decoder_.done()); }

int32_t DHttpInputStream::available() {
    if (failed_) throwException(IOException);
    if (connection_.isNull()) return 0;
    // Pulls until the socket has nothing more now, keeping the staged bytes small.
    while (staged_.size() - stagedAt_ < static_cast<size_t>(kPumpBytes) && pump()) {
    }
    return static_cast<int32_t>(staged_.size() - stagedAt_);
}

int32_t DHttpInputStream::readBuffer(int8_t* buffer, int32_t length) {
    if (buffer == nullptr || length < 0) throwException(IllegalArgumentException);
    if (failed_) throwException(IOException);
    if (connection_.isNull()) return -1;
    int32_t taken = 0;
    for (;;) {
        // pump may succeed without staging a byte, for instance on a block holding only part of a
        // chunk size line, so a run of 0 just goes round again.
        const auto run = static_cast<int32_t>(
            std::min<size_t>(staged_.size() - stagedAt_, static_cast<size_t>(length - taken)));
        if (run > 0)
            std::memcpy(buffer + taken, staged_.data() + stagedAt_, static_cast<size_t>(run));
        taken += run;
        stagedAt_ += static_cast<size_t>(run);
        if (taken == length || !pump()) break;
    }
    // Nothing taken for a positive length means staged_ is empty, which matters because atEnd does
    // not look at staged bytes.
    if (taken == 0 && length > 0 && atEnd()) return -1;
    return taken;
}

int32_t DHttpInputStream::readArray(DbyteArrayPtr array, int32_t offset, int32_t length) {
    int8_t* at = cutArrayRange(*array, offset, &length);
    // An empty range must return here, since readBuffer rejects a null buffer even for length 0.
    if (at == nullptr && length == 0) return 0;
    return readBuffer(at, length);
}

int32_t DHttpInputStream::read() {
    int8_t byte = 0;
    // The unsigned cast gives byte 0xFF as 255, distinct from -1.
    return readBuffer(&byte, 1) == 1 ? static_cast<uint8_t>(byte) : -1;
}

void DHttpInputStream::close() {
    connection_ = nullptr;
    socketInput_ = nullptr;
    buffered_ = nullptr;
}

}  // namespace kvt::microedition::io
