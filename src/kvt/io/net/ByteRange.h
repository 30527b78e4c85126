#pragma once
// The array forms of the network streams: the length cut to what the array holds after
// offset, then the pointer form at the array's data + offset.

#include <algorithm>
#include <cstdint>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DbyteArray.h"

namespace kvt::microedition::io {

// The bytes of array from offset, at most length of them (negative lengths stay, for the
// pointer form to refuse). IndexOutOfBoundsException for an offset outside 0..length.
inline int8_t* cutArrayRange(kvt::lang::DbyteArray& array, int32_t offset, int32_t* length) {
    if (offset < 0 || offset > array.length())
        kvt::lang::throwException(kvt::lang::ExceptionCode::IndexOutOfBoundsException);
    *length = std::min(*length, array.length() - offset);
    return array.data() == nullptr ? nullptr : array.data() + offset;
}

}  // namespace kvt::microedition::io
