#pragma once
// One line on stderr tagged with the kit's subsystem ("IMAGE", "DISPLAY"): how the kit
// reports a failure that it answers with null or false.

namespace platform {

__attribute__((format(printf, 2, 3))) void frogLog(const char* subsystem, const char* format, ...);

}  // namespace platform
