/*
 * Converts text between UTF-16 and UTF-8 by way of code points. Each direction decodes one
 * character from its input, checks it, and passes the code point to appendUtf8 or appendUtf16,
 * which do no checks of their own. Bad input is handled in the decoding loops: UTF-16 may fail as
 * a whole, while UTF-8 always yields a result.
 */
#include "platform/Utf8.h"

#include <cstdint>

namespace platform {

namespace {

bool isHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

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
        // The 20 bits left are split in two halves of 10: 0x1F600 becomes 0xF600, giving 0xD83D
        // and 0xDE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

}  // namespace

std::optional<std::string> utf16ToUtf8(std::u16string_view units, std::optional<char> replacement) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t u = units[i];
        if (isHighSurrogate(u) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            // Joins the pair, so 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written
            // as F0 9F 98 80. The extra step of i then skips the low half.
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (uint32_t{units[i + 1]} - 0xDC00));
            ++i;
        } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
            if (!replacement) return std::nullopt;
            out += *replacement;
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes, four bytes giving
    // two.
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        auto b0 = static_cast<uint8_t>(bytes[i]);
        int extra = b0 < 0x80             ? 0
                    : (b0 & 0xE0) == 0xC0 ? 1
                    : (b0 & 0xF0) == 0xE0 ? 2
                    : (b0 & 0xF8) == 0xF0 ? 3
                                          : -1;
        // Only the lead byte is consumed on a fault, so what follows is examined afresh: E2 82 at
        // the end gives two U+FFFD, while E2 41 gives one and then the letter A.
        if (extra < 0 || i + static_cast<size_t>(extra) >= bytes.size()) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
        // bytes.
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
        // The smallest code point each length may carry, indexed by extra. C0 80 decodes to 0,
        // below 0x80, and is refused as overlong.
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

}  // namespace platform
