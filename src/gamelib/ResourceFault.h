#pragma once
// A resource the game cannot run without is missing or invalid: start-up stops there.
// GameLib::createGame lets this one failure through to the host, whose error box shows the
// message (the resource's name and the fault). An exception of the Exception class, so that
// the handlers of that class take it too.

#include <string>

#include "kvt/lang/DExceptionBase.h"

namespace gamelib {

class ResourceFault : public kvt::lang::DExceptionBase {
public:
    // resource: the file's or resource's name; fault: what is wrong with it (UTF-8). The
    // message holds "<resource>: <fault>", cut to the exception's message size.
    ResourceFault(const std::string& resource, const std::string& fault);

    // The whole "<resource>: <fault>", UTF-8.
    const char* what() const noexcept { return text_.c_str(); }

private:
    std::string text_;
};

}  // namespace gamelib
