#pragma once
// Conversions between UTF-16 units and the platform's code page (UTF-8 on
// Linux), and the runtime's own case mapping.

#include <string>
#include <string_view>

namespace kvt::lang::textcodec {

// Unpaired surrogates become '?', as an unmappable unit does in a code page.
std::string utf16ToUtf8(std::u16string_view units);
// Malformed or overlong sequences become U+FFFD.
std::u16string utf8ToUtf16(std::string_view bytes);

// Latin, Greek and Cyrillic letters of the basic plane; others map to themselves.
char16_t toLower(char16_t unit);
char16_t toUpper(char16_t unit);

}  // namespace kvt::lang::textcodec
