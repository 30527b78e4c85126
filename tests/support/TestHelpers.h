/*
 * Carries bytes between plain C++ buffers and the runtime's byte arrays, and turns a thrown
 * runtime exception into its numeric code for a test to compare.
 */
#pragma once
// Small helpers shared by the tests.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DbyteArray.h"

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// The code of the runtime exception that body throws, or 0 when it throws none.
template <class Body>
uint32_t thrownCode(Body&& body) {
    // Exceptions of other types are not caught and reach the caller.
    try {
        body();
    } catch (kvt::lang::DExceptionBase& e) {
        return e.code();
    }
    return 0;
}

inline kvt::lang::DbyteArrayPtr arrayOf(const void* data, size_t size) {
    auto array = kvt::lang::dnew<kvt::lang::DbyteArray>(static_cast<int32_t>(size));
    // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
    if (size != 0) std::memcpy(array->data(), data, size);
    return array;
}

inline kvt::lang::DbyteArrayPtr arrayOf(const Bytes& bytes) {
    return arrayOf(bytes.data(), bytes.size());
}

inline kvt::lang::DbyteArrayPtr arrayOf(std::string_view bytes) {
    return arrayOf(bytes.data(), bytes.size());
}

inline Bytes bytesOf(const kvt::lang::DbyteArray& array) {
    // A negative length counts as empty; cast to size_t it would be huge.
    Bytes bytes(static_cast<size_t>(array.length() > 0 ? array.length() : 0));
    if (!bytes.empty()) std::memcpy(bytes.data(), array.data(), bytes.size());
    return bytes;
}

}  // namespace testsupport
