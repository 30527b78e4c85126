/*
 * Forward-declares QuestionArray and names its DPtr handle for use without the class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace voyalis {
class QuestionArray;
using QuestionArrayPtr = kvt::lang::DPtr<QuestionArray>;
}  // namespace voyalis
