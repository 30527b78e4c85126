#pragma once
// Settings the user gives through the process environment.

#include <optional>
#include <string>

namespace platform {

// The variable's value; nothing when it is unset or empty.
std::optional<std::string> environmentValue(const char* name);

}  // namespace platform
