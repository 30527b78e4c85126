/*
 * Lets a header name an Answer reference without the whole class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace voyalis {
class Answer;
using AnswerPtr = kvt::lang::DPtr<Answer>;
}  // namespace voyalis
