/*
 * Splits numbers and text into single bytes for a wrapped stream, in the layout DDataInputStream
 * reads back. Text is handled in two passes over its units: the first adds up the form lengths for
 * the count in front, the second writes the forms. Both passes ask formLength, so the count and
 * the bytes that follow it agree.
 */
#include "kvt/io/DDataOutputStream.h"

#include <string_view>
#include <utility>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"

namespace kvt::io {

using kvt::lang::DbyteArrayPtr;
using kvt::lang::DStringPtr;

namespace {

// The largest count that the two bytes in front of a record can hold.
constexpr int64_t kMaxRecordBytes = 65535;

// The length of a unit's modified UTF-8 form: U+0000 takes two bytes so that no 0 byte appears.
int32_t formLength(char16_t unit) {
    // U+0000 fails this test and falls to the next one, which gives it 2.
    if (unit >= 0x0001 && unit <= 0x007F) return 1;
    if (unit <= 0x07FF) return 2;
    return 3;
}

}  // namespace

DDataOutputStream::DDataOutputStream(DOutputStreamPtr output) : output_(std::move(output)) {}

DDataOutputStream::~DDataOutputStream() = default;

void DDataOutputStream::writeArray(DbyteArrayPtr array, int32_t offset, int32_t length) {
    output_->writeArray(std::move(array), offset, length);
}

void DDataOutputStream::write(int32_t value) { output_->write(value); }

void DDataOutputStream::flush() { output_->flush(); }

void DDataOutputStream::close() { output_->close(); }

void DDataOutputStream::writeInt(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    // The unsigned shift leaves just the top 8 bits, so no mask is needed. A value of -2 goes out
    // as FF FF FF FE.
    write(static_cast<int32_t>(bits >> 24));
    write(static_cast<int32_t>((bits >> 16) & 0xFFu));
    write(static_cast<int32_t>((bits >> 8) & 0xFFu));
    write(static_cast<int32_t>(bits & 0xFFu));
}

void DDataOutputStream::writeUTF(DStringPtr text) {
    const std::u16string_view units = text->units();
    // 64 bits: three bytes a unit would overflow 32 bits for a long enough text.
    int64_t n = 0;
    for (char16_t unit : units) {
        n += formLength(unit);
        // Past the limit the exact total no longer matters, so the count stops early.
        if (n > kMaxRecordBytes) break;
    }
    if (n > kMaxRecordBytes) {
        kvt::lang::throwException(kvt::lang::ExceptionCode::UTFDataFormatException);
    }

    const auto count = static_cast<uint32_t>(n);
    // A record of 300 bytes starts with 01 2C. The text A, U+0000, U+00E9 counts 1 + 2 + 2 and
    // goes out as 00 05 41 C0 80 C3 A9.
    write(static_cast<int32_t>((count >> 8) & 0xFFu));
    write(static_cast<int32_t>(count & 0xFFu));
    for (char16_t unit : units) {
        const uint32_t u = unit;
        switch (formLength(unit)) {
            case 1:
                write(static_cast<int32_t>(u));
                break;
            case 2:
                // U+0000 also comes here and becomes C0 80.
                write(static_cast<int32_t>(0xC0u | ((u >> 6) & 0x1Fu)));
                write(static_cast<int32_t>(0x80u | (u & 0x3Fu)));
                break;
            default:
                // A 16-bit unit shifted by 12 leaves 4 bits, which fit beside the E0 mark. U+20AC
                // becomes E2 82 AC.
                write(static_cast<int32_t>(0xE0u | (u >> 12)));
                write(static_cast<int32_t>(0x80u | ((u >> 6) & 0x3Fu)));
                write(static_cast<int32_t>(0x80u | (u & 0x3Fu)));
                break;
        }
    }
}

}  // namespace kvt::io
