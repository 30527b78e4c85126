/*
 * Copies the variable's text into a string, so later environment changes cannot alter the result.
 */
#include "platform/Environment.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

}  // namespace platform
