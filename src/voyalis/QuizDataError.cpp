/*
 * Passes the file name and fault unchanged to ResourceFault.
 */
#include "voyalis/QuizDataError.h"

namespace voyalis {

QuizDataError::QuizDataError(const std::string& file, const std::string& fault)
    : ResourceFault(file, fault) {}

}  // namespace voyalis
