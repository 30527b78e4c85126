/*
 * Gives arrays of Answer a named type of their own, keeping the base's constructors.
 */
#pragma once
#include "kvt/lang/DTypedObjectArray.h"
#include "voyalis/Answer.h"
#include "voyalis/AnswerArray.ptr.h"

namespace voyalis {

class AnswerArray : public kvt::lang::DTypedObjectArray<Answer> {
public:
    using DTypedObjectArray::DTypedObjectArray;
};

}  // namespace voyalis
