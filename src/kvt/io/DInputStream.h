#pragma once
// The source of every byte the runtime reads. A read that finds the end of the
// data gives -1 (read) or a count of 0 or -1 (the bulk reads), depending on the
// stream; callers that need whole records must treat both as the end.

#include <cstdint>

#include "kvt/io/DInputStream.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DbyteArray.ptr.h"

namespace kvt::io {

class DInputStream : public kvt::lang::DObject {
public:
    // Bytes that can be read without waiting.
    virtual int32_t available() = 0;
    // Up to length bytes into buffer, one read() at a time; the count stored, or -1 when
    // the very first read finds the end. Null buffer: NullPointerException; negative
    // length: IndexOutOfBoundsException.
    virtual int32_t readBuffer(int8_t* buffer, int32_t length);
    virtual int32_t readArray(kvt::lang::DbyteArrayPtr array, int32_t offset, int32_t length) = 0;
    // readArray over the whole array.
    virtual int32_t readAll(kvt::lang::DbyteArrayPtr array);
    // The next byte as 0..255, or -1 at the end.
    virtual int32_t read() = 0;
    virtual void close() {}
    // Back to the start, where the stream can do that.
    virtual void reset() {}
    virtual int64_t skip(int64_t count) = 0;
};

}  // namespace kvt::io
