/*
 * Formats into a 512-byte buffer, so a message is cut after 511 characters, then writes one tagged
 * line.
 */
#include "platform/FrogLog.h"

#include <cstdarg>
#include <cstdio>

namespace platform {

void frogLog(const char* subsystem, const char* format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::fprintf(stderr, "%s: %s\n", subsystem, message);
}

}  // namespace platform
