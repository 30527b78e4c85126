/*
 * Lets a header name an AnswerArray reference without the array template.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace voyalis {
class AnswerArray;
using AnswerArrayPtr = kvt::lang::DPtr<AnswerArray>;
}  // namespace voyalis
