/*
 * Gathers written bytes in a buffer that is replaced by a longer one when it runs out of room.
 * count_ is both the number of bytes written and the index of the next one, and it never exceeds
 * the buffer's length. Both write methods make room through growFor before they store, and
 * toByteArray copies out just the counted part.
 */
#include "kvt/io/DByteArrayOutputStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "kvt/io/ArrayRange.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"

namespace kvt::io {

using kvt::lang::DbyteArray;
using kvt::lang::DbyteArrayPtr;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;

namespace {

// Serves as the first buffer's length and as the spare room added at each growth.
constexpr int32_t kGrowthStep = 64;

}  // namespace

DByteArrayOutputStream::DByteArrayOutputStream() : buffer_(dnew<DbyteArray>(kGrowthStep)) {}

DByteArrayOutputStream::~DByteArrayOutputStream() = default;

// The first two bytes are taken as the record's byte count, so whatever follows the record in the
// buffer does not show in the text.
DStringPtr DByteArrayOutputStream::toString() {
    return dnew<DDataInputStream>(dnew<DByteArrayInputStream>(buffer_))->readUTF();
}

void DByteArrayOutputStream::growFor(int64_t need, int64_t newLength) {
    // Array lengths are 32-bit: past that the bytes have nowhere to go.
    if (need > INT32_MAX) {
        kvt::lang::throwException(kvt::lang::ExceptionCode::IndexOutOfBoundsException);
    }
    // need fits here, but need plus the spare room may not, so only the spare room is cut.
    const auto length = static_cast<int32_t>(std::min<int64_t>(newLength, INT32_MAX));
    DbyteArrayPtr grown = dnew<DbyteArray>(length);
    if (count_ > 0) std::memcpy(grown->data(), buffer_->data(), static_cast<size_t>(count_));
    buffer_ = std::move(grown);
}

void DByteArrayOutputStream::write(int32_t value) {
    const int32_t length = buffer_->length();
    if (count_ >= length) {
        // A full buffer of 64 asks for 65 bytes and gets 128.
        growFor(static_cast<int64_t>(count_) + 1, static_cast<int64_t>(length) + kGrowthStep);
    }
    buffer_->data()[count_] = static_cast<int8_t>(static_cast<uint8_t>(value));
    ++count_;
}

void DByteArrayOutputStream::writeArray(DbyteArrayPtr array, int32_t offset, int32_t length) {
    checkArrayRange(*array, offset, length);
    // Subtracting cannot overflow, whereas count_ + length could in 32 bits. With 60 of 64 bytes
    // used, a length of 10 exceeds the 4 left, and the new buffer has 60 + 10 + 64 = 134 bytes.
    if (buffer_->length() - count_ < length) {
        const int64_t need = static_cast<int64_t>(count_) + length;
        growFor(need, need + kGrowthStep);
    }
    if (length > 0) {
        std::memcpy(buffer_->data() + count_, array->data() + offset, static_cast<size_t>(length));
    }
    count_ += length;
}

void DByteArrayOutputStream::close() {
    buffer_ = nullptr;
    // With the count at 0, toByteArray gives an empty array without touching the null buffer.
    count_ = 0;
}

// Later writes start again at index 0 and need no new buffer until they outgrow this one.
void DByteArrayOutputStream::reset() { count_ = 0; }

DbyteArrayPtr DByteArrayOutputStream::toByteArray() const {
    DbyteArrayPtr bytes = dnew<DbyteArray>(count_);
    if (count_ > 0) std::memcpy(bytes->data(), buffer_->data(), static_cast<size_t>(count_));
    return bytes;
}

int32_t DByteArrayOutputStream::capacity() const {
    return buffer_.isNull() ? 0 : buffer_->length();
}

}  // namespace kvt::io
