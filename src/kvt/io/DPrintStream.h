#pragma once
// The host's standard output and error: forwards to an output stream, or
// discards everything when it has none.

#include <cstdint>

#include "kvt/io/DOutputStream.h"
#include "kvt/io/DPrintStream.ptr.h"

namespace kvt::io {

class DPrintStream : public DOutputStream {
public:
    // output may be null.
    explicit DPrintStream(DOutputStreamPtr output);
    ~DPrintStream() override;

    // Closes the stream.
    void finalize() override;

    void writeArray(kvt::lang::DbyteArrayPtr array, int32_t offset, int32_t length) override;
    void writeAll(kvt::lang::DbyteArrayPtr array) override;
    void write(int32_t value) override;
    void flush() override;
    void close() override;

private:
    DOutputStreamPtr output_;
};

}  // namespace kvt::io
