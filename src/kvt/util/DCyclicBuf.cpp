/*
 * Copies bytes in and out of a storage array used as a circle, so a copy that meets the end of the
 * storage is made in two pieces. Reads advance readPosition_, writes advance writePosition_, and
 * count_ tells full from empty, since the positions are equal in both cases. A direct write calls
 * lockWriteRegion first and commitWrite afterwards.
 */
#include "kvt/util/DCyclicBuf.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "kvt/lang/DbyteArray.h"

namespace kvt::util {

using kvt::lang::DbyteArray;
using kvt::lang::DbyteArrayPtr;
using kvt::lang::dnew;

DCyclicBuf::DCyclicBuf(int32_t capacity) : data_(dnew<DbyteArray>(std::max(capacity, 0))) {}

DCyclicBuf::~DCyclicBuf() = default;

int32_t DCyclicBuf::capacity() const { return data_->length(); }

int32_t DCyclicBuf::read(int8_t* destination, int32_t count) {
    if (locked_) return -1;
    const int32_t total = std::min(std::max(count, 0), count_);
    if (total == 0) return 0;
    const int32_t size = capacity();
    // With size 8, readPosition_ 6 and total 5, 2 bytes come from the end and 3 from the start,
    // and readPosition_ becomes 11 % 8 = 3.
    const int32_t first = std::min(total, size - readPosition_);
    std::memcpy(destination, data_->data() + readPosition_, static_cast<size_t>(first));
    std::memcpy(destination + first, data_->data(), static_cast<size_t>(total - first));
    readPosition_ = (readPosition_ + total) % size;
    count_ -= total;
    return total;
}

int32_t DCyclicBuf::readInto(DbyteArrayPtr array, int32_t count) {
    if (locked_) return -1;
    return read(array->data(), std::min(count, array->length()));
}

int32_t DCyclicBuf::readByte() {
    if (count_ == 0) return -1;
    // Through uint8_t, a stored -1 comes out as 255 and cannot be taken for the -1 of an empty
    // buffer.
    const int32_t value = static_cast<uint8_t>(data_->data()[readPosition_]);
    readPosition_ = (readPosition_ + 1) % capacity();
    --count_;
    return value;
}

int32_t DCyclicBuf::write(const int8_t* source, int32_t count) {
    if (locked_) return -1;
    const int32_t total = std::min(std::max(count, 0), freeSpace());
    if (total == 0) return 0;
    const int32_t size = capacity();
    const int32_t first = std::min(total, size - writePosition_);
    std::memcpy(data_->data() + writePosition_, source, static_cast<size_t>(first));
    std::memcpy(data_->data(), source + first, static_cast<size_t>(total - first));
    writePosition_ = (writePosition_ + total) % size;
    count_ += total;
    return total;
}

int8_t* DCyclicBuf::lockWriteRegion(int32_t* length) {
    if (locked_ || freeSpace() < 1) {
        *length = 0;
        return nullptr;
    }
    // Free bytes run from the write position to the read position when that lies ahead,
    // else to the end of the storage.
    const int32_t end = writePosition_ < readPosition_ ? readPosition_ : capacity();
    locked_ = true;
    // One region never wraps: an empty buffer of 8 with both positions at 5 offers 3 bytes, though
    // 8 are free.
    lockedLength_ = end - writePosition_;
    *length = lockedLength_;
    return data_->data() + writePosition_;
}

void DCyclicBuf::commitWrite(int32_t count) {
    if (!locked_) return;
    const int32_t added = std::clamp(count, 0, lockedLength_);
    writePosition_ = (writePosition_ + added) % capacity();
    count_ += added;
    locked_ = false;
    lockedLength_ = 0;
}

int32_t DCyclicBuf::grow(int32_t extra) {
    if (locked_) return -1;
    const int32_t old = capacity();
    // A negative extra shrinks the storage, but not below the buffered bytes.
    const int64_t wanted = std::max<int64_t>(int64_t{old} + extra, count_);
    const auto size = static_cast<int32_t>(std::min<int64_t>(wanted, INT32_MAX));
    DbyteArrayPtr storage;
    try {
        storage = dnew<DbyteArray>(size);
    } catch (const std::bad_alloc&) {
        return old;
    }
    // Saved first, because read lowers count_ as it copies.
    const int32_t buffered = count_;
    if (buffered > 0) read(storage->data(), buffered);
    data_ = storage;
    readPosition_ = 0;
    count_ = buffered;
    // A buffer shrunk to exactly its contents is full, so the write position wraps to 0; size 0
    // must not reach the modulo.
    writePosition_ = size == 0 ? 0 : buffered % size;
    return size;
}

int32_t DCyclicBuf::indexOf(int8_t value) const {
    const int32_t size = capacity();
    const int8_t* bytes = data_->data();
    for (int32_t offset = 0; offset < count_; ++offset) {
        if (bytes[(readPosition_ + offset) % size] == value) return offset;
    }
    return -1;
}

void DCyclicBuf::clear() {
    // Moving the write position now would make commitWrite count bytes that lie elsewhere in the
    // storage.
    if (locked_) return;
    readPosition_ = 0;
    writePosition_ = 0;
    count_ = 0;
}

}  // namespace kvt::util
