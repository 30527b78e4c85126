#pragma once
// The bounds test shared by the streams' array reads and writes.

#include <cstdint>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DbyteArray.h"

namespace kvt::io {

// IndexOutOfBoundsException unless 0 <= offset, 0 <= length and
// offset + length <= the array's length (summed in 64 bits, so it cannot wrap).
inline void checkArrayRange(const kvt::lang::DbyteArray& array, int32_t offset, int32_t length) {
    if (offset < 0 || length < 0 ||
        static_cast<int64_t>(offset) + static_cast<int64_t>(length) > array.length()) {
        kvt::lang::throwException(kvt::lang::ExceptionCode::IndexOutOfBoundsException);
    }
}

}  // namespace kvt::io
