#pragma once
// The program's log for the layers above the platform: one line "SUBSYSTEM: message"
// (platform/Log.h says where it goes). Safe from any thread.

#include <string_view>

namespace kvt::lang {

// subsystem: a short upper-case tag ("FONT", "ATLAS"); message: the text after it.
void logLine(const char* subsystem, std::string_view message);

}  // namespace kvt::lang
