#pragma once
// Reads the bytes of an array. The end shows as -1 from read and as a count of 0
// from readArray.

#include <cstdint>

#include "kvt/io/DByteArrayInputStream.ptr.h"
#include "kvt/io/DInputStream.h"
#include "kvt/lang/DbyteArray.ptr.h"

namespace kvt::io {

class DByteArrayInputStream : public DInputStream {
public:
    // Reads the whole array, from its start; the array is shared, not copied.
    explicit DByteArrayInputStream(kvt::lang::DbyteArrayPtr array);
    ~DByteArrayInputStream() override;

    int32_t available() override;
    int32_t readArray(kvt::lang::DbyteArrayPtr array, int32_t offset, int32_t length) override;
    int32_t read() override;
    // Drops the array: the stream is then at its end.
    void close() override;
    void reset() override;
    // A negative count skips nothing.
    int64_t skip(int64_t count) override;

private:
    kvt::lang::DbyteArrayPtr buffer_;
    int32_t count_;
    int32_t position_ = 0;
};

}  // namespace kvt::io
