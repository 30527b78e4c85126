/*
 * Builds the text of error boxes and shows them: printf-style formatting sized by a dry run, and
 * bounded UTF-16 converted to UTF-8 for its arguments.
 */
#include "host/ErrorBox.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "kvt/lang/DString.h"

void showErrorBox(platform::WindowBackend backend, const std::string& text) {
    platform::showMessageBox(backend, kErrorBoxCaption, text);
}

std::string formatBoxText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Measuring uses up args, so the second pass needs its own copy.
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        // One more for the terminating 0 that vsnprintf writes: "%d" with 42 measures 2, takes 3
        // and is cut back to 2. A negative length (a format error) leaves the text empty.
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return text;
}

std::string utf8Of(const char16_t* text, size_t maxUnits) {
    if (text == nullptr) return std::string();
    size_t length = 0;
    while (length < maxUnits && text[length] != 0) ++length;
    return kvt::lang::dnew<kvt::lang::DString>(std::u16string_view(text, length))->toUtf8();
}
