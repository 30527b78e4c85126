#pragma once
// The failure of loading what the menu screens draw: a picture, an atlas or an atlas
// animation that the data lacks. An exception of the Exception class that names the
// resource for a person to read, raised at start-up rather than drawn as nothing later.

#include <string>

#include "kvt/lang/DExceptionBase.h"

namespace voyalis {

class ScreenDataError : public kvt::lang::DExceptionBase {
public:
    // resource: the picture's or atlas's name; fault: what is missing (UTF-8).
    ScreenDataError(const std::string& resource, const std::string& fault);

    // "<resource>: <fault>", UTF-8.
    const char* what() const noexcept { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace voyalis
