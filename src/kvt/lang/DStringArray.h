#pragma once
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.ptr.h"
#include "kvt/lang/DTypedObjectArray.h"

namespace kvt::lang {

// Answers "DObject" as its class name, unlike the other typed arrays.
class DStringArray : public DTypedObjectArray<DString, false> {
public:
    using DTypedObjectArray::DTypedObjectArray;
};

}  // namespace kvt::lang
