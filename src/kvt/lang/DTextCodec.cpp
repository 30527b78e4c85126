/*
 * Converts text through the platform's UTF-8 functions and maps case one unit at a time through a
 * table of ranges. toLower matches a unit against the upper side of each row and toUpper against
 * the lower side; the first match wins, and a unit that no row covers comes back unchanged.
 */
#include "kvt/lang/DTextCodec.h"

#include <cstdint>

#include "platform/Utf8.h"

namespace kvt::lang::textcodec {

namespace {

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
    // Parity counts from first, not from the unit's value: in the row starting at 0x0139 the odd
    // units are upper, so 0x0139 maps to 0x013A.
    return ((u - r.first) & 1) == 0;
}

bool inLowerHalf(const CaseRange& r, char16_t u) {
    if (r.alternating) {
        if (u < r.first || u > r.last) return false;
        return ((u - r.first) & 1) == 1;
    }
    // The lower side is the row shifted by delta: 0x0400 to 0x040F with 80 covers 0x0450 to
    // 0x045F.
    return u >= r.first + r.delta && u <= r.last + r.delta;
}

}  // namespace

std::string utf16ToUtf8(std::u16string_view units) { return *platform::utf16ToUtf8(units, '?'); }

std::u16string utf8ToUtf16(std::string_view bytes) { return platform::utf8ToUtf16(bytes); }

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
