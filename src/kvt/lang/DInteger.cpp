#include "kvt/lang/DInteger.h"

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
    return value < radix ? value : -1;
}

}  // namespace

DStringPtr DInteger::toString() { return toString(value_); }

bool DInteger::equals(DObject* other) {
    auto* integer = dynamic_cast<DInteger*>(other);
    return integer != nullptr && integer->value_ == value_;
}

DStringPtr DInteger::toString(int32_t n) { return toStringRadix(n, 10); }

DStringPtr DInteger::toHexString(int32_t n) { return toStringRadix(n, 16); }

DStringPtr DInteger::toStringRadix(int32_t n, int32_t radix) {
    if (radix != 10 && radix != 16) return dnew<DString>(u"");
    // The magnitude in unsigned arithmetic, so INT32_MIN needs no special case.
    uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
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
    if (t.size() > 2 && t[0] == u'0' && t[1] == u'x') return parseIntRadix(trimmed, 16);
    return parseIntRadix(trimmed, 10);
}

int32_t DInteger::parseIntRadix(DStringPtr text, int32_t radix) {
    if (radix != 10 && radix != 16) throwException(ExceptionCode::NumberFormatException);
    std::u16string_view t = text->cText();
    size_t i = 0;
    while (i < t.size() && isScanSpace(t[i])) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
    // The prefix counts only when a hex digit follows it.
    if (radix == 16 && i + 2 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X') &&
        digitValue(t[i + 2], 16) >= 0) {
        i += 2;
    }
    uint32_t value = 0;
    size_t digits = 0;
    for (; i < t.size(); ++i, ++digits) {
        int d = digitValue(t[i], radix);
        if (d < 0) break;
        value = value * static_cast<uint32_t>(radix) + static_cast<uint32_t>(d);
    }
    if (digits == 0) throwException(ExceptionCode::NumberFormatException);
    return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace kvt::lang
