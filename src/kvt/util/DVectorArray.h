/*
 * Makes arrays of DVector a distinct class, with constructors and behaviour inherited from
 * DTypedObjectArray.
 */
#pragma once
#include "kvt/lang/DTypedObjectArray.h"
#include "kvt/util/DVector.h"
#include "kvt/util/DVectorArray.ptr.h"

namespace kvt::util {

class DVectorArray : public kvt::lang::DTypedObjectArray<DVector> {
public:
    using DTypedObjectArray::DTypedObjectArray;
};

}  // namespace kvt::util
