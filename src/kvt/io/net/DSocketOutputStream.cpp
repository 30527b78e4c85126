/*
 * Funnels each form of write into writeBytes, which checks the connection and hands the bytes to
 * its send queue. Success means queued, not sent; a later send failure shows only in the
 * connection's write status.
 */
#include "kvt/io/net/DSocketOutputStream.h"

#include <utility>

#include "kvt/io/net/ByteRange.h"
#include "kvt/io/net/DSocketConnection.h"

namespace kvt::microedition::io {

using kvt::lang::DbyteArrayPtr;
using kvt::lang::throwException;
using kvt::lang::ExceptionCode::IOException;

DSocketOutputStream::DSocketOutputStream(DSocketConnectionPtr connection)
    : connection_(std::move(connection)) {}

DSocketOutputStream::~DSocketOutputStream() = default;

void DSocketOutputStream::writeArray(DbyteArrayPtr array, int32_t offset, int32_t length) {
    const int8_t* at = cutArrayRange(*array, offset, &length);
    writeBytes(at, length);
}

void DSocketOutputStream::writeAll(DbyteArrayPtr array) {
    writeBytes(array->data(), array->length());
}

void DSocketOutputStream::write(int32_t value) {
    // Only the low eight bits are sent: 0x141 goes out as 0x41.
    const auto byte = static_cast<int8_t>(value);
    writeBytes(&byte, 1);
}

void DSocketOutputStream::writeBytes(const int8_t* bytes, int32_t count) {
    // queueSend does not look at the state, so without this test it would accept bytes after the
    // worker has gone. An empty write is checked too.
    if (connection_.isNull() || connection_->getState() != DSocketConnection::CONNECTED)
        throwException(IOException);
    if (count > 0 && connection_->queueSend(bytes, count) < 1) throwException(IOException);
}

}  // namespace kvt::microedition::io
