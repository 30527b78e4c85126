#pragma once
// A ring buffer of bytes: the send and receive queues of the socket connection and the
// HTTP parser's line buffer.
//
// The buffered bytes run from the read position for count bytes, wrapping at the end of
// the storage; the write position is (read position + count) modulo the capacity. A
// write region handed out by lockWriteRegion lets a receive go straight into the storage;
// until commitWrite, read, readInto, write and grow refuse with -1.
//
// Not thread-safe: the owner guards it where two threads share it.

#include <cstdint>

#include "kvt/lang/DObject.h"
#include "kvt/lang/DbyteArray.ptr.h"
#include "kvt/util/DCyclicBuf.ptr.h"

namespace kvt::util {

class DCyclicBuf : public kvt::lang::DObject {
public:
    // Zero-filled storage of capacity bytes (none for a capacity below 1).
    explicit DCyclicBuf(int32_t capacity);
    ~DCyclicBuf() override;

    int32_t capacity() const;
    int32_t count() const { return count_; }
    int32_t freeSpace() const { return capacity() - count_; }
    bool isLocked() const { return locked_; }
    int32_t readPosition() const { return readPosition_; }
    int32_t writePosition() const { return writePosition_; }

    // Copies min(count, buffered) bytes out; the number copied, -1 while locked.
    int32_t read(int8_t* destination, int32_t count);
    // read into the array's start, at most the array's length.
    int32_t readInto(kvt::lang::DbyteArrayPtr array, int32_t count);
    // The next byte as 0..255; -1 when empty.
    int32_t readByte();
    // Copies min(count, free space) bytes in; the number copied, -1 while locked.
    int32_t write(const int8_t* source, int32_t count);
    // The contiguous free bytes at the write position, locked for a direct write: the
    // address, with *length set. Null with *length 0 when locked already or full.
    int8_t* lockWriteRegion(int32_t* length);
    // Adds min(count, region length) bytes (none for a count below 1) and unlocks; does
    // nothing when not locked.
    void commitWrite(int32_t count);
    // New capacity max(capacity + extra, count), the bytes moved to the start in order.
    // The new capacity; -1 while locked; the old one, unchanged, when no storage is had.
    int32_t grow(int32_t extra);
    // Offset from the read position of the first buffered byte equal to value; -1 if none.
    int32_t indexOf(int8_t value) const;
    // Drops every buffered byte; does nothing while locked.
    void clear();

private:
    kvt::lang::DbyteArrayPtr data_;
    int32_t readPosition_ = 0;
    int32_t writePosition_ = 0;
    int32_t count_ = 0;
    bool locked_ = false;
    int32_t lockedLength_ = 0;
};

}  // namespace kvt::util
