/*
 * Supplies the bulk reads that a stream gets without writing its own: readBuffer is built on read,
 * and readAll on readArray.
 */
#include "kvt/io/DInputStream.h"

#include <utility>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DbyteArray.h"

namespace kvt::io {

using kvt::lang::DbyteArrayPtr;
using kvt::lang::ExceptionCode::IndexOutOfBoundsException;
using kvt::lang::ExceptionCode::NullPointerException;

int32_t DInputStream::readBuffer(int8_t* buffer, int32_t length) {
    if (buffer == nullptr) kvt::lang::throwException(NullPointerException);
    if (length < 0) kvt::lang::throwException(IndexOutOfBoundsException);
    int32_t stored = 0;
    while (stored < length) {
        int32_t value = read();
        // The end after some bytes gives their count, and the next call then reports -1. With two
        // bytes left and a length of 4, the results are 2 and then -1.
        if (value < 0) return stored == 0 ? -1 : stored;
        buffer[stored++] = static_cast<int8_t>(value);
    }
    return stored;
}

int32_t DInputStream::readAll(DbyteArrayPtr array) {
    // Taken before the call, because the order in which arguments are evaluated is not fixed and
    // the move could come first.
    const int32_t length = array->length();
    return readArray(std::move(array), 0, length);
}

}  // namespace kvt::io
