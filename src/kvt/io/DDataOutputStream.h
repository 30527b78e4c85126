#pragma once
// Big-endian numbers and text records (see DDataInputStream.h) onto another output stream.

#include <cstdint>

#include "kvt/io/DDataOutputStream.ptr.h"
#include "kvt/io/DOutputStream.h"
#include "kvt/lang/DString.h"

namespace kvt::io {

class DDataOutputStream : public DOutputStream {
public:
    explicit DDataOutputStream(DOutputStreamPtr output);
    ~DDataOutputStream() override;

    // Forwarded to the wrapped stream; writeAll stays the default.
    void writeArray(kvt::lang::DbyteArrayPtr array, int32_t offset, int32_t length) override;
    void write(int32_t value) override;
    void flush() override;
    void close() override;

    // Four bytes, most significant first.
    void writeInt(int32_t value);
    // One text record. A text of more than 65535 bytes in modified UTF-8 throws
    // UTFDataFormatException before anything is written.
    void writeUTF(kvt::lang::DStringPtr text);

private:
    DOutputStreamPtr output_;
};

}  // namespace kvt::io
