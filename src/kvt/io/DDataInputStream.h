#pragma once
// Big-endian numbers and text records over another input stream.
//
// A text record is a 16-bit big-endian byte count N followed by N bytes of
// modified UTF-8: one form per UTF-16 unit, U+0000 as C0 80, so the text never
// holds a 0 byte and a surrogate pair is two 3-byte forms.

#include <cstdint>

#include "kvt/io/DDataInputStream.ptr.h"
#include "kvt/io/DInputStream.h"
#include "kvt/lang/DString.h"

namespace kvt::io {

class DDataInputStream : public DInputStream {
public:
    explicit DDataInputStream(DInputStreamPtr input);
    ~DDataInputStream() override;

    // Forwarded to the wrapped stream; readBuffer stays the byte-by-byte default.
    int32_t available() override;
    int32_t readArray(kvt::lang::DbyteArrayPtr array, int32_t offset, int32_t length) override;
    int32_t readAll(kvt::lang::DbyteArrayPtr array) override;
    int32_t read() override;
    int64_t skip(int64_t count) override;
    // close and reset do nothing: the wrapped stream stays open until its last reference goes.

    // The number readers ask for every byte of the number before they test for the end,
    // then throw EOFException when any of them was missing.
    int8_t readByte();
    int16_t readShort();
    int32_t readUnsignedShort();
    int32_t readInt();
    // Fills the whole array or throws EOFException. A count of 0 for a request of one
    // byte or more also counts as the end, as the in-memory, archive and file streams
    // report it that way.
    void readFully(kvt::lang::DbyteArrayPtr array);
    // One text record. UTFDataFormatException for a bad form or a form cut off by the
    // end of the record; the record's bytes are consumed either way.
    kvt::lang::DStringPtr readUTF();
    static kvt::lang::DStringPtr readUTFFrom(DDataInputStreamPtr stream);

private:
    DInputStreamPtr input_;
};

}  // namespace kvt::io
