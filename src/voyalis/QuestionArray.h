/*
 * Gives the array of Question objects its own class, inheriting the base constructors.
 */
#pragma once
#include "kvt/lang/DTypedObjectArray.h"
#include "voyalis/Question.h"
#include "voyalis/QuestionArray.ptr.h"

namespace voyalis {

class QuestionArray : public kvt::lang::DTypedObjectArray<Question> {
public:
    using DTypedObjectArray::DTypedObjectArray;
};

}  // namespace voyalis
