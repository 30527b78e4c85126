#pragma once
// The host's error boxes: every one titled "Error!", with an error icon, owned by no window.
// Headless they go to stderr.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Window.h"

inline constexpr const char* kErrorBoxCaption = "Error!";

void showErrorBox(platform::WindowBackend backend, const std::string& text);

// printf-style text for a box. The texts of the program are the formats; what they report
// (class names, messages) goes in as arguments.
__attribute__((format(printf, 1, 2))) std::string formatBoxText(const char* format, ...);

// UTF-16 text up to its first 0 unit, and at most maxUnits units, as UTF-8.
std::string utf8Of(const char16_t* text, size_t maxUnits);
