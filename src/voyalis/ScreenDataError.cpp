#include "voyalis/ScreenDataError.h"

namespace voyalis {

ScreenDataError::ScreenDataError(const std::string& resource, const std::string& fault)
    : DExceptionBase(kvt::lang::ExceptionCode::Exception), message_(resource + ": " + fault) {}

}  // namespace voyalis
