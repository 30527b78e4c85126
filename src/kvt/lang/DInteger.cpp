/*
 * Formats and parses 32-bit integers in radix 10 and 16. Both parse calls end in scanInt, which
 * reports failure as an empty optional; parseIntRadix turns that into NumberFormatException and
 * asks for wrapping, while a direct caller of scanInt picks wrapping or clamping itself.
 */
#include "kvt/lang/DInteger.h"

#include <algorithm>
#include <string_view>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"

namespace kvt::lang {

namespace {

bool isScanSpace(char16_t u) { return u == u' ' || (u >= u'\t' && u <= u'\r'); }

int digitValue(char16_t u, int32_t radix) {
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = 10 + (u - u'a');
    else if (u >= u'A' && u <= u'F')
        value = 10 + (u - u'A');
    // A letter is cut off by the radix here: 'a' is 10, so it counts in radix 16 and gives -1 in
    // radix 10.
    return value < radix ? value : -1;
}

}  // namespace

DStringPtr DInteger::toString() { return toString(value_); }

bool DInteger::equals(DObject* other) {
    // The cast yields null for a null other as well as for another class, so both are unequal.
    auto* integer = dynamic_cast<DInteger*>(other);
    return integer != nullptr && integer->value_ == value_;
}

DStringPtr DInteger::toString(int32_t n) { return toStringRadix(n, 10); }

DStringPtr DInteger::toHexString(int32_t n) { return toStringRadix(n, 16); }

DStringPtr DInteger::toStringRadix(int32_t n, int32_t radix) {
    if (radix != 10 && radix != 16) return dnew<DString>(u"");
    // The magnitude in unsigned arithmetic, so INT32_MIN needs no special case.
    uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    // The longest text is "-2147483648", 11 units. It is filled from the end, as the lowest digit
    // is produced first.
    char16_t text[12];
    int pos = 12;
    do {
        text[--pos] = u"0123456789abcdef"[magnitude % static_cast<uint32_t>(radix)];
        magnitude /= static_cast<uint32_t>(radix);
    } while (magnitude != 0);
    if (n < 0) text[--pos] = u'-';
    return dnew<DString>(std::u16string_view(text + pos, static_cast<size_t>(12 - pos)));
}

int32_t DInteger::parseInt(DStringPtr text) {
    DStringPtr trimmed = text->trim();
    std::u16string_view t = trimmed->units();
    // Only an unsigned, lower-case "0x" selects radix 16. "-0x1F" is read as decimal and stops at
    // the x, giving 0.
    if (t.size() > 2 && t[0] == u'0' && t[1] == u'x') return parseIntRadix(trimmed, 16);
    return parseIntRadix(trimmed, 10);
}

int32_t DInteger::parseIntRadix(DStringPtr text, int32_t radix) {
    std::optional<int32_t> value = scanInt(text->cText(), radix, OutOfRange::wrap);
    if (!value) throwException(ExceptionCode::NumberFormatException);
    return *value;
}

std::optional<int32_t> DInteger::scanInt(std::u16string_view t, int32_t radix, OutOfRange range) {
    if (radix != 10 && radix != 16) return std::nullopt;
    size_t i = 0;
    while (i < t.size() && isScanSpace(t[i])) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
    // The prefix counts only when a hex digit follows it.
    if (radix == 16 && i + 2 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X') &&
        digitValue(t[i + 2], 16) >= 0) {
        // Without a hex digit after it the prefix stays: "0xg" reads its 0 as the number and stops
        // at the x.
        i += 2;
    }
    // The low 32 bits, and the magnitude stopped just past int32's reach.
    constexpr uint64_t kReach = uint64_t{1} << 31;
    uint32_t low = 0;
    uint64_t magnitude = 0;
    size_t digits = 0;
    for (; i < t.size(); ++i, ++digits) {
        int d = digitValue(t[i], radix);
        if (d < 0) break;
        low = low * static_cast<uint32_t>(radix) + static_cast<uint32_t>(d);
        // Capping at each step keeps the product far inside 64 bits however many digits follow.
        // For "4294967297" low ends as 1 and magnitude as 2147483648, so wrap gives 1 and clamp
        // gives 2147483647.
        magnitude =
            std::min(magnitude * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d), kReach);
    }
    if (digits == 0) return std::nullopt;
    if (range == OutOfRange::wrap) return static_cast<int32_t>(negative ? 0u - low : low);
    // A capped magnitude negates to exactly INT32_MIN, so only the positive side below needs one
    // taken off the bound.
    if (negative) return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
    return static_cast<int32_t>(std::min(magnitude, kReach - 1));
}

}  // namespace kvt::lang
