/*
 * Builds numbers and text out of the bytes of a wrapped stream. The plain stream calls go straight
 * to input_, and the number readers assemble their values from read(). A text record passes
 * through readUnsignedShort for its length and readFully for its bytes, and is decoded only once
 * it is complete in memory. All of these share the wrapped stream's position, so calls must follow
 * the order in which the data was written.
 */
#include "kvt/io/DDataInputStream.h"

#include <string>
#include <utility>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"

namespace kvt::io {

using kvt::lang::DbyteArray;
using kvt::lang::DbyteArrayPtr;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::lang::throwException;
using kvt::lang::ExceptionCode::EOFException;
using kvt::lang::ExceptionCode::UTFDataFormatException;

namespace {

// True for 10xxxxxx, the pattern of every byte of a form after its first.
bool isContinuation(uint32_t byte) { return (byte & 0xC0u) == 0x80u; }

}  // namespace

DDataInputStream::DDataInputStream(DInputStreamPtr input) : input_(std::move(input)) {}

DDataInputStream::~DDataInputStream() = default;

int32_t DDataInputStream::available() { return input_->available(); }

int32_t DDataInputStream::readArray(DbyteArrayPtr array, int32_t offset, int32_t length) {
    return input_->readArray(std::move(array), offset, length);
}

int32_t DDataInputStream::readAll(DbyteArrayPtr array) { return input_->readAll(std::move(array)); }

int32_t DDataInputStream::read() { return input_->read(); }

int64_t DDataInputStream::skip(int64_t count) { return input_->skip(count); }

int8_t DDataInputStream::readByte() {
    int32_t a = read();
    if (a < 0) throwException(EOFException);
    // A read of 200 becomes -56.
    return static_cast<int8_t>(static_cast<uint8_t>(a));
}

int16_t DDataInputStream::readShort() {
    // Reinterprets the 16 bits as signed: FF FE is 65534 unsigned and gives -2.
    return static_cast<int16_t>(static_cast<uint16_t>(readUnsignedShort()));
}

int32_t DDataInputStream::readUnsignedShort() {
    // Separate statements fix the order of the reads; inside one expression the compiler could
    // choose either first. Bytes 01 02 give 258.
    int32_t a = read();
    int32_t b = read();
    if (a < 0 || b < 0) throwException(EOFException);
    // Masked: a wrapped stream that hands out more than a byte must not shift into the sign.
    uint32_t value = ((static_cast<uint32_t>(a) & 0xFFu) << 8) | (static_cast<uint32_t>(b) & 0xFFu);
    return static_cast<int32_t>(value);
}

int32_t DDataInputStream::readInt() {
    int32_t a = read();
    int32_t b = read();
    int32_t c = read();
    int32_t d = read();
    if (a < 0 || b < 0 || c < 0 || d < 0) throwException(EOFException);
    // Assembled unsigned because a top byte of 80 or more reaches the sign bit. FF FF FF FE gives
    // -2.
    uint32_t value = ((static_cast<uint32_t>(a) & 0xFFu) << 24) |
                     ((static_cast<uint32_t>(b) & 0xFFu) << 16) |
                     ((static_cast<uint32_t>(c) & 0xFFu) << 8) | (static_cast<uint32_t>(d) & 0xFFu);
    return static_cast<int32_t>(value);
}

// An empty array returns without touching the wrapped stream. That matters over a file stream,
// whose readArray refuses a length of 0, and an empty text record leads here with such an array.
void DDataInputStream::readFully(DbyteArrayPtr array) {
    const int32_t n = array->length();
    int32_t off = 0;
    // Every pass gains at least one byte, so this ends within n passes.
    while (off < n) {
        // The array is passed on without a move, as a short read makes the next pass need it
        // again.
        int32_t k = input_->readArray(array, off, n - off);
        if (k <= 0) throwException(EOFException);
        // Capped at the bytes still wanted, so a stream that reports more than it was asked for
        // cannot push off past n.
        off += k < n - off ? k : n - off;
    }
}

// Hands itself to the static reader, so both entry points share one decoder.
DStringPtr DDataInputStream::readUTF() { return readUTFFrom(DDataInputStreamPtr(this)); }

DStringPtr DDataInputStream::readUTFFrom(DDataInputStreamPtr stream) {
    const int32_t n = stream->readUnsignedShort();
    DbyteArrayPtr record = kvt::lang::dnew<DbyteArray>(n);
    // Taking the whole record before decoding leaves the stream at the next record even when a
    // form turns out bad.
    stream->readFully(record);

    const int8_t* bytes = record->data();
    std::u16string text;
    // Each form takes at least one byte and yields one unit, so n units are enough.
    text.reserve(static_cast<size_t>(n));
    int32_t i = 0;
    while (i < n) {
        // Without the uint8_t step a byte such as C3 would be sign-extended and its high bits
        // would match no case.
        const uint32_t c = static_cast<uint8_t>(bytes[i]);
        // The top four bits of the first byte tell the length of the form: 0 to 7 one byte, 12 and
        // 13 two, 14 three.
        switch (c >> 4) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 6:
            case 7:
                text.push_back(static_cast<char16_t>(c));
                i += 1;
                break;
            case 12:
            case 13: {
                // i moves past the form first, so the test against n covers its last byte before
                // that byte is read. C3 A9 gives (3 << 6) | 29 hex, which is U+00E9.
                i += 2;
                if (i > n) throwException(UTFDataFormatException);
                const uint32_t b = static_cast<uint8_t>(bytes[i - 1]);
                if (!isContinuation(b)) throwException(UTFDataFormatException);
                text.push_back(static_cast<char16_t>(((c & 0x1Fu) << 6) | (b & 0x3Fu)));
                break;
            }
            case 14: {
                // Both following bytes are in range once i <= n. E2 82 AC gives 2000 + 80 + 2C in
                // hex, which is U+20AC.
                i += 3;
                if (i > n) throwException(UTFDataFormatException);
                const uint32_t b = static_cast<uint8_t>(bytes[i - 2]);
                const uint32_t d = static_cast<uint8_t>(bytes[i - 1]);
                if (!isContinuation(b) || !isContinuation(d)) {
                    throwException(UTFDataFormatException);
                }
                text.push_back(
                    static_cast<char16_t>(((c & 0x0Fu) << 12) | ((b & 0x3Fu) << 6) | (d & 0x3Fu)));
                break;
            }
            default:
                // 10xxxxxx cannot lead a form, and 1111xxxx has none.
                throwException(UTFDataFormatException);
        }
    }
    return kvt::lang::dnew<DString>(std::u16string_view(text));
}

}  // namespace kvt::io
