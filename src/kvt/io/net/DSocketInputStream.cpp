/*
 * Gives a DSocketConnection the input stream interface by passing calls to pullReceived and
 * readReceived. The stream keeps no bytes of its own, so whatever is unread stays in the
 * connection's buffer when the stream is closed. After close the null pointer makes available give
 * 0 and the reads -1.
 */
#include "kvt/io/net/DSocketInputStream.h"

#include <utility>

#include "kvt/io/net/ByteRange.h"
#include "kvt/io/net/DSocketConnection.h"

namespace kvt::microedition::io {

using kvt::lang::DbyteArrayPtr;
using kvt::lang::throwException;
using kvt::lang::ExceptionCode::IllegalArgumentException;

DSocketInputStream::DSocketInputStream(DSocketConnectionPtr connection)
    : connection_(std::move(connection)) {}

DSocketInputStream::~DSocketInputStream() = default;

// More than a query: the pull may find the peer's end and close the connection.
int32_t DSocketInputStream::available() {
    return connection_.isNull() ? 0 : connection_->pullReceived();
}

int32_t DSocketInputStream::readBuffer(int8_t* buffer, int32_t length) {
    if (buffer == nullptr || length < 0) throwException(IllegalArgumentException);
    if (connection_.isNull()) return -1;
    return connection_->readReceived(buffer, length);
}

int32_t DSocketInputStream::readArray(DbyteArrayPtr array, int32_t offset, int32_t length) {
    int8_t* at = cutArrayRange(*array, offset, &length);
    // readBuffer would throw for the null pointer, so an empty range ends here.
    if (at == nullptr && length == 0) return 0;
    return readBuffer(at, length);
}

int32_t DSocketInputStream::read() {
    if (available() < 1) return -1;
    int8_t byte = 0;
    return readBuffer(&byte, 1) == 1 ? static_cast<uint8_t>(byte) : -1;
}

void DSocketInputStream::close() { connection_ = nullptr; }

}  // namespace kvt::microedition::io
