#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>

namespace platform {

void logLine(const char* subsystem, const char* format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // One call a line, so that lines of two threads do not interleave.
    std::fprintf(stderr, "%s: %s\n", subsystem, message);
}

}  // namespace platform
