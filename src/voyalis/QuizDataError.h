#pragma once
// The one failure of loading the quiz data: a runtime exception of the
// Exception class, so that handlers of that class take it, that also names
// the file and the fault for a person to read.

#include <string>

#include "kvt/lang/DExceptionBase.h"

namespace voyalis {

class QuizDataError : public kvt::lang::DExceptionBase {
public:
    // file: the data file's name; fault: what is wrong with it (UTF-8).
    QuizDataError(const std::string& file, const std::string& fault);

    // "<file>: <fault>", UTF-8.
    const char* what() const noexcept { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace voyalis
