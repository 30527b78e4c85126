/*
 * Supplies the default whole-array write, which takes the length before the array pointer is moved
 * into writeArray.
 */
#include "kvt/io/DOutputStream.h"

#include <utility>

#include "kvt/lang/DbyteArray.h"

namespace kvt::io {

void DOutputStream::writeAll(kvt::lang::DbyteArrayPtr array) {
    const int32_t length = array->length();
    writeArray(std::move(array), 0, length);
}

}  // namespace kvt::io
