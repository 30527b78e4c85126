/*
 * Turns the platform's UTF-8 folder path into a new DString for callers.
 */
#include "kvt/io/ModuleDirectory.h"

#include "kvt/lang/DString.h"
#include "platform/ModulePath.h"

namespace kvt::io {

kvt::lang::DStringPtr getModuleDirectory() {
    return kvt::lang::DString::fromUtf8(platform::moduleDirectory());
}

}  // namespace kvt::io
