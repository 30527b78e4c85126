/*
 * Passes the resource name and fault unchanged to ResourceFault.
 */
#include "voyalis/ScreenDataError.h"

namespace voyalis {

ScreenDataError::ScreenDataError(const std::string& resource, const std::string& fault)
    : ResourceFault(resource, fault) {}

}  // namespace voyalis
