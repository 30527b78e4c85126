#pragma once
// The run-time properties: fixed answers about the program's place and the
// device, computed on every call. Keys are compared unit for unit, case
// included; a null key throws NullPointerException.

#include <cstdint>
#include <optional>
#include <string>

#include "kvt/lang/DString.ptr.h"

namespace kvt::lang {

// A new string, or null for a key it does not know.
DStringPtr getProperty(DStringPtr key);
// -1 for a key it does not know.
int32_t getIntProperty(DStringPtr key);
// The running application's property (see EngineHost::getAppProperty); null
// while no engine is installed.
DStringPtr getEngineAppProperty(DStringPtr key);
// A setting the user gives through the process environment (UTF-8 as given); nothing
// when the variable is unset or empty. A null name is a fault of the caller.
std::optional<std::string> getEnvironmentSetting(const char* name);
// Asks the engine's loop for one more frame step; nothing while no engine is installed.
void requestTick();

}  // namespace kvt::lang
