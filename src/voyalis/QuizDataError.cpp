#include "voyalis/QuizDataError.h"

namespace voyalis {

QuizDataError::QuizDataError(const std::string& file, const std::string& fault)
    : DExceptionBase(kvt::lang::ExceptionCode::Exception), message_(file + ": " + fault) {}

}  // namespace voyalis
