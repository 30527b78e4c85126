#pragma once
// Conversions between UTF-16 units and UTF-8 bytes, for every layer that hands text to
// the system (paths, the record store's names) or reads it back.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The UTF-8 form of units. An unpaired surrogate has no UTF-8 form: it becomes the
// replacement byte when one is given, else the whole conversion fails (nothing), so that
// no two different texts can map to the same bytes.
std::optional<std::string> utf16ToUtf8(std::u16string_view units,
                                       std::optional<char> replacement = std::nullopt);

// The UTF-16 form of bytes. Each byte that does not begin a well-formed sequence
// (malformed, truncated, overlong, a surrogate, past U+10FFFF) becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view bytes);

}  // namespace platform
