/*
 * Serves the bytes of an array through a moving position. Reads, skips and available all work on
 * the gap between position_ and count_, and 0 <= position_ <= count_ holds throughout. Closing
 * sets both to 0, so a later read stops at its end test before it reaches the null buffer.
 */
#include "kvt/io/DByteArrayInputStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "kvt/io/ArrayRange.h"
#include "kvt/lang/DbyteArray.h"

namespace kvt::io {

using kvt::lang::DbyteArrayPtr;

// An array made with a negative length holds nothing.
DByteArrayInputStream::DByteArrayInputStream(DbyteArrayPtr array)
    : buffer_(std::move(array)), count_(std::max(buffer_->length(), 0)) {}

DByteArrayInputStream::~DByteArrayInputStream() = default;

int32_t DByteArrayInputStream::available() { return count_ - position_; }

int32_t DByteArrayInputStream::readArray(DbyteArrayPtr array, int32_t offset, int32_t length) {
    checkArrayRange(*array, offset, length);
    // With 10 bytes, position 8 and a length of 5, n is 2.
    const int32_t n = std::min(length, count_ - position_);
    if (n <= 0) return 0;
    std::memcpy(array->data() + offset, buffer_->data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int32_t DByteArrayInputStream::read() {
    if (position_ >= count_) return -1;
    // Goes through uint8_t so that a stored 0xFF gives 255 and cannot pass for the end mark -1.
    return static_cast<uint8_t>(buffer_->data()[position_++]);
}

void DByteArrayInputStream::close() {
    buffer_ = nullptr;
    count_ = 0;
    position_ = 0;
}

void DByteArrayInputStream::reset() { position_ = 0; }

int64_t DByteArrayInputStream::skip(int64_t count) {
    if (count <= 0) return 0;
    // The minimum is taken in 64 bits and never exceeds the bytes left, so the narrowing below
    // loses nothing.
    const int64_t skipped = std::min<int64_t>(count, count_ - position_);
    position_ += static_cast<int32_t>(skipped);
    return skipped;
}

}  // namespace kvt::io
