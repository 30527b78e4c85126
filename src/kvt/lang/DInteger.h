#pragma once
// A boxed signed 32-bit integer, and the runtime's number formatting and
// parsing (written by hand: the text is UTF-16 whatever wchar_t is).

#include <cstdint>
#include <optional>
#include <string_view>

#include "kvt/lang/DInteger.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"

namespace kvt::lang {

class DInteger : public DObject {
public:
    explicit DInteger(int32_t value) : value_(value) {}

    const char* getClassName() const override { return "DInteger"; }
    DStringPtr toString() override;
    int32_t hashCode() override { return value_; }
    // Callers compare integers only with integers; anything else is unequal.
    bool equals(DObject* other) override;

    int32_t intValue() const { return value_; }

    static DStringPtr toString(int32_t n);
    static DStringPtr toHexString(int32_t n);
    // Radix 10 or 16 (lower case, "-" before negative values); others give "".
    static DStringPtr toStringRadix(int32_t n, int32_t radix);
    // Trimmed; "0x" + hex digits reads as hexadecimal, anything else as decimal.
    static int32_t parseInt(DStringPtr text);
    // As the C library's scanning reads: blanks skipped, an optional sign, digits
    // up to the first non-digit (hex also takes 0x or 0X). NumberFormatException
    // when no digit is read or the radix is not 10 or 16. Out-of-range numbers wrap.
    static int32_t parseIntRadix(DStringPtr text, int32_t radix);

    // What a number past 32 bits becomes: its low 32 bits, or the nearer int32 bound.
    enum class OutOfRange { wrap, clamp };
    // Reads text as the C library's "%d" (radix 10) or "%x" (radix 16) does: white
    // space skipped, an optional sign, digits up to the first non-digit (hex also takes
    // 0x or 0X before a digit). Nothing when no digit is read or the radix is neither.
    static std::optional<int32_t> scanInt(std::u16string_view text, int32_t radix,
                                          OutOfRange range);

private:
    int32_t value_;
};

}  // namespace kvt::lang
