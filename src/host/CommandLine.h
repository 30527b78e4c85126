#pragma once
// The program's command line: its arguments joined by blanks, saved for the run-time
// property "app.commandline", and read for the size of the device screen.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The saved line keeps at most this many UTF-16 units.
inline constexpr size_t kSavedCommandLineUnits = 1023;

// The arguments after the program's name (UTF-8) as one UTF-16 line, joined by one blank.
std::u16string joinArguments(int argc, const char* const* argv);

// Saves the line for "app.commandline", cut to kSavedCommandLineUnits units.
void saveCommandLine(std::u16string_view line);
// The saved line; empty until saveCommandLine.
const std::u16string& savedCommandLine();

struct DisplaySize {
    int32_t width;
    int32_t height;
};

// The display's size by the whole line's options, tokens split at blanks: "/nofullscreen"
// (the token's first 13 units), "/width" and "/height" with a number one unit after the
// name ("/width:480"). Only "/nofullscreen" with both sizes at least 1 gives that size;
// otherwise the screen's. A later option replaces an earlier one; an option with nothing
// after the name and its separator leaves the size as it was.
DisplaySize displaySizeFromCommandLine(std::u16string_view line, int32_t screenWidth,
                                       int32_t screenHeight);
