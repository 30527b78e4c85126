/*
 * Forward-declares Question and names its DPtr handle for use without the class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace voyalis {
class Question;
using QuestionPtr = kvt::lang::DPtr<Question>;
}  // namespace voyalis
