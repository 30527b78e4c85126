#include "host/CommandLine.h"

#include <limits>

#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"

namespace {

std::u16string& savedLine() {
    static std::u16string line;
    return line;
}

// The decimal number at the start of text, as the C library's wtol reads it: leading white
// space, an optional sign, then digits; 0 when there are none; clamped to 32 bits.
int32_t leadingNumber(std::u16string_view text) {
    return kvt::lang::DInteger::scanInt(text, 10, kvt::lang::DInteger::OutOfRange::clamp)
        .value_or(0);
}

bool startsWith(std::u16string_view token, std::u16string_view name) {
    return token.substr(0, name.size()) == name;
}

}  // namespace

std::u16string joinArguments(int argc, const char* const* argv) {
    std::u16string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += u' ';
        line += kvt::lang::DString::fromUtf8(argv[i])->units();
    }
    return line;
}

void saveCommandLine(std::u16string_view line) {
    savedLine() = std::u16string(line.substr(0, kSavedCommandLineUnits));
}

const std::u16string& savedCommandLine() { return savedLine(); }

DisplaySize displaySizeFromCommandLine(std::u16string_view line, int32_t screenWidth,
                                       int32_t screenHeight) {
    constexpr std::u16string_view kNoFullScreen = u"/nofullscreen";
    constexpr std::u16string_view kWidth = u"/width";
    constexpr std::u16string_view kHeight = u"/height";
    bool anyToken = false;
    bool fullScreen = true;
    int32_t width = -1;
    int32_t height = -1;
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == u' ') {
            ++at;
            continue;
        }
        size_t end = line.find(u' ', at);
        if (end == std::u16string_view::npos) end = line.size();
        std::u16string_view token = line.substr(at, end - at);
        at = end;
        anyToken = true;
        // NOTE: the number starts one separator unit after the option's name; an option
        // that ends at its name or its separator has no number and changes nothing.
        if (startsWith(token, kNoFullScreen)) {
            fullScreen = false;
        } else if (startsWith(token, kWidth)) {
            if (token.size() > kWidth.size() + 1)
                width = leadingNumber(token.substr(kWidth.size() + 1));
        } else if (startsWith(token, kHeight)) {
            if (token.size() > kHeight.size() + 1) {
                height = leadingNumber(token.substr(kHeight.size() + 1));
            }
        }
    }
    if (anyToken && !fullScreen && width >= 1 && height >= 1) return {width, height};
    return {screenWidth, screenHeight};
}
