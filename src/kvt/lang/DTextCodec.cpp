#include "kvt/lang/DTextCodec.h"

#include <cstdint>

namespace kvt::lang::textcodec {

namespace {

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void appendUtf16(std::u16string& out, uint32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Pairs of upper and lower case: [first, last] upper maps to lower at +delta.
struct CaseRange {
    char16_t first;
    char16_t last;
    char16_t delta;
    bool alternating;  // upper and lower alternate: even is upper
};

constexpr CaseRange kCaseRanges[] = {
    {u'A', u'Z', 32, false},     {0x00C0, 0x00D6, 32, false}, {0x00D8, 0x00DE, 32, false},
    {0x0100, 0x012F, 1, true},   {0x0132, 0x0137, 1, true},   {0x0139, 0x0148, 1, true},
    {0x014A, 0x0177, 1, true},   {0x0179, 0x017E, 1, true},   {0x0391, 0x03A1, 32, false},
    {0x03A3, 0x03AB, 32, false}, {0x0410, 0x042F, 32, false}, {0x0400, 0x040F, 80, false},
};

bool inUpperHalf(const CaseRange& r, char16_t u) {
    if (u < r.first || u > r.last) return false;
    if (!r.alternating) return true;
    return ((u - r.first) & 1) == 0;
}

bool inLowerHalf(const CaseRange& r, char16_t u) {
    if (r.alternating) {
        if (u < r.first || u > r.last) return false;
        return ((u - r.first) & 1) == 1;
    }
    return u >= r.first + r.delta && u <= r.last + r.delta;
}

}  // namespace

std::string utf16ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        if (isHighSurrogate(u) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            uint32_t cp = 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) +
                          (static_cast<uint32_t>(units[i + 1]) - 0xDC00);
            appendUtf8(out, cp);
            ++i;
        } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
            out += '?';
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        auto b0 = static_cast<uint8_t>(bytes[i]);
        int extra = b0 < 0x80             ? 0
                    : (b0 & 0xE0) == 0xC0 ? 1
                    : (b0 & 0xF0) == 0xE0 ? 2
                    : (b0 & 0xF8) == 0xF0 ? 3
                                          : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= bytes.size()) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? b0 : (b0 & (0x3Fu >> extra));
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            auto b = static_cast<uint8_t>(bytes[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3Fu);
        }
        constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (!valid || cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        appendUtf16(out, cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

char16_t toLower(char16_t unit) {
    for (const CaseRange& r : kCaseRanges) {
        if (inUpperHalf(r, unit))
            return static_cast<char16_t>(unit + (r.alternating ? 1 : r.delta));
    }
    return unit;
}

char16_t toUpper(char16_t unit) {
    for (const CaseRange& r : kCaseRanges) {
        if (inLowerHalf(r, unit))
            return static_cast<char16_t>(unit - (r.alternating ? 1 : r.delta));
    }
    return unit;
}

}  // namespace kvt::lang::textcodec
