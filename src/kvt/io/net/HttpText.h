/*
 * Folds A-Z to a-z one UTF-16 unit at a time and builds whole-text equality and substring search
 * on that fold; units outside A-Z must match exactly.
 */
#pragma once
// Comparisons of header names and values, ignoring the case of ASCII letters.

#include <string_view>

namespace kvt::microedition::io {

inline char16_t foldAsciiCase(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

inline bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (foldAsciiCase(a[i]) != foldAsciiCase(b[i])) return false;
    }
    return true;
}

inline bool containsIgnoringCase(std::u16string_view text, std::u16string_view word) {
    if (word.size() > text.size()) return false;
    // An empty word is found in every text, also an empty one, as position 0 is always tried.
    for (size_t at = 0; at + word.size() <= text.size(); ++at) {
        if (equalsIgnoringCase(text.substr(at, word.size()), word)) return true;
    }
    return false;
}

}  // namespace kvt::microedition::io
