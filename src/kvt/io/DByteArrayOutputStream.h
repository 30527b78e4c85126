#pragma once
// Bytes gathered in memory, for records built before they are stored.
//
// Growth: a single write into a full buffer adds 64 bytes; an array write that does not
// fit makes the buffer count + length + 64. Either way a new zero-filled buffer receives
// the bytes written so far.

#include <cstdint>

#include "kvt/io/DByteArrayOutputStream.ptr.h"
#include "kvt/io/DOutputStream.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.ptr.h"

namespace kvt::io {

class DByteArrayOutputStream : public DOutputStream {
public:
    // A zero-filled buffer of 64 bytes, nothing written.
    DByteArrayOutputStream();
    ~DByteArrayOutputStream() override;

    // The whole buffer, not just the bytes written, read as one text record; a stream
    // with nothing written therefore gives the empty text.
    kvt::lang::DStringPtr toString() override;

    void writeArray(kvt::lang::DbyteArrayPtr array, int32_t offset, int32_t length) override;
    void write(int32_t value) override;
    void flush() override {}
    // Drops the buffer; a later write throws NullPointerException.
    void close() override;
    // Forgets the bytes written but keeps the buffer.
    virtual void reset();

    // A new array holding exactly the bytes written.
    kvt::lang::DbyteArrayPtr toByteArray() const;
    // The buffer's length, where the growth rule shows (0 once closed).
    int32_t capacity() const;

private:
    // Replaces the buffer by one of newLength bytes (at most the largest array) holding the
    // bytes written; IndexOutOfBoundsException when need bytes cannot fit any array.
    void growFor(int64_t need, int64_t newLength);

    kvt::lang::DbyteArrayPtr buffer_;
    int32_t count_ = 0;
};

}  // namespace kvt::io
